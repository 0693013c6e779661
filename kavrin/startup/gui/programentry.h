#pragma once

#include "startupforms.h"
#include "startupmessages.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kavrin {

class ExeMod;
class ProcessStarter;
class QuitRequest;
class ScreenInfo;
class UserMessages;

// The program's entry after the start-up check: the font check, the run-mode decision, the
// creation of the start-up forms with their numbered messages, and the end of run.
class ProgramEntry {
public:
    struct Context {
        QStringList arguments; // without the program itself
        ExeMod& exe;
        QuitRequest& quit;
        UserMessages& messages;
        ProcessStarter& starter;
        ScreenInfo& screen;
        StartupForms& forms;
        QString website; // completes the numbered messages
        std::function<void(const QString& programFolder)> fontCheck;
        std::function<qint64()> windowId; // the id the updater addresses this program by
    };

    // The run mode the checks chose, for the caller and for tests.
    enum class Outcome {
        Packed,
        PackerFailed,
        DeleteTempRun,
        RewriteCopy,
        Blocked,
        HandedToUpdater,
        LowResolution,
        Installed,
        HandedOver,
        Ran,
        Failed
    };

    explicit ProgramEntry(Context context);
    Outcome run();

    static const QString kPackerArgument;
    static const QString kBlockingMarker;
    static const QString kMarkerRemover;
    static const QString kDownloadedProgram;

private:
    Outcome pack();
    void handOverToUpdater();
    void endOfRun();
    void showFailure(startupmessages::Failure failure);
    QString programFileName() const;
    QString programFolder() const;

    Context m_context;
};

} // namespace kavrin
