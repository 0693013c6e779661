#include "componentsjob.h"

#include "downloadacceptance.h"
#include "jobtexts.h"
#include "osclass.h"
#include "runandwait.h"
#include "trustedfetch.h"
#include "updatedecision.h"
#include "updatefiles.h"

#include <QDir>

namespace kavrin::update {

namespace {

struct FetchError {
    QString message;
};

// No byte beyond the installer's entry is kept: a longer answer is cut off and dropped. An
// installer the release does not list as one is not requested at all; the status says why, and
// it is refused afterwards. Any other failure (a missing file) ends the job.
void fetchInstaller(JobHost& host, const QDir& dir, const QString& installer, const QString& status,
                    const release::ReleaseInformation& information) {
    const Download download = installerDownload(installer);
    const release::Entry* entry = information.find(download.releaseName);
    QString error;
    if (!entry || entry->role != download.role) {
        discardDownload(dir.path(), download);
        release::matchesEntry(information, download.releaseName, download.role, {}, &error);
        host.setStatus(error);
        return;
    }
    host.setReadTimeout(0);
    host.setStatus(status);
    JobHost::PartFetch request;
    request.maxBytes = entry->size;
    const bool fetched =
        host.fetchPart(download.serverPath, dir.filePath(download.partialFile), request, &error) &&
        host.fetch(download.signatureServerPath, dir.filePath(download.signatureFile), false,
                   kMaxInformationBytes, &error);
    host.setReadTimeout(kReadTimeoutMs);
    if (!fetched) {
        discardDownload(dir.path(), download);
        if (!request.tooLarge)
            throw FetchError{error.isEmpty() ? QStringLiteral("The request to the server failed.") : error};
    }
}

} // namespace

ComponentsOutcome runComponentsJob(const QString& folder, JobHost& host, const signature::PublicKeys& keys,
                                   int osClass, const InstallerRunner& run, const QDateTime& now) {
    const QDir dir(folder);
    const InstallerRunner runner = run ? run : InstallerRunner(RunAndWait);
    ComponentsOutcome outcome;
    std::optional<release::ReleaseInformation> information;
    // Only an authentic installer is run: the one the release lists as that installer, with its
    // signature. One that fails is deleted and the job goes on.
    const auto runIfAuthentic = [&](const QString& installer) {
        if (acceptDownload(folder, installerDownload(installer), keys, *information).ok) {
            runner(folder, installer);
            outcome.ran << installer;
        } else {
            outcome.refused << installer;
        }
    };
    try {
        const TrustedRelease trusted = fetchTrustedRelease(host, folder, keys, now);
        if (!trusted.ok())
            throw FetchError{trusted.error};
        information = trusted.information;
        fetchInstaller(host, dir, kDataAccessInstaller, texts::kDownloadingMdac, *information);
        const QString dcom = dcomInstallerFor(osClass);
        if (!dcom.isEmpty()) {
            fetchInstaller(host, dir, dcom, texts::kDownloadingDcom, *information);
            runIfAuthentic(dcom);
        }
        runIfAuthentic(kDataAccessInstaller);
    } catch (const FetchError& error) {
        outcome.message = texts::kComponentsFailed + QStringLiteral("\n\n") + texts::kSystemMessage +
                          QLatin1Char('\n') + error.message;
    }
    return outcome;
}

} // namespace kavrin::update
