/*
 * Chooses what to download by comparing two stamps, and builds the description of each possible
 * download through one helper, so that server path, partial name and signature names are derived
 * alike.
 */
#include "updatedecision.h"

#include "common/signature.h"
#include "updatefiles.h"

namespace kavrin::update {

namespace {
Download download(const QString& serverPath, const QString& file, release::Role role,
                  qint64 minimumSize = 0) {
    // The release name is the server path without its leading slash: "/kavrin2009/kavrin.exe"
    // gives "kavrin2009/kavrin.exe".
    return {serverPath,
            serverPath + signature::kSignatureSuffix,
            file,
            file + kPartialSuffix,
            file + kPartialSuffix + signature::kSignatureSuffix,
            minimumSize,
            serverPath.mid(1),
            role};
}
} // namespace

UpdateAction decideUpdate(const UpdateInformation& catalogue, const UpdateInformation& server) {
    // The program stamp must be tested first: when both stamps differ, the program download wins
    // and the data stamp is not looked at.
    if (catalogue.programStamp != server.programStamp)
        return UpdateAction::DownloadProgram;
    if (catalogue.dataStamp != server.dataStamp)
        return UpdateAction::DownloadData;
    return UpdateAction::None;
}

Download programDownload() {
    return download(kProgramPath, kDownloadedProgramFile, release::Role::Program, kMinimumProgramSize);
}

Download dataDownload() {
    return download(kDataArchivePath, kDataArchiveFile, release::Role::DataArchive);
}

Download installerDownload(const QString& installer) {
    return download(installerPath(installer), installer, release::Role::Installer);
}

bool isCompleteProgramSize(qint64 size) {
    return size >= kMinimumProgramSize;
}

} // namespace kavrin::update
