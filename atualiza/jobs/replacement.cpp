#include "replacement.h"

#include "common/platform.h"
#include "common/processstarter.h"
#include "fileplace.h"
#include "updatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavrin::update {

bool moveOldProgramAside(const QString& folder, const std::function<void()>& requestQuit, Clock& clock,
                         const ReplacementTiming& timing) {
    const QDir dir(folder);
    const QString program = dir.filePath(kProgramFile);
    const qint64 started = clock.nowMs();
    qint64 lastQuit = 0;
    bool quitSent = false;
    while (true) {
        if (requestQuit && (!quitSent || clock.nowMs() - lastQuit >= timing.quitInterval.count())) {
            requestQuit();
            quitSent = true;
            lastQuit = clock.nowMs();
        }
        if (!QFileInfo::exists(program))
            return true;
        if (platform::deleteFile(program))
            return true;
        // QFile::rename never replaces an existing "kavrinold".
        if (QFile::rename(program, dir.filePath(kOldProgramFile)))
            return true;
        if (clock.nowMs() - started >= timing.giveUpAfter.count())
            return false;
        clock.pauseMs(int(timing.retryInterval.count()));
    }
}

Replacement replaceProgram(const QString& folder, const signature::PublicKeys& keys,
                           const std::function<void()>& requestQuit, Clock& clock, ProcessStarter& starter,
                           const ReplacementTiming& timing) {
    const QDir dir(folder);
    const QString program = dir.filePath(kProgramFile);
    const QString downloaded = dir.filePath(kDownloadedProgramFile);
    Replacement result;

    const signature::Verification verification = signature::verifyFile(downloaded, keys);
    if (!verification.valid) {
        removeWithSignature(downloaded);
        starter.startProgram(program, {}, folder);
        result.outcome = Replacement::Outcome::DownloadRefused;
        result.error = verification.error;
        return result;
    }
    if (!moveOldProgramAside(folder, requestQuit, clock, timing)) {
        result.outcome = Replacement::Outcome::OldProgramInUse;
        result.error =
            QStringLiteral("\"%1\" is still in use after %2 seconds; the new program stays as \"%3\" "
                           "and is put in place at the catalogue's next start")
                .arg(QDir::toNativeSeparators(program))
                .arg(timing.giveUpAfter.count() / 1000)
                .arg(kDownloadedProgramFile);
        return result;
    }
    QString error;
    if (!replaceFile(downloaded, program, &error)) {
        result.outcome = Replacement::Outcome::CannotPutInPlace;
        result.error = error;
        return result;
    }
    QFile::remove(downloaded + signature::kSignatureSuffix);
    // A download carries no permission to run; the catalogue program needs it.
    platform::makeExecutable(program);
    QFile::remove(dir.filePath(kCatalogueInfoFile));
    starter.startProgram(program, {}, folder);
    return result;
}

} // namespace kavrin::update
