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

void fetchInstaller(JobHost& host, const QDir& dir, const QString& installer, const QString& status) {
    const Download download = installerDownload(installer);
    host.setReadTimeout(0);
    host.setStatus(status);
    QString error;
    const bool fetched = host.fetch(download.serverPath, dir.filePath(download.partialFile), false,
                                    kMaxDownloadBytes, &error) &&
                         host.fetch(download.signatureServerPath, dir.filePath(download.signatureFile), false,
                                    kMaxInformationBytes, &error);
    host.setReadTimeout(kReadTimeoutMs);
    if (!fetched) {
        discardDownload(dir.path(), download);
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
        fetchInstaller(host, dir, kDataAccessInstaller, texts::kDownloadingMdac);
        const QString dcom = dcomInstallerFor(osClass);
        if (!dcom.isEmpty()) {
            fetchInstaller(host, dir, dcom, texts::kDownloadingDcom);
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
