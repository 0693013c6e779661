/*
 * Checks a folder against the server's signed release and brings the program or the data up to
 * date. The release information comes first, and the server's stamp file has to match its entry
 * there before the stamps are compared with the catalogue's. That comparison picks the program
 * download, the data download or nothing. Downloads arrive under partial names, pass
 * acceptDownload and only then count; after that the folder's release is raised so that older ones
 * are refused. Failures travel back as a CheckOutcome, with a refusal kind when the release or a
 * file was turned down.
 */
#include "checkjob.h"

#include "common/releaseinformation.h"
#include "common/settingsstore.h"
#include "common/updateinformation.h"
#include "datainstall.h"
#include "downloadacceptance.h"
#include "fileplace.h"
#include "jobtexts.h"
#include "trustedfetch.h"
#include "updatedecision.h"
#include "updatefiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace kavrin::update {

namespace {

const QString kUpdateKey = QStringLiteral("Software\\kavrin\\update");
const QString kDataValue = QStringLiteral("data");

CheckOutcome failed(const QString& error, CheckOutcome::Refusal refusal = CheckOutcome::Refusal::None) {
    // The error box never comes up empty, whatever a request reported.
    return {CheckOutcome::Kind::Failed,
            error.isEmpty() ? QStringLiteral("The request to the server failed.") : error, refusal};
}

// Fetches a file the release lists and its signature under the download's partial names.
bool fetchListed(JobHost& host, const QDir& dir, const Download& download,
                 const release::ReleaseInformation& information, QString* error,
                 CheckOutcome::Refusal* refusal) {
    const release::Entry* entry = information.find(download.releaseName);
    // The role has to agree as well as the name, so a file listed for one purpose cannot be
    // fetched for another.
    if (!entry || entry->role != download.role) {
        // Not fetched at all: nothing the release does not name reaches the folder.
        release::matchesEntry(information, download.releaseName, download.role, {}, error);
        *refusal = CheckOutcome::Refusal::FileMismatch;
        return false;
    }
    // Tells an oversized answer, which is a refusal, from an ordinary transfer failure, which
    // leaves the refusal at None.
    bool tooLarge = false;
    if (!fetchListedFile(host, dir.path(), download, *entry, error, &tooLarge)) {
        if (tooLarge) {
            *error = QStringLiteral("\"%1\" is refused: the server sent more than the %2 bytes its release "
                                    "information gives")
                         .arg(download.releaseName)
                         .arg(entry->size);
            *refusal = CheckOutcome::Refusal::FileMismatch;
        }
        return false;
    }
    // No entry size is used for the signature, so a fixed limit bounds it instead.
    return host.fetch(download.signatureServerPath, dir.filePath(download.signatureFile), false,
                      kMaxInformationBytes, error);
}

CheckOutcome downloadProgram(const QDir& dir, JobHost& host, SettingsStore& store,
                             const signature::PublicKeys& keys, const UpdateInformation& server,
                             const release::ReleaseInformation& information, const CheckSettings& settings) {
    const Download download = programDownload();
    host.setReadTimeout(0);
    host.setStatus(texts::kDownloadingUpdates);
    QString error;
    CheckOutcome::Refusal refusal = CheckOutcome::Refusal::None;
    const bool fetched = fetchListed(host, dir, download, information, &error, &refusal);
    // Put back straight after the transfer and before its result is looked at, so the later report
    // request has the normal timeout on success.
    host.setReadTimeout(kReadTimeoutMs);
    // A cut download stays under its partial name, so the next check can go on from its end.
    bool accepted = false;
    if (fetched) {
        const Acceptance acceptance = acceptDownload(dir.path(), download, keys, information);
        accepted = acceptance.ok;
        error = acceptance.error;
        if (!accepted) {
            // A complete but refused download is removed, unlike a cut one, so the next check does
            // not build on it.
            discardDownload(dir.path(), download);
            if (acceptance.mismatch)
                refusal = CheckOutcome::Refusal::FileMismatch;
        }
    }
    // The raise comes after acceptance, so a refused file cannot move the folder's release. If the
    // raise itself fails, the accepted program is taken away again with its signature, and the
    // case ends like a failed download.
    if (accepted && !release::raiseFolderRelease(dir.path(), information.release, &error)) {
        removeWithSignature(dir.filePath(download.file));
        accepted = false;
    }
    if (!accepted) {
        // This failure has its own outcome kind: the message box and the finished gauge are dealt
        // with here, and the error text goes along for the caller.
        host.showInformation(texts::kDownloadFailed, texts::kApplicationTitle);
        host.finishProgress();
        return {CheckOutcome::Kind::ProgramDownloadFailed, error, refusal};
    }

    host.setStatus(texts::kConnectingServer + host.serverHostName());
    // The program is already in place at this point; a failed report makes the outcome Failed but
    // does not remove it.
    if (!host.fetchReport(versionReportPathAndQuery(server.versionLabel), dir.filePath(kReportAnswerFile),
                          &error))
        return failed(error);
    // Both stamp files go after a program download, whereas the end of runCheckJob removes the
    // server's alone.
    QFile::remove(dir.filePath(kCatalogueInfoFile));
    QFile::remove(dir.filePath(kServerInfoFile));
    try {
        // Stores the day of the next check: with 28 January as today and 7 days, 4 February. The
        // text follows the system's short date format, so a reader has to parse it under the same
        // locale.
        store.writeString(
            kUpdateKey, kDataValue,
            QLocale::system().toString(settings.today.addDays(settings.days), QLocale::ShortFormat));
    } catch (const std::exception& writeError) {
        return failed(QString::fromLocal8Bit(writeError.what()));
    }
    host.finishProgress();
    return {CheckOutcome::Kind::ProgramDownloaded, {}};
}

// Fetches, accepts and installs the data archive. It neither raises the folder's release nor
// finishes the gauge; runCheckJob does both once this has returned DataInstalled.
CheckOutcome downloadData(const QDir& dir, JobHost& host, const signature::PublicKeys& keys,
                          const release::ReleaseInformation& information) {
    const Download download = dataDownload();
    host.setReadTimeout(0);
    host.setStatus(texts::kDownloadingUpdates);
    host.clock().pauseMs(kDataPauseMs);
    QString error;
    CheckOutcome::Refusal refusal = CheckOutcome::Refusal::None;
    if (!fetchListed(host, dir, download, information, &error, &refusal))
        return failed(error, refusal);
    host.clock().pauseMs(kDataPauseMs);
    const Acceptance acceptance = acceptDownload(dir.path(), download, keys, information);
    // Nothing is unpacked before this test has passed. A mismatch with the release is passed on as
    // a refusal, any other fault as a plain failure.
    if (!acceptance.ok) {
        discardDownload(dir.path(), download);
        return failed(acceptance.error, acceptance.mismatch ? CheckOutcome::Refusal::FileMismatch
                                                            : CheckOutcome::Refusal::None);
    }
    const DataInstall install = installDataArchive(dir.path(), keys);
    if (!install.ok)
        return failed(install.error);
    host.clock().pauseMs(kDataPauseMs);
    return {CheckOutcome::Kind::DataInstalled, {}};
}

} // namespace

CheckOutcome::Refusal refusalOf(release::Refusal refusal) {
    switch (refusal) {
    case release::Refusal::None:
        return CheckOutcome::Refusal::None;
    case release::Refusal::NotSigned:
    case release::Refusal::Malformed:
        return CheckOutcome::Refusal::ReleaseNotValid;
    case release::Refusal::Expired:
        return CheckOutcome::Refusal::ReleaseExpired;
    case release::Refusal::Older:
        return CheckOutcome::Refusal::ReleaseOlder;
    }
    // Reached by a value outside the cases above; it is reported as a release that is not valid
    // rather than as no refusal. With no default label, compilers can warn about a case left out.
    return CheckOutcome::Refusal::ReleaseNotValid;
}

CheckOutcome runCheckJob(const QString& folder, JobHost& host, SettingsStore& store,
                         const signature::PublicKeys& keys, const CheckSettings& settings) {
    const QDir dir(folder);
    // A data install cut off by a kill is completed (or dropped) before stamps are compared.
    const DataInstall interrupted = finishInterruptedInstall(folder);
    if (!interrupted.ok)
        return failed(interrupted.error);

    host.setStatus(texts::kConnectingServer + host.serverHostName());
    // Nothing the server says counts before its release information has passed.
    const TrustedRelease trusted = fetchTrustedRelease(host, folder, keys, settings.now);
    // The release information may be dereferenced below only because this return comes first.
    if (!trusted.ok())
        return failed(trusted.error, refusalOf(trusted.refusal));
    const release::ReleaseInformation& information = *trusted.information;

    QString error;
    const QString serverInfoPath = dir.filePath(kServerInfoFile);
    // Drops the first character of the server path, as "/a.txt" becomes "a.txt", to get the name
    // the release lists it under.
    const QString serverInfoName = kServerInfoPath.mid(1);
    const release::Entry* infoEntry = information.find(serverInfoName);
    if (!infoEntry || infoEntry->role != release::Role::Information) {
        // Not requested at all: stamps the release does not sign are never compared. (What the
        // connection check wrote through a proxy goes too.)
        QFile::remove(serverInfoPath);
        release::matchesEntry(information, serverInfoName, release::Role::Information, {}, &error);
        return failed(error, CheckOutcome::Refusal::FileMismatch);
    }
    // No byte beyond the listed size is kept.
    if (!host.fetch(kServerInfoPath, serverInfoPath, false, infoEntry->size, &error))
        return failed(error);
    // The size limit alone does not prove the content, so the saved file is compared with its
    // entry before it is parsed, and removed if it differs.
    if (!release::matchesEntry(information, serverInfoName, release::Role::Information, serverInfoPath,
                               &error)) {
        QFile::remove(serverInfoPath);
        return failed(error, CheckOutcome::Refusal::FileMismatch);
    }
    const std::optional<UpdateInformation> server = readUpdateInformationFile(serverInfoPath, &error);
    if (!server)
        return failed(error);
    // A catalogue stamp file that is missing or cannot be read ends the check as a failure; it is
    // not taken as an old version.
    const std::optional<UpdateInformation> catalogue =
        readUpdateInformationFile(dir.filePath(kCatalogueInfoFile), &error);
    if (!catalogue)
        return failed(error);

    CheckOutcome outcome{CheckOutcome::Kind::UpToDate, {}};
    switch (decideUpdate(*catalogue, *server)) {
    case UpdateAction::DownloadProgram:
        // Returns directly because downloadProgram raises the release, cleans up and finishes the
        // gauge itself; the data case goes on to the shared steps below.
        return downloadProgram(dir, host, store, keys, *server, information, settings);
    case UpdateAction::DownloadData:
        outcome = downloadData(dir, host, keys, information);
        if (outcome.kind == CheckOutcome::Kind::Failed)
            return outcome;
        break;
    case UpdateAction::None:
        break;
    }
    // The folder holds what this release describes (new data installed, or the same stamps):
    // from now on it refuses anything older.
    if (!release::raiseFolderRelease(folder, information.release, &error))
        return failed(error);
    // Removed once the release has been raised, since the stamps have served their purpose; the
    // catalogue's own file stays for the next comparison.
    QFile::remove(dir.filePath(kServerInfoFile));
    host.finishProgress();
    host.setStatus(texts::kDone);
    return outcome;
}

} // namespace kavrin::update
