#include "datainstall.h"

#include "common/safefile.h"
#include "common/updateinformation.h"
#include "fileplace.h"
#include "updatefiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace kavrin::update {

namespace {

const QString kStagedFiles = QStringLiteral("files");

struct Staging {
    QDir catalogue;
    QString root;
    QString files;
    QString readyMarker; // the server's information, copied when the unpacking is complete
};

Staging stagingOf(const QString& folder) {
    const QDir catalogue(folder);
    const QString root = catalogue.filePath(kStagingFolder);
    return {catalogue, root, root + QLatin1Char('/') + kStagedFiles,
            root + QLatin1Char('/') + kCatalogueInfoFile};
}

// An archive's own copy of the information files never reaches the folder: the server's
// information is written last, by itself.
bool isInformationFile(const QString& relativePath) {
    return relativePath.compare(kCatalogueInfoFile, Qt::CaseInsensitive) == 0 ||
           relativePath.compare(kServerInfoFile, Qt::CaseInsensitive) == 0;
}

// Moves every staged file into place, then the information, then clears the staging folder.
DataInstall moveIntoPlace(const Staging& staging) {
    DataInstall result;
    const QDir files(staging.files);
    QDirIterator it(staging.files, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    QString error;
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = files.relativeFilePath(source);
        if (isInformationFile(relative))
            continue;
        const QString target = staging.catalogue.filePath(relative);
        if (!QDir().mkpath(QFileInfo(target).path())) {
            result.error =
                QStringLiteral("cannot create the folder of \"%1\"").arg(QDir::toNativeSeparators(target));
            return result;
        }
        if (!replaceFile(source, target, &error)) {
            result.error = error;
            return result;
        }
        ++result.filesInstalled;
    }
    if (!replaceFile(staging.readyMarker, staging.catalogue.filePath(kCatalogueInfoFile), &error)) {
        result.error = error;
        return result;
    }
    QFile::remove(staging.catalogue.filePath(kServerInfoFile));
    removeWithSignature(staging.catalogue.filePath(kDataArchiveFile));
    QDir(staging.root).removeRecursively();
    result.ok = true;
    return result;
}

} // namespace

DataInstall finishInterruptedInstall(const QString& folder) {
    const Staging staging = stagingOf(folder);
    if (!QFileInfo::exists(staging.root))
        return {true, {}, 0};
    if (!QFileInfo::exists(staging.readyMarker)) {
        QDir(staging.root).removeRecursively();
        return {true, {}, 0};
    }
    return moveIntoPlace(staging);
}

DataInstall installDataArchive(const QString& folder, const signature::PublicKeys& keys,
                               const ZipLimits& limits) {
    const Staging staging = stagingOf(folder);
    const QString archive = staging.catalogue.filePath(kDataArchiveFile);
    const QString serverInfo = staging.catalogue.filePath(kServerInfoFile);
    DataInstall result;
    const auto refuse = [&](const QString& reason) {
        QDir(staging.root).removeRecursively();
        removeWithSignature(archive);
        result.error = reason;
        return result;
    };

    // Whatever an earlier run left half-unpacked is of no use now.
    QDir(staging.root).removeRecursively();

    QString unreadable;
    if (!readUpdateInformationFile(serverInfo, &unreadable))
        return refuse(unreadable);
    const signature::Verification verification = signature::verifyFile(archive, keys);
    if (!verification.valid)
        return refuse(verification.error);
    const ZipResult unpacked = extractZip(archive, staging.files, limits);
    if (!unpacked.ok)
        return refuse(unpacked.error);

    // The marker is complete when it appears: copied under another name, then renamed.
    const QString markerCopy = staging.readyMarker + kPartialSuffix;
    QString error;
    const FileReadResult information = readRegularFile(serverInfo, UpdateInformation::kMaxFileSize);
    if (!information.ok || !writeFileAtomically(markerCopy, information.bytes).ok ||
        !replaceFile(markerCopy, staging.readyMarker, &error))
        return refuse(
            error.isEmpty()
                ? QStringLiteral("cannot write into \"%1\"").arg(QDir::toNativeSeparators(staging.root))
                : error);
    return moveIntoPlace(staging);
}

} // namespace kavrin::update
