// A whole data update as check mode runs it in atualiza.exe, against nginx on 127.0.0.1: the
// server's information and the full demo catalogue's archive and signature downloaded through the
// updater's HTTP client, the signature checked, the archive unpacked and put in place. The job's
// three 5-second pauses are cut to nothing; everything else is the real path.
#include "atualiza/app/windowjobhost.h"
#include "atualiza/jobs/checkjob.h"
#include "atualiza/jobs/updatefiles.h"
#include "atualiza/net/httpclient.h"
#include "common/releaseinformation.h"
#include "common/settingsstore.h"
#include "common/signature.h"
#include "tests/support/democatalogue_fixture.h"
#include "tests/support/servers/testservers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace kavrin;

// The two texts share their first line and differ in the second and third (01/01/2014 against
// 01/01/2015, 2.10 against 2.12), which sets the catalogue folder apart from the server.
const QByteArray kOldInfo = "30/09/2009\r\n01/01/2014\r\n2.10\r\n";
const QByteArray kNewInfo = "30/09/2009\r\n01/01/2015\r\n2.12\r\n";

// Truncates, so a shorter text leaves no tail of a longer one, and returns true only when the
// write accepted every byte. The QFile closes on return, which flushes the text before the next
// reader opens it.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The window as the jobs see it, without a screen.
class HeadlessWindow : public atualiza::JobHost {
public:
    // Both addresses get the same base URL, so they lead to the one local server.
    HeadlessWindow(const QString& folder, const QString& server) : m_folder(folder) {
        m_servers.server = QUrl(server);
        m_servers.reportServer = QUrl(server);
    }
    QString catalogueFolder() const override { return m_folder; }
    const atualiza::UpdaterCommand& command() const override { return m_command; }
    const atualiza::ServerSettings& servers() const override { return m_servers; }
    SettingsStore& settings() override { return m_store; }
    atualiza::HttpClient& http() override { return m_http; }
    void setStatus(const QString&) override {}
    void showWindow() override {}
    void closeWindow() override {}
    void finishProgress() override {}
    int days() const override { return 30; }
    void pause(std::chrono::milliseconds) override {}
    bool cancelled() const override { return false; }

private:
    QString m_folder;
    atualiza::UpdaterCommand m_command{atualiza::UpdaterMode::Check, {}};
    atualiza::ServerSettings m_servers;
    SettingsStore m_store;
    atualiza::HttpClient m_http;
};

// Fills the served folder completely, then starts the server on it. An empty error means the
// server started; otherwise it holds the reason and the benchmark is skipped.
struct PublishedDemo {
    QTemporaryDir work;
    testsupport::NginxServer server;
    signature::PublicKeys keys;
    QString error;

    PublishedDemo() {
        const QString tables = work.filePath(QStringLiteral("tables"));
        const QString served = work.filePath(QStringLiteral("server/kavrin2009"));
        // QFile creates no missing folders, so this one must exist before the archive and the
        // texts are written into it.
        QDir().mkpath(served);
        const QString archive = served + QStringLiteral("/kavrin2009.zip");
        testsupport::writeDemoTableFiles(QFile::encodeName(tables).toStdString(), demo::Scale::Full);
        testsupport::writeCatalogueArchive(QFile::encodeName(tables).toStdString(),
                                           QFile::encodeName(archive).toStdString());
        signature::KeyPair pair = signature::generateKeyPair();
        QFile archiveFile(archive);
        if (archiveFile.open(QIODevice::ReadOnly))
            writeFile(archive + signature::kSignatureSuffix,
                      signature::signBytes(archiveFile.readAll(), pair.secretKey));
        writeFile(served + QStringLiteral("/inf2009.inf"), kNewInfo);
        // The signed release information the updater checks first.
        release::ReleaseInformation information;
        information.release = 1;
        information.published = QDateTime::currentDateTimeUtc();
        information.expires = information.published.addDays(30);
        QString ignored;
        // Entry names are relative to the folder given to the server. Sizes and hashes come from
        // the content being served, so the archive must be finished before this point; kNewInfo,
        // for example, counts 12 + 12 + 6 = 30 bytes with its line ends.
        information.entries = {{QStringLiteral("kavrin2009/inf2009.inf"), release::Role::Information,
                                kNewInfo.size(), release::sha256OfBytes(kNewInfo)},
                               {QStringLiteral("kavrin2009/kavrin2009.zip"), release::Role::DataArchive,
                                QFileInfo(archive).size(), release::sha256OfFile(archive, &ignored)}};
        // Formatted once and kept, since the signature has to cover exactly the bytes written to
        // release.txt.
        const QByteArray text = release::format(information);
        writeFile(served + QStringLiteral("/release.txt"), text);
        writeFile(served + QStringLiteral("/release.txt") + signature::kSignatureSuffix,
                  signature::signBytes(text, pair.secretKey));
        // Wiped only now, since the same secret key signs both the archive and the release text.
        signature::wipe(pair.secretKey);
        keys = signature::parsePublicKeys(signature::toBase64(pair.publicKey));
        if (!testsupport::NginxServer::isInstalled())
            error = testsupport::NginxServer::missingReason();
        else if (!server.start({work.filePath(QStringLiteral("server")), false, {}}))
            error = server.error();
    }
};

void BM_DataUpdateFromLocalServer(benchmark::State& state) {
    // Static, so repeated calls by the library share one catalogue, key and running server.
    static PublishedDemo demo;
    if (!demo.error.isEmpty()) {
        state.SkipWithError(qPrintable(demo.error));
        return;
    }
    QTemporaryDir catalogue;
    // The trailing slash matters: the file name is appended to this folder by plain concatenation.
    const QString folder = catalogue.path() + QLatin1Char('/');
    HeadlessWindow window(folder, demo.server.baseUrl());
    atualiza::WindowJobHost host(window, 0);
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the older information back, so each iteration starts behind the server whatever the
        // previous update left in the folder.
        writeFile(folder + update::kCatalogueInfoFile, kOldInfo);
        state.ResumeTiming();
        const update::CheckOutcome outcome = update::runCheckJob(folder, host, window.settings(), demo.keys);
        // Any other outcome counts as a failure, so a job that ended without installing data is
        // not taken for a fast run.
        if (outcome.kind != update::CheckOutcome::Kind::DataInstalled) {
            state.SkipWithError(qPrintable(QStringLiteral("no data update: ") + outcome.error));
            break;
        }
    }
}
// Measured in wall-clock time, because waiting for the server's process costs this one little CPU
// time and the default CPU clock would miss it.
BENCHMARK(BM_DataUpdateFromLocalServer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// BENCHMARK_MAIN would create no QCoreApplication; here the object exists before the benchmarks
// run and until they have finished.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
