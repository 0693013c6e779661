#include "stagedextract.h"

#include "folderlock.h"
#include "pathjoin.h"
#include "platform.h"
#include "safefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace kavrin {

const QString kStagingFolderPrefix = QStringLiteral(".kavrin-staging-");

void removeAbandonedStaging(const QString& folder) {
    const QDir target(folder.isEmpty() ? QDir::currentPath() : folder);
    const QStringList leftovers = target.entryList({kStagingFolderPrefix + QLatin1Char('*')},
                                                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : leftovers) {
        // A staging folder is in use while a living process holds its lock.
        FolderLock lock;
        if (lock.tryLock(joinPath(target.path(), name)))
            lock.removeFolder();
    }
}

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
    removeAbandonedStaging(target.path());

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
    // Whatever the outcome, the staging folder goes, still locked, so no other start sees it unlocked.
    auto removeStaging = qScopeGuard([&] { staging.removeFolder(); });

    const ZipResult extracted = extractZip(archivePath, staging.folder(), limits);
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
    const QDir stagingDir(staging.folder());
    QStringList entries;
    QDirIterator walk(staging.folder(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        entries.append(stagingDir.relativeFilePath(walk.next()));
    entries.sort(); // a folder before its files
    for (const QString& relative : entries) {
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
