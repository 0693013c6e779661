// The real atualiza.exe in check mode against nginx serving a folder that kavrin-catalog publish
// laid out with a key of its own keygen: data updates, equal stamps, a tampered or hostile archive,
// program downloads, a proxy that wants a password, a download cut half-way that resumes and an
// updater killed in the middle of a download.
#include "../updatejobs/zipfixture.h"
#include "atualiza/core/updatersettings.h"
#include "common/releaseinformation.h"
#include "common/reloadchannelname.h"
#include "common/settingsstore.h"
#include "common/signature.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/startup/cataloguesettings.h"
#include "tests/support/democatalogue_fixture.h"
#include "tests/support/faultinjection.h"
#include "tests/support/runningcatalogue.h"
#include "tests/support/servers/rawservers.h"
#include "tests/support/servers/testservers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin::testsupport;

namespace {

const QString kUpdater = QStringLiteral(KAVRIN_BIN_DIR "/atualiza.exe");
const QString kTool = QStringLiteral(KAVRIN_BIN_DIR "/kavrin-catalog");
const QString kCatalogueProgram = QStringLiteral(KAVRIN_BIN_DIR "/kavrin.exe");
constexpr int kLongWaitMs = 60000;

const QByteArray kOldInfo = "30/09/2009\r\n01/01/2014\r\n2.10\r\n";
const QByteArray kNewInfo = "30/09/2009\r\n18/06/2014\r\n2.11\r\n";
const QByteArray kDone = "Status: Done.";
const QByteArray kErrorBox = "Kavrin Update: ";
// The server's program stamp differs from the catalogue's only by a trailing blank.
const QByteArray kBlankStampInfo = "30/09/2009 \r\n01/01/2014\r\n2.11\r\n";
const QString kDataValue = QStringLiteral("data");

QByteArray randomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Runs kavrin-catalog to its end; its standard output, or a failure with its error output.
bool runTool(const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess tool;
    tool.start(kTool, arguments);
    if (!tool.waitForFinished(kLongWaitMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        qWarning() << "kavrin-catalog" << arguments << tool.readAllStandardError();
        return false;
    }
    if (output)
        *output = tool.readAllStandardOutput();
    return true;
}

// A port on 127.0.0.1 that nothing listens on: a server that is down.
quint16 closedPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : quint16(1);
}

// Every name in a folder, hidden ones included.
QStringList entriesOf(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// The updater of a catalogue folder as a process, with its error output gathered as it comes.
class Updater {
public:
    Updater(const QString& folder, const QProcessEnvironment& environment,
            const QStringList& arguments = {QStringLiteral("1")}) {
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(folder);
        m_process.start(QDir(folder).filePath(QStringLiteral("atualiza.exe")), arguments);
    }
    // Components and replacement mode close the window, which ends the updater.
    bool finished() { return m_process.waitForFinished(kLongWaitMs) && m_process.exitCode() == 0; }
    ~Updater() { stop(); }
    bool started() { return m_process.waitForStarted(kLongWaitMs); }
    const QByteArray& errors() {
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }
    bool said(const QByteArray& text) { return errors().contains(text); }
    // Started, and said the text before the long wait ended; what it said otherwise.
    bool says(const QByteArray& text) {
        if (!started())
            return false;
        if (QTest::qWaitFor([&] { return said(text); }, kLongWaitMs))
            return true;
        qWarning("no \"%s\" in: %s", text.constData(), errors().constData());
        return false;
    }
    // The check mode window stays open once the job is over, as for a user to read it.
    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(kLongWaitMs);
    }

private:
    QProcess m_process;
    QByteArray m_errors;
};

} // namespace

class TestUpdaterJobsE2e : public QObject {
    Q_OBJECT

private slots:
    void init();
    void dataUpdate();
    void dataUpdateAsksTheRunningCatalogueToReload();
    void runningCatalogueShowsTheNewData();
    void equalStamps();
    void tamperedArchiveIsRefused();
    void downloadThroughAuthenticatingProxy();
    void cutDownloadResumesOnNextCheck();
    void cutDownloadOfAChangedFileStartsAgain();
    void killedDuringDownloadKeepsOldData();
    void hostileArchiveIsRefused_data();
    void hostileArchiveIsRefused();
    void programDownload_data();
    void programDownload();
    void componentsRunSignedInstallers_data();
    void componentsRunSignedInstallers();
    void replacementPutsSignedProgramInPlace();
    void rollbackIsRefused();
    void expiredReleaseIsRefused();
    void swappedArchiveIsRefused_data();
    void swappedArchiveIsRefused();
    void editedInformationIsRefused();
    void leftoverPartIsCheckedOrDropped_data();
    void leftoverPartIsCheckedOrDropped();
    void httpsServerThroughTheProxy_data();
    void httpsServerThroughTheProxy();
    void unansweringServersAreBounded_data();
    void unansweringServersAreBounded();
    void replacementKilledAtAnyRenameOrDeleteLeavesAProgram_data();
    void replacementKilledAtAnyRenameOrDeleteLeavesAProgram();

private:
    // Publishes the prepared files again (a new release of the same data), as the maker would.
    bool publishAgain(const QStringList& options = {});
    // Signs a release information that lists the server's files as they are now, bypassing the
    // checks of publish, as a maker's own script could.
    bool relistServedFiles();
    // The catalogue folder's names and contents, for "nothing changed".
    QStringList catalogueState() const;
    // A refused check: the status names why, the error box shows, nothing in the folder changes.
    void verifyRefused(Updater& updater, const QByteArray& status, const QStringList& before,
                       bool serverInfoStays = false);
    // The new data published for the server; the catalogue folder with the old data.
    bool prepare(const QByteArray& catalogueInfo);
    // A tiny program that appends its name to "marker.txt" of the folder it runs in, signed.
    bool writeSignedScript(const QString& path, const QByteArray& name);
    // nginx on the published folder, the updater's settings pointed at it.
    bool serve(NginxServer& server, bool requireVia = false, const QString& extraConfig = {});
    QProcessEnvironment environment() const;
    void verifyNewData();
    void verifyOldData();
    QString catalogue(const QString& name) const { return QDir(m_catalogue).filePath(name); }
    QString served(const QString& name) const { return m_server + QStringLiteral("/kavrin2009/") + name; }

    std::unique_ptr<QTemporaryDir> m_work;
    QString m_catalogue;
    QString m_server;
    QByteArray m_newTable;
    QByteArray m_newGroups;
    QByteArray m_publicKey;
    int m_archiveFiller = 0;
    QByteArray m_serverInfo;
    QByteArray m_program;
    QStringList m_publishOptions; // --release, --valid-days
};

void TestUpdaterJobsE2e::init() {
    if (!NginxServer::isInstalled())
        QSKIP(qPrintable(NginxServer::missingReason()));
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    // nginx reads the served folder as the test's user; the folder is readable anyway.
    QFile::setPermissions(m_work->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
    m_catalogue = m_work->filePath(QStringLiteral("catalogue"));
    m_server = m_work->filePath(QStringLiteral("server"));
    QVERIFY(QDir().mkpath(m_catalogue));
    m_archiveFiller = 0;
    m_serverInfo = kNewInfo;
    m_program.clear();
    m_publishOptions.clear();
    kavrin::SettingsStore().deleteValue(atualiza::settings::kUpdateKey, kDataValue);
    kavrin::SettingsStore().deleteValue(atualiza::settings::kUpdateKey,
                                        atualiza::settings::kCaCertificatesValue);
}

bool TestUpdaterJobsE2e::prepare(const QByteArray& catalogueInfo) {
    const QString key = m_work->filePath(QStringLiteral("maker.key"));
    QByteArray keygenOutput;
    if (!runTool({QStringLiteral("keygen"), key}, &keygenOutput))
        return false;
    m_publicKey = keygenOutput.trimmed();

    m_newTable = "new parts " + randomBytes(64);
    m_newGroups = "new groups " + randomBytes(64);
    QList<ZipEntry> entries{{"PECAS.DAT", m_newTable, false}, {"tabelas/GRUPOS.DAT", m_newGroups, false}};
    // Random bytes do not compress: the archive is as large as the download needs to be cut.
    if (m_archiveFiller > 0)
        entries.append({"FOTOS.DAT", randomBytes(m_archiveFiller), false});
    const QString archive = writeZip(m_work->filePath(QStringLiteral("kavrin2009.zip")), entries);
    const QString info = m_work->filePath(QStringLiteral("atual2009.inf"));
    if (!writeFile(info, m_serverInfo))
        return false;
    QStringList publish{QStringLiteral("publish"), m_server, QStringLiteral("--archive"), archive,
                        QStringLiteral("--info"),  info,     QStringLiteral("--key"),     key};
    if (!m_program.isEmpty()) {
        const QString program = m_work->filePath(QStringLiteral("kavrin.exe"));
        if (!writeFile(program, m_program))
            return false;
        publish << QStringLiteral("--program") << program;
    }
    if (!runTool(publish + m_publishOptions))
        return false;

    if (!QFile::copy(kUpdater, catalogue(QStringLiteral("atualiza.exe"))))
        return false;
    return writeFile(catalogue(QStringLiteral("atual2009.inf")), catalogueInfo) &&
           writeFile(catalogue(QStringLiteral("PECAS.DAT")), "old parts") &&
           QDir().mkpath(catalogue(QStringLiteral("tabelas"))) &&
           writeFile(catalogue(QStringLiteral("tabelas/GRUPOS.DAT")), "old groups");
}

bool TestUpdaterJobsE2e::serve(NginxServer& server, bool requireVia, const QString& extraConfig) {
    if (!server.start({m_server, requireVia, extraConfig})) {
        qWarning("%s", qPrintable(server.error()));
        return false;
    }
    kavrin::SettingsStore store;
    store.writeString(atualiza::settings::kUpdateKey, atualiza::settings::kServerValue, server.baseUrl());
    store.writeString(atualiza::settings::kUpdateKey, atualiza::settings::kReportServerValue,
                      server.baseUrl());
    store.writeString(kavrin::signature::kSettingsKey, kavrin::signature::kPublicKeysName,
                      QString::fromLatin1(m_publicKey));
    return true;
}

QProcessEnvironment TestUpdaterJobsE2e::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The data download's three pauses of 5 seconds, shortened to nothing.
    environment.insert(QStringLiteral("ATUALIZA_MAX_PAUSE_MS"), QStringLiteral("0"));
    return environment;
}

void TestUpdaterJobsE2e::verifyNewData() {
    QCOMPARE(readFile(catalogue(QStringLiteral("atual2009.inf"))), kNewInfo);
    QCOMPARE(readFile(catalogue(QStringLiteral("PECAS.DAT"))), m_newTable);
    QCOMPARE(readFile(catalogue(QStringLiteral("tabelas/GRUPOS.DAT"))), m_newGroups);
    QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("inf2009.inf"))));
    QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("kavrin2009.zip"))));
    QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("kavrin2009.zip.part"))));
}

void TestUpdaterJobsE2e::verifyOldData() {
    QCOMPARE(readFile(catalogue(QStringLiteral("atual2009.inf"))), kOldInfo);
    QCOMPARE(readFile(catalogue(QStringLiteral("PECAS.DAT"))), QByteArray("old parts"));
    QCOMPARE(readFile(catalogue(QStringLiteral("tabelas/GRUPOS.DAT"))), QByteArray("old groups"));
}

void TestUpdaterJobsE2e::dataUpdate() {
    QVERIFY(prepare(kOldInfo));
    NginxServer server;
    QVERIFY(serve(server));

    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kDone));
    QVERIFY2(!updater.said(kErrorBox), updater.errors().constData());
    verifyNewData();
}

// A catalogue of the folder listens on its reload channel: after the data update the updater asks
// it to reload.
void TestUpdaterJobsE2e::dataUpdateAsksTheRunningCatalogueToReload() {
    QVERIFY(prepare(kOldInfo));
    NginxServer server;
    QVERIFY(serve(server));
    const QString channel = kavrin::reloadChannelName(m_catalogue);
    QVERIFY(!channel.isEmpty());
    QLocalServer catalogueChannel;
    QVERIFY2(catalogueChannel.listen(channel), qPrintable(catalogueChannel.errorString()));
    QByteArray received;
    connect(&catalogueChannel, &QLocalServer::newConnection, this, [&] {
        while (QLocalSocket* socket = catalogueChannel.nextPendingConnection())
            connect(socket, &QLocalSocket::readyRead, this,
                    [&received, socket] { received += socket->readAll(); });
    });

    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kDone));
    verifyNewData();
    QTRY_COMPARE_WITH_TIMEOUT(received, QByteArray("45156\n"), kLongWaitMs);
}

// The real catalogue runs from the folder on its old tables; the real updater installs a data
// update from nginx, and the catalogue loads the new tables with the new stamp at once.
void TestUpdaterJobsE2e::runningCatalogueShowsTheNewData() {
    const QString key = m_work->filePath(QStringLiteral("maker.key"));
    QByteArray keygenOutput;
    QVERIFY(runTool({QStringLiteral("keygen"), key}, &keygenOutput));
    m_publicKey = keygenOutput.trimmed();
    const auto pathOf = [](const QString& path) {
        return std::filesystem::path(QFile::encodeName(path).toStdString());
    };
    const auto applicationsIn = [&pathOf](const QString& folder) {
        kavrin::data::CatalogueTables tables;
        kavrin::data::LoadTables(tables, pathOf(folder));
        return int(tables.cdsStringGrid.data()->rowCount);
    };

    // The new data: another demo catalogue, published with the new information.
    const QString newTables = m_work->filePath(QStringLiteral("new tables"));
    kavrin::testsupport::writeDemoTableFiles(pathOf(newTables), kavrin::demo::Scale::Small, 77, 5);
    const QString archive = m_work->filePath(QStringLiteral("kavrin2009.zip"));
    kavrin::testsupport::writeCatalogueArchive(pathOf(newTables), pathOf(archive));
    const QString info = m_work->filePath(QStringLiteral("atual2009.inf"));
    QVERIFY(writeFile(info, kNewInfo));
    QVERIFY(runTool({QStringLiteral("publish"), m_server, QStringLiteral("--archive"), archive,
                     QStringLiteral("--info"), info, QStringLiteral("--key"), key}));

    // The installed catalogue with the old data, language and market chosen.
    kavrin::testsupport::writeDemoTableFiles(pathOf(m_catalogue), kavrin::demo::Scale::Small);
    const int oldApplications = applicationsIn(m_catalogue);
    const int newApplications = applicationsIn(newTables);
    QVERIFY(oldApplications != newApplications);
    QVERIFY(writeFile(catalogue(QStringLiteral("atual2009.inf")), kOldInfo));
    const QString program = catalogue(QStringLiteral("kavrin.exe"));
    QVERIFY(QFile::copy(kCatalogueProgram, program));
    namespace settings = kavrin::cataloguesettings;
    kavrin::SettingsStore store;
    store.writeString(settings::kFolderKey, settings::kFolderValue, m_catalogue + QLatin1Char('/'));
    store.writeInteger(settings::kLanguageKey, settings::kLanguageValue, 2);
    store.writeInteger(settings::kMarketKey, settings::kMarketValue, 2);
    // The other cases run the updater in its default language.
    const auto forgetChoice = qScopeGuard([&store] {
        store.deleteValue(settings::kLanguageKey, settings::kLanguageValue);
        store.deleteValue(settings::kMarketKey, settings::kMarketValue);
    });

    QProcess running;
    running.setWorkingDirectory(m_catalogue);
    running.start(program, {});
    QVERIFY(running.waitForStarted(kLongWaitMs));
    const auto stopCatalogue = qScopeGuard([&] {
        running.kill();
        running.waitForFinished(kLongWaitMs);
    });
    QVERIFY2(kavrin::testsupport::catalogueReady(m_catalogue + QLatin1Char('/')),
             running.readAllStandardError().constData());

    NginxServer server;
    QVERIFY(serve(server));
    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kDone));
    QVERIFY2(!updater.said(kErrorBox), updater.errors().constData());

    // What the catalogue reports of each reload: the stamp and the rows of the tables it loaded.
    const QByteArray reloaded =
        QStringLiteral("The catalogue was reloaded: data stamp \"18/06/2014\", %1 applications.")
            .arg(newApplications)
            .toUtf8();
    QByteArray said;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     said += running.readAllStandardError();
                     return said.contains(reloaded);
                 },
                 kLongWaitMs),
             said.constData());
    QCOMPARE(running.state(), QProcess::Running);
    QCOMPARE(readFile(catalogue(QStringLiteral("atual2009.inf"))), kNewInfo);
}

void TestUpdaterJobsE2e::equalStamps() {
    QVERIFY(prepare(kNewInfo));
    NginxServer server;
    QVERIFY(serve(server));

    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kDone));
    QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("inf2009.inf"))));
    QCOMPARE(readFile(catalogue(QStringLiteral("PECAS.DAT"))), QByteArray("old parts"));
    for (const LoggedRequest& request : server.requests())
        QVERIFY2(!request.uri.endsWith(QStringLiteral(".zip")), qPrintable(request.uri));
}

void TestUpdaterJobsE2e::tamperedArchiveIsRefused() {
    QVERIFY(prepare(kOldInfo));
    QByteArray archive = readFile(served(QStringLiteral("kavrin2009.zip")));
    archive[archive.size() / 2] = char(archive.at(archive.size() / 2) ^ 0x01);
    QVERIFY(writeFile(served(QStringLiteral("kavrin2009.zip")), archive));
    NginxServer server;
    QVERIFY(serve(server));

    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kErrorBox));
    QVERIFY2(!updater.said(kDone), updater.errors().constData());
    verifyOldData();
    QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("kavrin2009.zip"))));
    QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("kavrin2009.new"))));
}

void TestUpdaterJobsE2e::downloadThroughAuthenticatingProxy() {
    if (!TinyproxyServer::isInstalled())
        QSKIP(qPrintable(TinyproxyServer::missingReason()));
    QVERIFY(prepare(kOldInfo));
    // The server refuses every request that did not come through the proxy.
    NginxServer server;
    QVERIFY(serve(server, true));
    TinyproxyServer proxy;
    QVERIFY2(proxy.start({QStringLiteral("fitter"), QStringLiteral("s3cret")}), qPrintable(proxy.error()));

    QProcessEnvironment environment = this->environment();
    environment.insert(QStringLiteral("http_proxy"),
                       QStringLiteral("http://fitter:s3cret@127.0.0.1:%1").arg(proxy.port()));
    Updater updater(m_catalogue, environment);
    QVERIFY(updater.says(kDone));
    verifyNewData();
    bool archiveThroughProxy = false;
    for (const LoggedRequest& request : server.requests()) {
        if (request.uri == QStringLiteral("/kavrin2009/kavrin2009.zip") && request.status == 200) {
            archiveThroughProxy = !request.header(QStringLiteral("via")).isEmpty();
            // The password is for the proxy only.
            QVERIFY(request.header(QStringLiteral("proxy-authorization")).isEmpty());
            QVERIFY(request.header(QStringLiteral("authorization")).isEmpty());
        }
    }
    QVERIFY(archiveThroughProxy);
}

void TestUpdaterJobsE2e::cutDownloadResumesOnNextCheck() {
    m_archiveFiller = 2 * 1024 * 1024;
    QVERIFY(prepare(kOldInfo));
    const qint64 archiveSize = QFileInfo(served(QStringLiteral("kavrin2009.zip"))).size();
    const QString partial = catalogue(QStringLiteral("kavrin2009.zip.part"));
    qint64 cutAt = 0;
    {
        // A slow server that goes away in the middle of the archive.
        NginxServer slow;
        QVERIFY(serve(slow, false, QStringLiteral("limit_rate 100k;")));
        Updater updater(m_catalogue, environment());
        QVERIFY(updater.started());
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo(partial).size() > 64 * 1024, updater.errors().constData(),
                                  kLongWaitMs);
        slow.stop();
        QTRY_VERIFY2_WITH_TIMEOUT(updater.said(kErrorBox), updater.errors().constData(), kLongWaitMs);
        cutAt = QFileInfo(partial).size();
        QVERIFY2(cutAt > 0 && cutAt < archiveSize, qPrintable(QString::number(cutAt)));
        verifyOldData();
    }

    NginxServer server;
    QVERIFY(serve(server));
    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kDone));
    verifyNewData();
    // Only the rest was asked for.
    bool resumed = false;
    for (const LoggedRequest& request : server.requests()) {
        if (request.uri == QStringLiteral("/kavrin2009/kavrin2009.zip")) {
            QCOMPARE(request.header(QStringLiteral("range")), QStringLiteral("bytes=%1-").arg(cutAt));
            // Only while the server's file is the one the part came from.
            QVERIFY(!request.header(QStringLiteral("if-range")).isEmpty());
            QCOMPARE(request.status, 206);
            resumed = true;
        }
    }
    QVERIFY(resumed);
}

void TestUpdaterJobsE2e::cutDownloadOfAChangedFileStartsAgain() {
    m_archiveFiller = 2 * 1024 * 1024;
    QVERIFY(prepare(kOldInfo));
    const QString partial = catalogue(QStringLiteral("kavrin2009.zip.part"));
    {
        NginxServer slow;
        QVERIFY(serve(slow, false, QStringLiteral("limit_rate 100k;")));
        Updater updater(m_catalogue, environment());
        QVERIFY(updater.started());
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo(partial).size() > 64 * 1024, updater.errors().constData(),
                                  kLongWaitMs);
        slow.stop();
        QTRY_VERIFY2_WITH_TIMEOUT(updater.said(kErrorBox), updater.errors().constData(), kLongWaitMs);
    }
    // Meanwhile the maker publishes another archive of the same size under the same name.
    m_newTable = "changed parts " + randomBytes(64);
    writeZip(m_work->filePath(QStringLiteral("kavrin2009.zip")),
             {{"PECAS.DAT", m_newTable, false},
              {"tabelas/GRUPOS.DAT", m_newGroups, false},
              {"FOTOS.DAT", randomBytes(m_archiveFiller), false}});
    QVERIFY(publishAgain());

    NginxServer server;
    QVERIFY(serve(server));
    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kDone));
    QVERIFY2(!updater.said(kErrorBox), updater.errors().constData());
    verifyNewData();
    // The resume named the old file; the server sent the new one whole.
    bool whole = false;
    for (const LoggedRequest& request : server.requests()) {
        if (request.uri == QStringLiteral("/kavrin2009/kavrin2009.zip")) {
            QVERIFY(!request.header(QStringLiteral("if-range")).isEmpty());
            QCOMPARE(request.status, 200);
            whole = true;
        }
    }
    QVERIFY(whole);
}

void TestUpdaterJobsE2e::killedDuringDownloadKeepsOldData() {
    m_archiveFiller = 2 * 1024 * 1024;
    QVERIFY(prepare(kOldInfo));
    const QString partial = catalogue(QStringLiteral("kavrin2009.zip.part"));
    {
        // A slow server, so that the updater is surely in the middle of the archive when killed.
        NginxServer slow;
        QVERIFY(serve(slow, false, QStringLiteral("limit_rate 100k;")));
        Updater updater(m_catalogue, environment());
        QVERIFY(updater.started());
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo(partial).size() > 0, updater.errors().constData(), kLongWaitMs);
        // SIGKILL: no chance to tidy up.
        updater.stop();
        QVERIFY2(!updater.said(kDone), updater.errors().constData());
    }
    // The catalogue's tables are the old complete set, under the old stamp.
    verifyOldData();
    QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("kavrin2009.zip"))));

    // The part knows which file its bytes came from, though the updater had no time to say.
    QVERIFY(QFileInfo(partial + QStringLiteral(".validator")).size() > 0);
    const qint64 killedAt = QFileInfo(partial).size();

    // The next check completes the update, from where the killed one stopped.
    NginxServer server;
    QVERIFY(serve(server));
    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kDone));
    QVERIFY2(!updater.said(kErrorBox), updater.errors().constData());
    verifyNewData();
    bool resumed = false;
    for (const LoggedRequest& request : server.requests()) {
        if (request.uri == QStringLiteral("/kavrin2009/kavrin2009.zip")) {
            QCOMPARE(request.header(QStringLiteral("range")), QStringLiteral("bytes=%1-").arg(killedAt));
            QCOMPARE(request.status, 206);
            resumed = true;
        }
    }
    QVERIFY(resumed);
}

void TestUpdaterJobsE2e::hostileArchiveIsRefused_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("symlink");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("name leaving the folder")
        << QByteArray("../outside.txt") << false << QByteArray("outside the folder");
    QTest::newRow("symbolic link") << QByteArray("tabelas/LINK.DAT") << true << QByteArray("symbolic link");
}

void TestUpdaterJobsE2e::hostileArchiveIsRefused() {
    QFETCH(QByteArray, name);
    QFETCH(bool, symlink);
    QFETCH(QByteArray, reason);
    QVERIFY(prepare(kOldInfo));
    // publish refuses such an archive, so it replaces the published one, signed by the same key.
    const QString outside = m_work->filePath(QStringLiteral("outside.txt"));
    const QString archive = served(QStringLiteral("kavrin2009.zip"));
    // A link points outside the catalogue; an ordinary entry carries text to write there.
    writeZip(archive,
             {{"PECAS.DAT", m_newTable, false},
              {name, symlink ? QFile::encodeName(outside) : QByteArray("written outside"), symlink}});
    QVERIFY(runTool({QStringLiteral("sign"), m_work->filePath(QStringLiteral("maker.key")), archive}));
    QVERIFY(relistServedFiles());
    const QStringList workBefore = entriesOf(m_work->path());
    NginxServer server;
    QVERIFY(serve(server));

    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kErrorBox));
    // Refused for what the archive holds: its signature is good.
    QVERIFY2(updater.said(reason), updater.errors().constData());
    QVERIFY2(!updater.said(kDone), updater.errors().constData());
    verifyOldData();
    QVERIFY(!QFileInfo::exists(outside));
    QCOMPARE(entriesOf(m_work->path()), workBefore);
    // Nothing of the archive stays: no staging folder, no archive, no link.
    QCOMPARE(entriesOf(m_catalogue),
             (QStringList{QStringLiteral("PECAS.DAT"), QStringLiteral("atual2009.inf"),
                          QStringLiteral("atualiza.exe"), QStringLiteral("inf2009.inf"),
                          QStringLiteral("tabelas")}));
    QCOMPARE(entriesOf(catalogue(QStringLiteral("tabelas"))), QStringList{QStringLiteral("GRUPOS.DAT")});
}

void TestUpdaterJobsE2e::programDownload_data() {
    QTest::addColumn<int>("programSize");
    QTest::addColumn<bool>("reportServerUp");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("2,500,000 bytes") << 2500000 << true << true;
    QTest::newRow("2,499,999 bytes, too small") << 2499999 << true << false;
    QTest::newRow("report server down") << 2500000 << false << true;
}

void TestUpdaterJobsE2e::programDownload() {
    QFETCH(int, programSize);
    QFETCH(bool, reportServerUp);
    QFETCH(bool, accepted);
    // Only the first line differs, by a trailing blank: stamps are compared as exact text.
    m_serverInfo = kBlankStampInfo;
    // publish refuses a program under the minimum size, so a shorter one is signed afterwards.
    m_program = randomBytes(2500000);
    QVERIFY(prepare(kOldInfo));
    const QByteArray program = m_program.left(programSize);
    if (program.size() < m_program.size()) {
        QVERIFY(writeFile(served(QStringLiteral("kavrin.exe")), program));
        QVERIFY(runTool({QStringLiteral("sign"), m_work->filePath(QStringLiteral("maker.key")),
                         served(QStringLiteral("kavrin.exe"))}));
        // Signed as served: only its size can refuse it.
        QVERIFY(runTool({QStringLiteral("verify"), QString::fromLatin1(m_publicKey),
                         served(QStringLiteral("kavrin.exe"))}));
        QVERIFY(relistServedFiles());
    }
    // The version report's answer, as a static file (the query is ignored).
    QVERIFY(QDir().mkpath(m_server + QStringLiteral("/gerenciador")));
    QVERIFY(writeFile(m_server + QStringLiteral("/gerenciador/versao.asp"), "OK"));
    NginxServer server;
    QVERIFY(serve(server));
    if (!reportServerUp)
        kavrin::SettingsStore().writeString(atualiza::settings::kUpdateKey,
                                            atualiza::settings::kReportServerValue,
                                            QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));

    Updater updater(m_catalogue, environment());
    QVERIFY(updater.started());
    if (accepted && reportServerUp) {
        // The date of the next check is the job's last step.
        QTRY_VERIFY2_WITH_TIMEOUT(
            kavrin::SettingsStore().valueExists(atualiza::settings::kUpdateKey, kDataValue),
            updater.errors().constData(), kLongWaitMs);
        QVERIFY2(!updater.said(kErrorBox), updater.errors().constData());
        QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("atual2009.inf"))));
        QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("inf2009.inf"))));
        QCOMPARE(readFile(catalogue(QStringLiteral("site.txt"))), QByteArray("OK"));
        bool reported = false;
        for (const LoggedRequest& request : server.requests())
            reported = reported || request.uri.startsWith(QStringLiteral("/gerenciador/versao.asp?"));
        QVERIFY(reported);
    } else {
        // Refused, or the report failed: an error box, the information as it was, no next check date.
        QTRY_VERIFY2_WITH_TIMEOUT(updater.said(kErrorBox), updater.errors().constData(), kLongWaitMs);
        QCOMPARE(readFile(catalogue(QStringLiteral("atual2009.inf"))), kOldInfo);
        QCOMPARE(readFile(catalogue(QStringLiteral("inf2009.inf"))), kBlankStampInfo);
        QVERIFY(!kavrin::SettingsStore().valueExists(atualiza::settings::kUpdateKey, kDataValue));
    }
    QVERIFY2(!updater.said(kDone), updater.errors().constData());
    QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("kavrin.exet.part"))));
    if (accepted) {
        // The program is in place, whole and with the signature it was verified against.
        QCOMPARE(readFile(catalogue(QStringLiteral("kavrin.exet"))), program);
        QVERIFY(runTool({QStringLiteral("verify"), QString::fromLatin1(m_publicKey),
                         catalogue(QStringLiteral("kavrin.exet"))}));
    } else {
        QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("kavrin.exet"))));
        QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("kavrin.exet.sig"))));
    }
    // The data stamps are equal: the tables stay as they were, the archive is never asked for.
    QCOMPARE(readFile(catalogue(QStringLiteral("PECAS.DAT"))), QByteArray("old parts"));
    for (const LoggedRequest& request : server.requests())
        QVERIFY2(!request.uri.endsWith(QStringLiteral(".zip")), qPrintable(request.uri));
}

bool TestUpdaterJobsE2e::writeSignedScript(const QString& path, const QByteArray& name) {
    const QString key = m_work->filePath(QStringLiteral("maker.key"));
    if (!QFileInfo::exists(key)) {
        QByteArray keygenOutput;
        if (!runTool({QStringLiteral("keygen"), key}, &keygenOutput))
            return false;
        m_publicKey = keygenOutput.trimmed();
    }
    QDir().mkpath(QFileInfo(path).path());
    return writeFile(path, "#!/bin/sh\necho " + name + " >> marker.txt\n") &&
           runTool({QStringLiteral("sign"), key, path});
}

void TestUpdaterJobsE2e::componentsRunSignedInstallers_data() {
    QTest::addColumn<bool>("tamperDataAccess");
    QTest::addColumn<QByteArray>("ran");
    // Linux is class 0: the DCOM installer of class 0 runs first, then the data-access one.
    QTest::newRow("both authentic") << false << QByteArray("dcom95\nmdac\n");
    QTest::newRow("data-access installer tampered") << true << QByteArray("dcom95\n");
}

void TestUpdaterJobsE2e::componentsRunSignedInstallers() {
    QFETCH(bool, tamperDataAccess);
    QFETCH(QByteArray, ran);
    const QString installers = m_server + QStringLiteral("/kavrin/");
    QVERIFY(writeSignedScript(installers + QStringLiteral("dcom95.exe"), "dcom95"));
    QVERIFY(writeSignedScript(installers + QStringLiteral("mdac_typ.exe"), "mdac"));
    // The next publish lists the signed installers in its release.
    QVERIFY(writeFile(m_work->filePath(QStringLiteral("atual2009.inf")), kNewInfo));
    QVERIFY(runTool({QStringLiteral("publish"), m_server, QStringLiteral("--info"),
                     m_work->filePath(QStringLiteral("atual2009.inf")), QStringLiteral("--key"),
                     m_work->filePath(QStringLiteral("maker.key"))}));
    if (tamperDataAccess)
        QVERIFY(
            writeFile(installers + QStringLiteral("mdac_typ.exe"), "#!/bin/sh\necho forged >> marker.txt\n"));
    QVERIFY(QFile::copy(kUpdater, catalogue(QStringLiteral("atualiza.exe"))));
    NginxServer server;
    QVERIFY(serve(server));

    Updater updater(m_catalogue, environment(), {});
    QVERIFY(updater.started());
    QVERIFY2(updater.finished(), updater.errors().constData());
    QCOMPARE(readFile(catalogue(QStringLiteral("marker.txt"))), ran);
    QCOMPARE(QFileInfo::exists(catalogue(QStringLiteral("mdac_typ.exe"))), !tamperDataAccess);
}

void TestUpdaterJobsE2e::replacementPutsSignedProgramInPlace() {
    QVERIFY(writeSignedScript(catalogue(QStringLiteral("kavrin.exet")), "new-program"));
    QVERIFY(writeFile(catalogue(QStringLiteral("kavrin.exe")), "old program"));
    QVERIFY(writeFile(catalogue(QStringLiteral("atual2009.inf")), kOldInfo));
    QVERIFY(QFile::copy(kUpdater, catalogue(QStringLiteral("atualiza.exe"))));
    kavrin::SettingsStore().writeString(kavrin::signature::kSettingsKey, kavrin::signature::kPublicKeysName,
                                        QString::fromLatin1(m_publicKey));

    // Without the catalogue's id: no quit request, the old program has ended already.
    Updater updater(m_catalogue, environment(), {QStringLiteral("2")});
    QVERIFY(updater.started());
    QVERIFY2(updater.finished(), updater.errors().constData());
    // The new program was started in the folder.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(catalogue(QStringLiteral("marker.txt"))), QByteArray("new-program\n"),
                              kLongWaitMs);
    QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("kavrin.exet"))));
    QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("kavrinold"))));
    QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("atual2009.inf"))));
    QVERIFY(readFile(catalogue(QStringLiteral("kavrin.exe"))).contains("new-program"));
}

bool TestUpdaterJobsE2e::publishAgain(const QStringList& options) {
    const QString archive = m_work->filePath(QStringLiteral("kavrin2009.zip"));
    const QString info = m_work->filePath(QStringLiteral("atual2009.inf"));
    return runTool(QStringList{QStringLiteral("publish"), m_server, QStringLiteral("--archive"), archive,
                               QStringLiteral("--info"), info, QStringLiteral("--key"),
                               m_work->filePath(QStringLiteral("maker.key"))} +
                   options);
}

bool TestUpdaterJobsE2e::relistServedFiles() {
    const QString path = served(QStringLiteral("release.txt"));
    QString error;
    std::optional<kavrin::release::ReleaseInformation> information =
        kavrin::release::parse(readFile(path), &error);
    if (!information) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    for (kavrin::release::Entry& entry : information->entries) {
        const QString file = m_server + QLatin1Char('/') + entry.name;
        entry.size = QFileInfo(file).size();
        entry.sha256 = kavrin::release::sha256OfFile(file, &error);
    }
    QByteArray secret =
        kavrin::signature::readSecretKeyFile(m_work->filePath(QStringLiteral("maker.key")), &error);
    const QByteArray text = kavrin::release::format(*information);
    const bool written = writeFile(path, text) &&
                         writeFile(path + QStringLiteral(".sig"), kavrin::signature::signBytes(text, secret));
    kavrin::signature::wipe(secret);
    return written;
}

QStringList TestUpdaterJobsE2e::catalogueState() const {
    QStringList state;
    QDirIterator it(m_catalogue, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = QFileInfo(path).isFile() ? readFile(path) : QByteArray("<folder>");
        state << QDir(m_catalogue).relativeFilePath(path) + QLatin1Char('=') +
                     QString::fromLatin1(kavrin::release::sha256OfBytes(bytes).toHex());
    }
    state.sort();
    return state;
}

void TestUpdaterJobsE2e::verifyRefused(Updater& updater, const QByteArray& status, const QStringList& before,
                                       bool serverInfoStays) {
    QVERIFY(updater.says(kErrorBox));
    QVERIFY2(updater.said("Status: " + status), updater.errors().constData());
    QVERIFY2(!updater.said(kDone), updater.errors().constData());
    updater.stop();
    QStringList after = catalogueState();
    if (serverInfoStays)
        after.removeIf([](const QString& item) { return item.startsWith(QStringLiteral("inf2009.inf=")); });
    QCOMPARE(after, before);
    verifyOldData();
}

const QByteArray kRefusedOlder =
    "Update refused: the server offers an older release than this catalogue holds.";
const QByteArray kRefusedExpired = "Update refused: the server's release information has expired.";
const QByteArray kRefusedMismatch =
    "Update refused: a file from the server does not match its release information.";

void TestUpdaterJobsE2e::rollbackIsRefused() {
    // The server went back to release 5; this catalogue holds release 6 already.
    m_publishOptions = {QStringLiteral("--release"), QStringLiteral("5")};
    QVERIFY(prepare(kOldInfo));
    QVERIFY(writeFile(catalogue(QStringLiteral("kavrin2009.release")), "6\n"));
    NginxServer server;
    QVERIFY(serve(server));
    const QStringList before = catalogueState();
    {
        Updater updater(m_catalogue, environment());
        verifyRefused(updater, kRefusedOlder, before);
    }
    for (const LoggedRequest& request : server.requests())
        QVERIFY2(request.uri.startsWith(QStringLiteral("/kavrin2009/release.txt")) ||
                     request.uri == QStringLiteral("/kavrin2009/inf2009.inf"),
                 qPrintable(request.uri));

    // publish itself refuses to go back, and takes the next release.
    QVERIFY(!publishAgain({QStringLiteral("--release"), QStringLiteral("5")}));
    QVERIFY(publishAgain({QStringLiteral("--release"), QStringLiteral("7")}));
    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kDone));
    verifyNewData();
    QCOMPARE(readFile(catalogue(QStringLiteral("kavrin2009.release"))), QByteArray("7\n"));
}

void TestUpdaterJobsE2e::expiredReleaseIsRefused() {
    m_publishOptions = {QStringLiteral("--valid-days"), QStringLiteral("0")};
    QVERIFY(prepare(kOldInfo));
    NginxServer server;
    QVERIFY(serve(server));
    const QStringList before = catalogueState();
    {
        Updater updater(m_catalogue, environment());
        verifyRefused(updater, kRefusedExpired, before);
    }
    QVERIFY(publishAgain());
    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kDone));
    verifyNewData();
}

void TestUpdaterJobsE2e::swappedArchiveIsRefused_data() {
    QTest::addColumn<QString>("swap");
    QTest::newRow("a signed installer served as the archive") << QStringLiteral("installer");
    QTest::newRow("an older signed archive") << QStringLiteral("older archive");
    // Cut off at the size the release lists: not a byte beyond it is stored.
    QTest::newRow("the listed archive with more after it") << QStringLiteral("overlong archive");
}

void TestUpdaterJobsE2e::swappedArchiveIsRefused() {
    QFETCH(QString, swap);
    QVERIFY(prepare(kOldInfo));
    const QString key = m_work->filePath(QStringLiteral("maker.key"));
    // Both swaps carry a good signature of the maker beside them.
    QString swapped = m_work->filePath(QStringLiteral("swapped"));
    if (swap == QStringLiteral("installer")) {
        QVERIFY(writeSignedScript(m_server + QStringLiteral("/kavrin/mdac_typ.exe"), "mdac"));
        QVERIFY(publishAgain()); // lists the installer in its role
        swapped = m_server + QStringLiteral("/kavrin/mdac_typ.exe");
    } else {
        if (swap == QStringLiteral("overlong archive"))
            QVERIFY(writeFile(swapped, readFile(served(QStringLiteral("kavrin2009.zip"))) +
                                           QByteArray(256 * 1024, 'x')));
        else
            writeZip(swapped, {{"PECAS.DAT", "older parts", false}});
        QVERIFY(runTool({QStringLiteral("sign"), key, swapped}));
    }
    const QByteArray archiveBytes = readFile(served(QStringLiteral("kavrin2009.zip")));
    const QByteArray archiveSig = readFile(served(QStringLiteral("kavrin2009.zip.sig")));
    QVERIFY(writeFile(served(QStringLiteral("kavrin2009.zip")), readFile(swapped)));
    QVERIFY(
        writeFile(served(QStringLiteral("kavrin2009.zip.sig")), readFile(swapped + QStringLiteral(".sig"))));
    QVERIFY(runTool({QStringLiteral("verify"), QString::fromLatin1(m_publicKey),
                     served(QStringLiteral("kavrin2009.zip"))}));
    NginxServer server;
    QVERIFY(serve(server));
    const QStringList before = catalogueState();
    {
        Updater updater(m_catalogue, environment());
        verifyRefused(updater, kRefusedMismatch, before, true);
        QVERIFY2(updater.said("\"kavrin2009/kavrin2009.zip\" is refused"), updater.errors().constData());
        // Cut off as the answer went past the listed size, not refused after a whole download.
        if (swap == QStringLiteral("overlong archive"))
            QVERIFY2(updater.said("the server sent more than the"), updater.errors().constData());
    }
    QVERIFY(!QFileInfo::exists(catalogue(QStringLiteral("marker.txt"))));

    // The proper archive back on the server: the next check installs it.
    QVERIFY(writeFile(served(QStringLiteral("kavrin2009.zip")), archiveBytes));
    QVERIFY(writeFile(served(QStringLiteral("kavrin2009.zip.sig")), archiveSig));
    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kDone));
    verifyNewData();
}

void TestUpdaterJobsE2e::editedInformationIsRefused() {
    QVERIFY(prepare(kOldInfo));
    const QByteArray published = readFile(served(QStringLiteral("inf2009.inf")));
    // Another data stamp, as someone between the user and the server would send.
    QVERIFY(writeFile(served(QStringLiteral("inf2009.inf")), "30/09/2009\r\n19/06/2014\r\n2.11\r\n"));
    NginxServer server;
    QVERIFY(serve(server));
    const QStringList before = catalogueState();
    {
        Updater updater(m_catalogue, environment());
        verifyRefused(updater, kRefusedMismatch, before);
        QVERIFY2(updater.said("inf2009.inf"), updater.errors().constData());
    }
    for (const LoggedRequest& request : server.requests())
        QVERIFY2(!request.uri.endsWith(QStringLiteral(".zip")), qPrintable(request.uri));

    QVERIFY(writeFile(served(QStringLiteral("inf2009.inf")), published));
    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kDone));
    verifyNewData();
}

void TestUpdaterJobsE2e::leftoverPartIsCheckedOrDropped_data() {
    QTest::addColumn<QString>("leftover");
    QTest::addColumn<QStringList>("archiveRequests"); // "range status" of each request for the archive
    QTest::newRow("complete") << QStringLiteral("complete") << QStringList{};
    QTest::newRow("longer than the file") << QStringLiteral("longer") << QStringList{QStringLiteral("- 200")};
    QTest::newRow("complete, without validator")
        << QStringLiteral("no validator") << QStringList{QStringLiteral("- 200")};
    // A server that cannot serve the rest: the part is dropped and the file asked for whole.
    QTest::newRow("half, answered with 416")
        << QStringLiteral("half, 416") << QStringList{QStringLiteral("range 416"), QStringLiteral("- 200")};
}

void TestUpdaterJobsE2e::leftoverPartIsCheckedOrDropped() {
    QFETCH(QString, leftover);
    QFETCH(QStringList, archiveRequests);
    QVERIFY(prepare(kOldInfo));
    const QString partial = catalogue(QStringLiteral("kavrin2009.zip.part"));
    {
        // The archive comes whole, its signature not: the check ends with the complete part.
        NginxServer failing;
        QVERIFY(serve(failing, false,
                      QStringLiteral("location = /kavrin2009/kavrin2009.zip.sig { return 404; }")));
        Updater updater(m_catalogue, environment());
        QVERIFY(updater.says(kErrorBox));
        QCOMPARE(readFile(partial), readFile(served(QStringLiteral("kavrin2009.zip"))));
        verifyOldData();
    }
    if (leftover == QStringLiteral("longer")) {
        QFile part(partial);
        QVERIFY(part.open(QIODevice::Append));
        part.write("trailing bytes");
    } else if (leftover == QStringLiteral("no validator")) {
        QVERIFY(QFile::remove(partial + QStringLiteral(".validator")));
    } else if (leftover == QStringLiteral("half, 416")) {
        QVERIFY(QFile::resize(partial, QFileInfo(partial).size() / 2));
    }

    NginxServer server;
    QVERIFY(serve(
        server, false,
        leftover == QStringLiteral("half, 416")
            ? QStringLiteral("location = /kavrin2009/kavrin2009.zip { if ($http_range) { return 416; } }")
            : QString()));
    Updater updater(m_catalogue, environment());
    QVERIFY(updater.says(kDone));
    QVERIFY2(!updater.said(kErrorBox), updater.errors().constData());
    verifyNewData();
    QStringList asked;
    for (const LoggedRequest& request : server.requests()) {
        if (request.uri == QStringLiteral("/kavrin2009/kavrin2009.zip"))
            asked << (request.header(QStringLiteral("range")).isEmpty() ? QStringLiteral("- ")
                                                                        : QStringLiteral("range ")) +
                         QString::number(request.status);
    }
    QCOMPARE(asked, archiveRequests);
    QVERIFY(!QFileInfo::exists(partial + QStringLiteral(".validator")));
}

void TestUpdaterJobsE2e::httpsServerThroughTheProxy_data() {
    QTest::addColumn<bool>("trusted"); // the test's authority named by caCertificates
    QTest::newRow("authority of the maker's own server trusted") << true;
    QTest::newRow("unknown authority: refused, never ignored") << false;
}

// An https:// server that answers only connections coming from the proxy (its outgoing address),
// reached in a tunnel through it; its certificate is signed by an authority the test makes.
void TestUpdaterJobsE2e::httpsServerThroughTheProxy() {
    QFETCH(bool, trusted);
    if (!TinyproxyServer::isInstalled())
        QSKIP(qPrintable(TinyproxyServer::missingReason()));
    if (TestCertificates::openssl().isEmpty())
        QSKIP(qPrintable(TestCertificates::missingReason()));
    QVERIFY(prepare(kOldInfo));
    const QString certificateFolder = m_work->filePath(QStringLiteral("certificates"));
    QVERIFY(QDir().mkpath(certificateFolder));
    TestCertificates certificates;
    QString error;
    QVERIFY2(certificates.make(certificateFolder, &error), qPrintable(error));
    NginxServer server;
    server.setTls(certificates.certificate, certificates.key);
    QVERIFY(serve(server, false, QStringLiteral("        allow 127.0.0.2;\n        deny all;\n")));
    QVERIFY(server.baseUrl().startsWith(QLatin1String("https://")));
    if (trusted)
        kavrin::SettingsStore().writeString(atualiza::settings::kUpdateKey,
                                            atualiza::settings::kCaCertificatesValue, certificates.authority);
    TinyproxyServer proxy;
    proxy.setOutgoingAddress(QStringLiteral("127.0.0.2"));
    QVERIFY2(proxy.start({}), qPrintable(proxy.error()));

    QProcessEnvironment environment = this->environment();
    environment.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()));
    Updater updater(m_catalogue, environment);
    if (trusted) {
        QVERIFY(updater.says(kDone));
        verifyNewData();
        // Every answered request came through the tunnel.
        bool archive = false;
        for (const LoggedRequest& request : server.requests())
            archive = archive ||
                      (request.uri == QStringLiteral("/kavrin2009/kavrin2009.zip") && request.status == 200);
        QVERIFY(archive);
    } else {
        // The certificate error ends the check; the proxy dialog was not shown for it.
        QVERIFY(updater.says(kErrorBox + "SSL handshake failed"));
        QVERIFY(!updater.said("Proxy Failed. Need authentication."));
        verifyOldData();
    }
    QVERIFY2(proxy.log().contains(QStringLiteral("CONNECT")), qPrintable(proxy.log()));
}

void TestUpdaterJobsE2e::unansweringServersAreBounded_data() {
    QTest::addColumn<bool>("silent"); // otherwise an answer that never ends
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("server that accepts and never answers")
        << true << QByteArray("Status: Timed out: the server stopped answering.");
    QTest::newRow("answer that never ends")
        << false << QByteArray("is longer than 65536 bytes and was refused");
}

// A server that holds the connection silently, or sends without end: the check ends with the
// reason, within the time-outs (shortened here), having stored nothing and changed nothing.
void TestUpdaterJobsE2e::unansweringServersAreBounded() {
    QFETCH(bool, silent);
    QFETCH(QByteArray, said);
    QVERIFY(prepare(kOldInfo));
    SilentServer silentServer;
    EndlessServer endlessServer;
    const QString address = silent ? silentServer.url({}) : endlessServer.url({});
    kavrin::SettingsStore store;
    store.writeString(atualiza::settings::kUpdateKey, atualiza::settings::kServerValue, address);
    store.writeString(atualiza::settings::kUpdateKey, atualiza::settings::kReportServerValue, address);
    QProcessEnvironment bounded = environment();
    bounded.insert(QStringLiteral("ATUALIZA_MAX_TIMEOUT_MS"), QStringLiteral("500"));

    Updater updater(m_catalogue, bounded);
    QVERIFY(updater.says(said));
    QVERIFY(updater.says(kErrorBox));
    verifyOldData();
    // Nothing of an answer was stored (the request's file, made before it was sent, stays empty).
    const QByteArray serverInfo = readFile(catalogue(QStringLiteral("inf2009.inf")));
    QVERIFY2(serverInfo == "<missing>" || serverInfo.isEmpty(), serverInfo.left(80).constData());
    // The connection check and the check itself asked, and gave up.
    if (silent)
        QVERIFY2(silentServer.accepted() >= 1 && silentServer.accepted() <= 2,
                 qPrintable(QString::number(silentServer.accepted())));
    else
        QVERIFY2(endlessServer.bytesSent() < 16 * 1024 * 1024,
                 qPrintable(QString::number(endlessServer.bytesSent())));
}

void TestUpdaterJobsE2e::replacementKilledAtAnyRenameOrDeleteLeavesAProgram_data() {
    QTest::addColumn<QString>("syscall");
    QTest::newRow("rename") << "rename";
    QTest::newRow("renameat2") << "renameat2";
    QTest::newRow("unlink") << "unlink";
    QTest::newRow("unlinkat") << "unlinkat";
}

// Killed at every rename and delete of its run in turn: "kavrin.exe" is always the whole old or
// the whole new program, and the next run puts the new one in place.
void TestUpdaterJobsE2e::replacementKilledAtAnyRenameOrDeleteLeavesAProgram() {
    QFETCH(QString, syscall);
    if (const QString reason = FaultInjection::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    const QString downloaded = catalogue(QStringLiteral("kavrin.exet"));
    QVERIFY(writeSignedScript(downloaded, "new-program"));
    const QByteArray newProgram = readFile(downloaded);
    const QByteArray newSignature = readFile(downloaded + QStringLiteral(".sig"));
    const QByteArray oldProgram = "#!/bin/sh\necho old-program >> marker.txt\n";
    QVERIFY(QFile::copy(kUpdater, catalogue(QStringLiteral("atualiza.exe"))));
    kavrin::SettingsStore().writeString(kavrin::signature::kSettingsKey, kavrin::signature::kPublicKeysName,
                                        QString::fromLatin1(m_publicKey));
    const auto reset = [&] {
        QFile::remove(catalogue(QStringLiteral("kavrin.exe")));
        QFile::remove(catalogue(QStringLiteral("marker.txt")));
        return writeFile(catalogue(QStringLiteral("kavrin.exe")), oldProgram) &&
               QFile::setPermissions(catalogue(QStringLiteral("kavrin.exe")),
                                     QFile::permissions(catalogue(QStringLiteral("kavrin.exe"))) |
                                         QFileDevice::ExeOwner) &&
               writeFile(downloaded, newProgram) &&
               writeFile(downloaded + QStringLiteral(".sig"), newSignature) &&
               writeFile(catalogue(QStringLiteral("atual2009.inf")), kOldInfo);
    };
    const FaultInjection injection(catalogue(QStringLiteral("atualiza.exe")), {QStringLiteral("2")},
                                   m_catalogue, environment());
    // Killed at the 1st, 2nd, ... call until a run makes fewer calls and ends by itself.
    int kills = 0;
    for (int n = 1;; ++n) {
        QVERIFY2(n <= 200, "the run never ends by itself");
        QVERIFY(reset());
        const FaultInjection::Run run = injection.killAt(syscall, n);
        QVERIFY2(run.ended, qPrintable(QStringLiteral("%1 #%2").arg(syscall).arg(n)));
        const QByteArray program = readFile(catalogue(QStringLiteral("kavrin.exe")));
        QVERIFY2(program == oldProgram || program == newProgram,
                 qPrintable(QStringLiteral("after a kill at %1 #%2: %3")
                                .arg(syscall)
                                .arg(n)
                                .arg(QString::fromLatin1(program.left(40)))));
        QVERIFY(QFileInfo(catalogue(QStringLiteral("kavrin.exe"))).isExecutable());
        if (!run.killed) {
            QCOMPARE(program, newProgram);
            QTRY_COMPARE_WITH_TIMEOUT(readFile(catalogue(QStringLiteral("marker.txt"))),
                                      QByteArray("new-program\n"), kLongWaitMs);
            break;
        }
        ++kills;
        // Until the new program has the name it waits, so the catalogue's next start hands over again.
        if (program == oldProgram)
            QCOMPARE(readFile(downloaded), newProgram);

        // The next run (the catalogue's next start) finishes the job.
        if (QFileInfo::exists(downloaded)) {
            Updater updater(m_catalogue, environment(), {QStringLiteral("2")});
            QVERIFY(updater.started());
            QVERIFY2(updater.finished(), updater.errors().constData());
        }
        QCOMPARE(readFile(catalogue(QStringLiteral("kavrin.exe"))), newProgram);
        QVERIFY(!QFileInfo::exists(downloaded));
    }
    qInfo("%s: killed at each of %d calls", qPrintable(syscall), kills);
    if (syscall == QLatin1String("rename"))
        QVERIFY(kills >= 1); // the new program's rename over the old one
}

QTEST_GUILESS_MAIN(TestUpdaterJobsE2e)
#include "tst_updaterjobs_e2e.moc"
