/*
 * Puts a downloaded data archive into the catalogue folder, or finishes an install that was cut
 * off. An install checks that the server information can be read, then the archive's signature,
 * and passes the archive and the information's bytes to the staged extraction. Recovery works from
 * the staging alone and needs neither check. Both paths delete the downloads only once files are
 * in place.
 */
#include "datainstall.h"

#include "common/safefile.h"
#include "common/stagedextract.h"
#include "common/updateinformation.h"
#include "fileplace.h"
#include "updatefiles.h"

#include <QDir>
#include <QFile>

namespace kavrin::update {

namespace {

// What an install leaves behind once its files are in place.
void removeDownloads(const QDir& catalogue) {
    QFile::remove(catalogue.filePath(kServerInfoFile));
    removeWithSignature(catalogue.filePath(kDataArchiveFile));
}

} // namespace

DataInstall finishInterruptedInstall(const QString& folder) {
    const StagingFinish finished = finishStagedExtractions(folder);
    if (!finished.ok)
        return {false, finished.error, finished.filesWritten};
    // When no staging was completed, the downloads stay in the folder for a later install.
    if (finished.completed > 0)
        removeDownloads(QDir(folder));
    return {true, {}, finished.filesWritten};
}

DataInstall installDataArchive(const QString& folder, const signature::PublicKeys& keys,
                               const ZipLimits& limits) {
    const QDir catalogue(folder);
    const QString archive = catalogue.filePath(kDataArchiveFile);
    const QString serverInfo = catalogue.filePath(kServerInfoFile);
    DataInstall result;
    // Deletes the archive and its signature but keeps the server information; the result still has
    // ok false and zero files.
    const auto refuse = [&](const QString& reason) {
        removeWithSignature(archive);
        result.error = reason;
        return result;
    };

    QString unreadable;
    if (!readUpdateInformationFile(serverInfo, &unreadable))
        return refuse(unreadable);
    // The parsed form is not used further: the marker takes these raw bytes, so the catalogue's
    // stamp matches the server's file exactly.
    const FileReadResult information = readRegularFile(serverInfo, UpdateInformation::kMaxFileSize);
    if (!information.ok)
        return refuse(information.error);
    const signature::Verification verification = signature::verifyFile(archive, keys);
    if (!verification.valid)
        return refuse(verification.error);

    const ZipResult installed = extractZipStaged(
        archive, folder,
        StagedExtractOptions{.marker = ExtractionMarker{kCatalogueInfoFile, information.bytes},
                             .limits = limits,
                             .excluded = {kCatalogueInfoFile, kServerInfoFile}});
    // A failure while files move keeps the ready staging folder, which the next run completes.
    if (!installed.ok)
        return refuse(installed.error);
    removeDownloads(catalogue);
    return {true, {}, installed.filesWritten};
}

} // namespace kavrin::update
