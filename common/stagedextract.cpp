#include "stagedextract.h"

#include "folderlock.h"
#include "pathjoin.h"
#include "platform.h"
#include "safefile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

namespace kavrin {

const QString kStagingFolderPrefix = QStringLiteral(".kavrin-staging-");
const QString kStagedFilesFolder = QStringLiteral("files");
const QString kStagingReadyFolder = QStringLiteral("ready");

namespace {

constexpr int kLockPollMs = 50;

bool removeEntry(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// Moves what a ready staging folder holds into the target folder: the marker out of the way
// first, then every file, the marker last. Run again after a kill, it goes on where it stopped.
StagingFinish completeStaging(const QString& staging, const QString& target) {
    StagingFinish result;
    const auto fail = [&](const QString& reason) {
        result.ok = false;
        result.error = reason;
        return result;
    };
    const QDir ready(joinPath(staging, kStagingReadyFolder));
    const QStringList markers = ready.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& marker : markers) {
        const QString path = joinPath(target, marker);
        if (!removeEntry(path))
            return fail(QStringLiteral("cannot remove \"%1\"").arg(QDir::toNativeSeparators(path)));
    }

    // Listed before anything moves: a folder is not read while its entries leave it.
    const QDir files(joinPath(staging, kStagedFilesFolder));
    QStringList entries;
    QDirIterator walk(files.path(),
                      QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        entries.append(files.relativeFilePath(walk.next()));
    entries.sort(); // a folder before its files
    for (const QString& relative : entries) {
        const QString source = joinPath(files.path(), relative);
        const QString destination = joinPath(target, relative);
        if (QFileInfo(source).isDir()) {
            // The files of a folder go into the catalogue's own folder, never where a link leads.
            if (platform::entryKind(destination) == platform::EntryKind::SymbolicLink)
                return fail(QStringLiteral("\"%1\" is a link, not a folder")
                                .arg(QDir::toNativeSeparators(destination)));
            if (!QDir().mkpath(destination))
                return fail(
                    QStringLiteral("cannot create folder \"%1\"").arg(QDir::toNativeSeparators(destination)));
            continue;
        }
        if (platform::isReadOnly(destination))
            platform::clearReadOnly(destination);
        if (!platform::renameReplacing(source, destination))
            return fail(QStringLiteral("cannot move \"%1\" into place").arg(relative));
        ++result.filesWritten;
    }

    for (const QString& marker : markers) {
        if (!platform::renameReplacing(ready.filePath(marker), joinPath(target, marker)))
            return fail(QStringLiteral("cannot move \"%1\" into place").arg(marker));
    }
    return result;
}

// Takes the lock of a staging folder, waiting up to waitMs while a living process holds it.
// False for what is no staging folder of ours (a link under such a name) and for a folder still
// held when the time is up.
bool lockStaging(FolderLock& lock, const QString& path, int waitMs) {
    if (platform::entryKind(path) != platform::EntryKind::Folder)
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!lock.tryLock(path)) {
        if (waited.elapsed() >= waitMs || platform::entryKind(path) != platform::EntryKind::Folder)
            return false;
        QThread::msleep(kLockPollMs);
    }
    return true;
}

} // namespace

StagingFinish finishStagedExtractions(const QString& folder, int waitMs) {
    StagingFinish result;
    const QDir target(folder.isEmpty() ? QDir::currentPath() : folder);
    // The prefix compared directly (in any letter case, as a name filter would): a name filter
    // compiles a pattern, which costs more than the whole listing at every start.
    const QStringList folders = target.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : folders) {
        if (!name.startsWith(kStagingFolderPrefix, Qt::CaseInsensitive))
            continue;
        const QString path = joinPath(target.path(), name);
        FolderLock lock;
        if (!lockStaging(lock, path, waitMs))
            continue; // in use by a living process, which completes it itself
        if (!QFileInfo(joinPath(path, kStagingReadyFolder)).isDir()) {
            lock.removeFolder(); // cut off before it was complete: of no use
            continue;
        }
        const StagingFinish completed = completeStaging(path, target.path());
        if (!completed.ok) {
            // Kept for the next run, which tries again.
            result.ok = false;
            result.error = completed.error;
            continue;
        }
        lock.removeFolder();
        ++result.completed;
        result.filesWritten += completed.filesWritten;
    }
    return result;
}

ZipResult extractZipStaged(const QString& archivePath, const QString& folder,
                           const std::optional<ExtractionMarker>& marker, const ZipLimits& limits) {
    return extractZipStaged(archivePath, folder, StagedExtractOptions{marker, limits, {}});
}

ZipResult extractZipStaged(const QString& archivePath, const QString& folder,
                           const StagedExtractOptions& options) {
    ZipResult result;
    const auto fail = [&](const QString& reason) {
        result.ok = false;
        result.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(archivePath), reason);
        return result;
    };
    const QDir target(folder.isEmpty() ? QDir::currentPath() : folder);
    if (!target.mkpath(QStringLiteral(".")))
        return fail(
            QStringLiteral("cannot create folder \"%1\"").arg(QDir::toNativeSeparators(target.path())));
    if (options.marker &&
        (options.marker->name.isEmpty() || options.marker->name.contains(QLatin1Char('/')) ||
         options.marker->name.contains(QLatin1Char('\\'))))
        return fail(QStringLiteral("the marker \"%1\" is no plain file name").arg(options.marker->name));
    // An earlier extraction cut off after its ready mark goes into place first; one that cannot
    // is superseded by this one, which writes a complete set of its own.
    if (!finishStagedExtractions(target.path()).ok) {
        for (const QString& name : target.entryList({kStagingFolderPrefix + QLatin1Char('*')},
                                                    QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            FolderLock stale;
            if (stale.tryLock(joinPath(target.path(), name)))
                stale.removeFolder();
        }
    }

    // Locked before anything goes into it. A start clearing abandoned folders at this moment may
    // take a new folder away before it is locked; another one is made then.
    FolderLock staging;
    QString stagingError;
    for (int attempt = 0; attempt < 5 && !staging.isLocked(); ++attempt) {
        QTemporaryDir made(joinPath(target.path(), kStagingFolderPrefix + QStringLiteral("XXXXXX")));
        if (!made.isValid()) {
            stagingError = made.errorString();
            break;
        }
        made.setAutoRemove(false);
        if (!staging.tryLock(made.path()))
            made.remove();
    }
    if (!staging.isLocked())
        return fail(QStringLiteral("cannot create a staging folder in \"%1\": %2")
                        .arg(QDir::toNativeSeparators(target.path()),
                             stagingError.isEmpty() ? QStringLiteral("it cannot be locked") : stagingError));
    // Until it is ready the staging folder goes whatever the outcome, still locked, so no other
    // start sees it unlocked; once ready it stays until every file is in place.
    bool ready = false;
    auto removeStaging = qScopeGuard([&] {
        if (!ready)
            staging.removeFolder();
    });

    const QString files = joinPath(staging.folder(), kStagedFilesFolder);
    const ZipResult extracted = extractZip(archivePath, files, options.limits);
    if (!extracted.ok)
        return extracted;
    const QDir filesDir(files);
    for (const QString& name :
         filesDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (options.excluded.contains(name, Qt::CaseInsensitive) && !removeEntry(filesDir.filePath(name)))
            return fail(QStringLiteral("cannot remove \"%1\" from the staging folder").arg(name));
    }

    // The ready mark appears whole: its folder is filled under another name and renamed.
    const QString readyPart = joinPath(staging.folder(), kStagingReadyFolder + QStringLiteral(".part"));
    if (!QDir().mkpath(readyPart))
        return fail(QStringLiteral("cannot create \"%1\"").arg(QDir::toNativeSeparators(readyPart)));
    if (options.marker) {
        const FileResult written =
            writeFileAtomically(joinPath(readyPart, options.marker->name), options.marker->bytes);
        if (!written.ok)
            return fail(written.error);
    }
    if (!QDir().rename(readyPart, joinPath(staging.folder(), kStagingReadyFolder)))
        return fail(
            QStringLiteral("cannot mark \"%1\" ready").arg(QDir::toNativeSeparators(staging.folder())));
    ready = true;

    const StagingFinish completed = completeStaging(staging.folder(), target.path());
    if (!completed.ok)
        return fail(completed.error); // the staging folder stays: the next run completes it
    staging.removeFolder();
    result.ok = true;
    result.filesWritten = completed.filesWritten;
    return result;
}

} // namespace kavrin
