#include "replacement.h"

#include "common/platform.h"
#include "common/processstarter.h"
#include "fileplace.h"
#include "updatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavrin::update {

namespace {

// The new program's bytes are on the disk before its name is: a power cut after the rename never
// leaves an empty "kavrin.exe".
bool syncedToDisk(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && platform::syncToDisk(file);
}

} // namespace

Replacement replaceProgram(const QString& folder, const signature::PublicKeys& keys,
                           const std::function<void()>& requestQuit, Clock& clock, ProcessStarter& starter,
                           const ReplacementTiming& timing) {
    const QDir dir(folder);
    const QString program = dir.filePath(kProgramFile);
    const QString downloaded = dir.filePath(kDownloadedProgramFile);
    const ProgramRename rename = timing.rename ? timing.rename : ProgramRename(platform::renameOverProgram);
    Replacement result;

    const signature::Verification verification = signature::verifyFile(downloaded, keys);
    if (!verification.valid) {
        removeWithSignature(downloaded);
        starter.startProgram(program, {}, folder);
        result.outcome = Replacement::Outcome::DownloadRefused;
        result.error = verification.error;
        return result;
    }
    // Runnable before it has the program's name, so the name never holds a file that cannot start.
    platform::makeExecutable(downloaded);
    if (!syncedToDisk(downloaded)) {
        result.outcome = Replacement::Outcome::CannotPutInPlace;
        result.error =
            QStringLiteral("cannot write \"%1\" to the disk").arg(QDir::toNativeSeparators(downloaded));
        return result;
    }
    // Gone before the rename: while "kavrin.exet" waits, the catalogue never runs but hands over to
    // this job again, which deletes it too.
    QFile::remove(dir.filePath(kCatalogueInfoFile));

    const qint64 started = clock.nowMs();
    qint64 lastQuit = 0;
    bool quitSent = false;
    while (true) {
        if (requestQuit && (!quitSent || clock.nowMs() - lastQuit >= timing.quitInterval.count())) {
            requestQuit();
            quitSent = true;
            lastQuit = clock.nowMs();
        }
        if (platform::isReadOnly(program))
            platform::clearReadOnly(program);
        bool inUse = false;
        if (rename(downloaded, program, &inUse))
            break;
        if (!inUse) {
            const QString reason = qt_error_string(); // the rename's own error, read before anything else
            result.outcome = Replacement::Outcome::CannotPutInPlace;
            result.error =
                QStringLiteral("cannot move \"%1\" to \"%2\": %3")
                    .arg(QDir::toNativeSeparators(downloaded), QDir::toNativeSeparators(program), reason);
            return result;
        }
        if (clock.nowMs() - started >= timing.giveUpAfter.count()) {
            result.outcome = Replacement::Outcome::OldProgramInUse;
            result.error =
                QStringLiteral("\"%1\" is still in use after %2 seconds; the new program stays as \"%3\" "
                               "and is put in place at the catalogue's next start")
                    .arg(QDir::toNativeSeparators(program))
                    .arg(timing.giveUpAfter.count() / 1000)
                    .arg(kDownloadedProgramFile);
            return result;
        }
        clock.pauseMs(int(timing.retryInterval.count()));
    }
    QFile::remove(downloaded + signature::kSignatureSuffix);
    starter.startProgram(program, {}, folder);
    return result;
}

} // namespace kavrin::update
