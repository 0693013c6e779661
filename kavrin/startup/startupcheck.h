#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kavrin {

class ExeMod;
class ProcessStarter;
class QuitRequest;

// What the start-up check needs to know of the program file and where a program from a
// read-only medium goes; the real one asks the platform, tests give their own.
class ProgramFileSystem {
public:
    virtual ~ProgramFileSystem() = default;
    virtual bool isReadOnly(const QString& path) const = 0;
    virtual void clearReadOnly(const QString& path) = 0;
    virtual unsigned char loadedRelocationFlag() const = 0;
    virtual QString relocationRoot() const = 0;
    virtual bool deleteWithRetry(const QString& path) = 0;
    // Renames the staged file over the target once the target's program has ended.
    virtual bool replaceWithRetry(const QString& staged, const QString& target) = 0;
};

class PlatformProgramFileSystem : public ProgramFileSystem {
public:
    bool isReadOnly(const QString& path) const override;
    void clearReadOnly(const QString& path) override;
    unsigned char loadedRelocationFlag() const override;
    QString relocationRoot() const override;
    bool deleteWithRetry(const QString& path) override;
    bool replaceWithRetry(const QString& staged, const QString& target) override;
};

// The section unit's check at program start, before anything else runs: enter the program folder,
// move a program started from a read-only medium to a writable folder, and carry out the steps
// of the rewrite relay (the rewrite copy replacing the program file, the "deltemp" clean-up).
class StartupCheck {
public:
    // Problems that end a relay step are reported through this (caption, text).
    using Report = std::function<void(const QString& text)>;

    StartupCheck(ExeMod& exe, ProgramFileSystem& files, ProcessStarter& starter, QuitRequest& quit,
                 Report report);

    // arguments: the command line without the program itself. False when a step of the relay
    // failed (it was reported); the run should then end with a failure status.
    bool run(const QStringList& arguments);

    // Whether a rewrite copy may act on this name: a bare file name in its own folder.
    static bool isBareFileName(const QString& name);

private:
    void relocateFromReadOnlyMedium();
    bool isCompleteCopy(const QString& path);
    bool deleteRewriteCopy();
    bool replaceProgramFile(const QStringList& arguments);

    ExeMod& m_exe;
    ProgramFileSystem& m_files;
    ProcessStarter& m_starter;
    QuitRequest& m_quit;
    Report m_report;
};

} // namespace kavrin
