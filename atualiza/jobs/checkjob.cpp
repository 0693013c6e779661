#include "checkjob.h"

#include "common/settingsstore.h"
#include "common/updateinformation.h"
#include "datainstall.h"
#include "downloadacceptance.h"
#include "jobtexts.h"
#include "updatedecision.h"
#include "updatefiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace kavrin::update {

namespace {

const QString kUpdateKey = QStringLiteral("Software\\kavrin\\update");
const QString kDataValue = QStringLiteral("data");

CheckOutcome failed(const QString& error) {
    // The error box never comes up empty, whatever a request reported.
    return {CheckOutcome::Kind::Failed,
            error.isEmpty() ? QStringLiteral("The request to the server failed.") : error};
}

// Fetches a file and its signature under the download's partial names.
bool fetchSigned(JobHost& host, const QDir& dir, const Download& download, QString* error) {
    return host.fetch(download.serverPath, dir.filePath(download.partialFile), true, kMaxDownloadBytes,
                      error) &&
           host.fetch(download.signatureServerPath, dir.filePath(download.signatureFile), false,
                      kMaxInformationBytes, error);
}

CheckOutcome downloadProgram(const QDir& dir, JobHost& host, SettingsStore& store,
                             const signature::PublicKeys& keys, const UpdateInformation& server,
                             const CheckSettings& settings) {
    const Download download = programDownload();
    host.setReadTimeout(0);
    host.setStatus(texts::kDownloadingUpdates);
    QString error;
    const bool fetched = fetchSigned(host, dir, download, &error);
    host.setReadTimeout(kReadTimeoutMs);
    // A cut download stays under its partial name, so the next check can go on from its end.
    bool accepted = false;
    if (fetched) {
        const Acceptance acceptance = acceptDownload(dir.path(), download, keys);
        accepted = acceptance.ok;
        error = acceptance.error;
    }
    if (!accepted) {
        host.showInformation(texts::kDownloadFailed, texts::kApplicationTitle);
        host.finishProgress();
        return {CheckOutcome::Kind::ProgramDownloadFailed, error};
    }

    host.setStatus(texts::kConnectingServer + host.serverHostName());
    if (!host.fetchReport(versionReportPathAndQuery(server.versionLabel), dir.filePath(kReportAnswerFile),
                          &error))
        return failed(error);
    QFile::remove(dir.filePath(kCatalogueInfoFile));
    QFile::remove(dir.filePath(kServerInfoFile));
    try {
        store.writeString(
            kUpdateKey, kDataValue,
            QLocale::system().toString(settings.today.addDays(settings.days), QLocale::ShortFormat));
    } catch (const std::exception& writeError) {
        return failed(QString::fromLocal8Bit(writeError.what()));
    }
    host.finishProgress();
    return {CheckOutcome::Kind::ProgramDownloaded, {}};
}

CheckOutcome downloadData(const QDir& dir, JobHost& host, const signature::PublicKeys& keys) {
    const Download download = dataDownload();
    host.setReadTimeout(0);
    host.setStatus(texts::kDownloadingUpdates);
    host.clock().pauseMs(kDataPauseMs);
    QString error;
    if (!fetchSigned(host, dir, download, &error))
        return failed(error);
    host.clock().pauseMs(kDataPauseMs);
    const Acceptance acceptance = acceptDownload(dir.path(), download, keys);
    if (!acceptance.ok)
        return failed(acceptance.error);
    const DataInstall install = installDataArchive(dir.path(), keys);
    if (!install.ok)
        return failed(install.error);
    host.clock().pauseMs(kDataPauseMs);
    return {CheckOutcome::Kind::DataInstalled, {}};
}

} // namespace

CheckOutcome runCheckJob(const QString& folder, JobHost& host, SettingsStore& store,
                         const signature::PublicKeys& keys, const CheckSettings& settings) {
    const QDir dir(folder);
    // A data install cut off by a kill is completed (or dropped) before stamps are compared.
    const DataInstall interrupted = finishInterruptedInstall(folder);
    if (!interrupted.ok)
        return failed(interrupted.error);

    host.setStatus(texts::kConnectingServer + host.serverHostName());
    QString error;
    if (!host.fetch(kServerInfoPath, dir.filePath(kServerInfoFile), false, kMaxInformationBytes, &error))
        return failed(error);
    const std::optional<UpdateInformation> server =
        readUpdateInformationFile(dir.filePath(kServerInfoFile), &error);
    if (!server)
        return failed(error);
    const std::optional<UpdateInformation> catalogue =
        readUpdateInformationFile(dir.filePath(kCatalogueInfoFile), &error);
    if (!catalogue)
        return failed(error);

    CheckOutcome outcome{CheckOutcome::Kind::UpToDate, {}};
    switch (decideUpdate(*catalogue, *server)) {
    case UpdateAction::DownloadProgram:
        return downloadProgram(dir, host, store, keys, *server, settings);
    case UpdateAction::DownloadData:
        outcome = downloadData(dir, host, keys);
        if (outcome.kind == CheckOutcome::Kind::Failed)
            return outcome;
        break;
    case UpdateAction::None:
        break;
    }
    QFile::remove(dir.filePath(kServerInfoFile));
    host.finishProgress();
    host.setStatus(texts::kDone);
    return outcome;
}

} // namespace kavrin::update
