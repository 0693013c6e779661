#include "stagedextract.h"

#include "pathjoin.h"
#include "platform.h"
#include "safefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <memory>

namespace kavrin {

const QString kStagingFolderPrefix = QStringLiteral(".kavrin-staging-");

namespace {

const QString kLockName = QStringLiteral(".lock");

// A staging folder is in use while its lock is held by a living process.
void removeAbandonedStagingFolders(const QDir& folder) {
    const QStringList leftovers = folder.entryList({kStagingFolderPrefix + QLatin1Char('*')},
                                                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : leftovers) {
        QDir staging(joinPath(folder.path(), name));
        QLockFile lock(joinPath(staging.path(), kLockName));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        staging.removeRecursively();
    }
}

} // namespace

ZipResult extractZipStaged(const QString& archivePath, const QString& folder,
                           const std::optional<ExtractionMarker>& marker, const ZipLimits& limits) {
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
    removeAbandonedStagingFolders(target);

    QTemporaryDir staging(joinPath(target.path(), kStagingFolderPrefix + QStringLiteral("XXXXXX")));
    if (!staging.isValid())
        return fail(QStringLiteral("cannot create a staging folder in \"%1\": %2")
                        .arg(QDir::toNativeSeparators(target.path()), staging.errorString()));
    QLockFile lock(joinPath(staging.path(), kLockName));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return fail(QStringLiteral("cannot lock the staging folder \"%1\"").arg(staging.path()));

    const ZipResult extracted = extractZip(archivePath, staging.path(), limits);
    if (!extracted.ok)
        return extracted;

    // From here on the marker is missing until every file is in place.
    if (marker) {
        const QString markerPath = joinPath(target.path(), marker->name);
        if (QFileInfo(markerPath).isSymLink() || QFileInfo::exists(markerPath)) {
            if (!QFile::remove(markerPath))
                return fail(QStringLiteral("cannot remove \"%1\"").arg(QDir::toNativeSeparators(markerPath)));
        }
    }

    // Listed before anything moves: a folder is not read while its entries leave it.
    const QDir stagingDir(staging.path());
    QStringList entries;
    QDirIterator walk(staging.path(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        entries.append(stagingDir.relativeFilePath(walk.next()));
    entries.sort(); // a folder before its files
    for (const QString& relative : entries) {
        if (relative == kLockName)
            continue;
        const QString source = joinPath(stagingDir.path(), relative);
        const QString destination = joinPath(target.path(), relative);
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

    if (marker) {
        const FileResult written = writeFileAtomically(joinPath(target.path(), marker->name), marker->bytes);
        if (!written.ok)
            return fail(written.error);
    }
    result.ok = true;
    return result;
}

} // namespace kavrin
