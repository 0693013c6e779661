// The connection check and the proxy fallback with real servers: nginx serving the update
// information (refusing direct requests where a company firewall would), tinyproxy with and
// without basic authentication. The proxy dialog is answered by a scripted prompt here; the
// window test drives the real dialog.
#include "atualiza/core/updatersettings.h"
#include "atualiza/net/connectioncheck.h"
#include "atualiza/net/httpclient.h"
#include "common/settingsstore.h"
#include "tests/support/servers/rawservers.h"
#include "tests/support/servers/testservers.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

using namespace atualiza;
using namespace kavrin::testsupport;
using Outcome = ConnectionCheck::Outcome;

Q_DECLARE_METATYPE(atualiza::ConnectionCheck::Outcome)

namespace {

const QByteArray kInformation = "30/09/2009\r\n18/06/2014\r\n2.11\r\n";
const QString kUser = QStringLiteral("alice");
const QString kPassword = QStringLiteral("s3cretPass");

// Answers the proxy dialog from a script; an empty answer leaves it without OK.
class ScriptedPrompt : public ProxyPrompt {
public:
    struct Asked {
        QString host;
        int port;
    };
    std::optional<Answer> ask(const QString& host, int port) override {
        asked.append({host, port});
        if (answers.empty())
            return std::nullopt;
        const std::optional<Answer> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<Answer>> answers;
    QList<Asked> asked;
};

} // namespace

class TestConnectionCheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void directConnection();
    void answerLength_data();
    void answerLength();
    void serverDownAndNoProxy();
    void proxyFromTheSettings_data();
    void proxyFromTheSettings();
    void proxyHostNameAndPort8080();
    void proxyNeedsCredentials();
    void wrongCredentialsAskAgain();
    void twoColonsSplitAtTheLast();
    void leavingTheDialogEndsTheFallback();
    void badProxyValuesEndTheFallbackQuietly_data();
    void badProxyValuesEndTheFallbackQuietly();
    void proxyFromTheEnvironment();
    void failuresBehindTheProxyAskForNothing_data();
    void failuresBehindTheProxyAskForNothing();

private:
    struct Run {
        Outcome outcome;
        QStringList statuses;
    };
    Run check(HttpClient& client, const QString& server, ScriptedPrompt& prompt,
              const QByteArray& variable = {});
    void setInternetSettings(const QVariant& enable, const QVariant& server);
    QString infoFile() const { return QDir(m_folder.path()).filePath(QStringLiteral("inf2009.inf")); }

    QTemporaryDir m_root;
    QTemporaryDir m_folder;
    NginxServer m_open;          // answers everybody
    NginxServer m_guarded;       // answers only requests that came through a proxy
    TinyproxyServer m_proxy;     // no authentication
    TinyproxyServer m_authProxy; // basic authentication
};

void TestConnectionCheck::initTestCase() {
    if (!NginxServer::isInstalled())
        QSKIP(qPrintable(NginxServer::missingReason()));
    if (!TinyproxyServer::isInstalled())
        QSKIP(qPrintable(TinyproxyServer::missingReason()));
    const QDir root(m_root.path());
    for (const QString& folder : {QStringLiteral("kavrin2009"), QStringLiteral("fifty/kavrin2009"),
                                  QStringLiteral("fiftyone/kavrin2009")})
        QVERIFY(root.mkpath(folder));
    writeFile(root.filePath(QStringLiteral("kavrin2009/inf2009.inf")), kInformation);
    writeFile(root.filePath(QStringLiteral("fifty/kavrin2009/inf2009.inf")), QByteArray(50, 'x'));
    writeFile(root.filePath(QStringLiteral("fiftyone/kavrin2009/inf2009.inf")), QByteArray(51, 'x'));
    QVERIFY2(m_open.start({m_root.path(), false, {}}), qPrintable(m_open.error()));
    QVERIFY2(m_guarded.start({m_root.path(), true, {}}), qPrintable(m_guarded.error()));
    QVERIFY2(m_proxy.start({}), qPrintable(m_proxy.error()));
    QVERIFY2(m_authProxy.start({kUser, kPassword}), qPrintable(m_authProxy.error()));
}

void TestConnectionCheck::init() {
    kavrin::SettingsStore store;
    store.deleteValue(settings::kInternetSettingsKey, settings::kProxyEnableValue);
    store.deleteValue(settings::kInternetSettingsKey, settings::kProxyServerValue);
    QFile::remove(infoFile());
}

void TestConnectionCheck::setInternetSettings(const QVariant& enable, const QVariant& server) {
    kavrin::SettingsStore store;
    if (enable.isValid())
        store.writeInteger(settings::kInternetSettingsKey, settings::kProxyEnableValue, enable.toInt());
    if (server.isValid())
        store.writeString(settings::kInternetSettingsKey, settings::kProxyServerValue, server.toString());
}

TestConnectionCheck::Run TestConnectionCheck::check(HttpClient& client, const QString& server,
                                                    ScriptedPrompt& prompt, const QByteArray& variable) {
    const kavrin::SettingsStore store;
    ServerSettings servers{QUrl(server), QUrl(QStringLiteral("http://report.kavrin.example")), {}};
    QStringList statuses;
    ConnectionCheck connectionCheck({client, servers, m_folder.path(), store, prompt,
                                     [&](const QString& text) { statuses.append(text); }, variable});
    const Outcome outcome = connectionCheck.run();
    return {outcome, statuses};
}

void TestConnectionCheck::directConnection() {
    HttpClient client;
    ScriptedPrompt prompt;
    const Run run = check(client, m_open.baseUrl(), prompt);
    QCOMPARE(run.outcome, Outcome::Direct);
    QCOMPARE(run.statuses,
             (QStringList{QStringLiteral("Connecting server 127.0.0.1"), QStringLiteral("Connection OK")}));
    QVERIFY(!client.proxy().isSet());
    QVERIFY(prompt.asked.isEmpty());
    QVERIFY(!QFile::exists(infoFile())); // the direct check reads the answer as text
}

void TestConnectionCheck::answerLength_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("50 characters pass") << "/fifty" << Outcome::Direct;
    QTest::newRow("51 characters are some other page") << "/fiftyone" << Outcome::NoProxy;
}

void TestConnectionCheck::answerLength() {
    QFETCH(QString, folder);
    QFETCH(Outcome, outcome);
    HttpClient client;
    ScriptedPrompt prompt;
    const Run run = check(client, m_open.baseUrl() + folder, prompt);
    QCOMPARE(run.outcome, outcome);
    QCOMPARE(run.statuses.constLast(), outcome == Outcome::Direct
                                           ? QStringLiteral("Connection OK")
                                           : QStringLiteral("Connection failed. Trying Proxy."));
}

void TestConnectionCheck::serverDownAndNoProxy() {
    HttpClient client;
    ScriptedPrompt prompt;
    const Run run = check(client, QStringLiteral("http://127.0.0.1:%1").arg(freeLocalPort()), prompt);
    QCOMPARE(run.outcome, Outcome::NoProxy);
    QCOMPARE(run.statuses, (QStringList{QStringLiteral("Connecting server 127.0.0.1"),
                                        QStringLiteral("Connection failed. Trying Proxy.")}));
    QVERIFY(prompt.asked.isEmpty());
    QVERIFY(!client.proxy().isSet());
}

void TestConnectionCheck::proxyFromTheSettings_data() {
    QTest::addColumn<int>("enable");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("ProxyEnable 1") << 1 << Outcome::Proxy;
    QTest::newRow("ProxyEnable 0: no proxy is tried") << 0 << Outcome::NoProxy;
}

void TestConnectionCheck::proxyFromTheSettings() {
    QFETCH(int, enable);
    QFETCH(Outcome, outcome);
    const QString proxyLogBefore = m_proxy.log();
    setInternetSettings(enable, QStringLiteral("127.0.0.1:%1").arg(m_proxy.port()));
    HttpClient client;
    ScriptedPrompt prompt;
    const Run run = check(client, m_guarded.baseUrl(), prompt);
    QCOMPARE(run.outcome, outcome);
    QVERIFY(prompt.asked.isEmpty());
    if (outcome == Outcome::Proxy) {
        QCOMPARE(run.statuses, (QStringList{QStringLiteral("Connecting server 127.0.0.1"),
                                            QStringLiteral("Connection failed. Trying Proxy."),
                                            QStringLiteral("Connecting server 127.0.0.1"),
                                            QStringLiteral("Proxy connected.")}));
        QCOMPARE(client.proxy().host, QStringLiteral("127.0.0.1"));
        QCOMPARE(client.proxy().port, int(m_proxy.port()));
        QCOMPARE(readAll(infoFile()), kInformation);
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_guarded.requests().isEmpty() &&
                !m_guarded.requests().constLast().header(QStringLiteral("Via")).isEmpty(),
            10000);
        QCOMPARE(m_guarded.requests().constLast().status, 200);
    } else {
        QCOMPARE(run.statuses.constLast(), QStringLiteral("Connection failed. Trying Proxy."));
        QVERIFY(!client.proxy().isSet());
        QVERIFY(!QFile::exists(infoFile()));
        QCOMPARE(m_proxy.log().count(QLatin1String("Established connection")),
                 proxyLogBefore.count(QLatin1String("Established connection")));
    }
}

void TestConnectionCheck::proxyHostNameAndPort8080() {
    // A proxy that does not exist: the attempt fails and the dialog is offered with the host
    // name and port of the settings.
    setInternetSettings(1, QStringLiteral("proxy.invalid:8080"));
    HttpClient client;
    client.setReadTimeout(10000); // bounds a name lookup that would hang
    ScriptedPrompt prompt;
    const Run run = check(client, m_guarded.baseUrl(), prompt);
    QCOMPARE(run.outcome, Outcome::Abandoned);
    QCOMPARE(prompt.asked.size(), 1);
    QCOMPARE(prompt.asked.at(0).host, QStringLiteral("proxy.invalid"));
    QCOMPARE(prompt.asked.at(0).port, 8080);
    QCOMPARE(client.proxy().host, QStringLiteral("proxy.invalid"));
    QCOMPARE(client.proxy().port, 8080);
}

void TestConnectionCheck::proxyNeedsCredentials() {
    setInternetSettings(1, QStringLiteral("127.0.0.1:%1").arg(m_authProxy.port()));
    HttpClient client;
    ScriptedPrompt prompt;
    prompt.answers.push_back(
        ProxyPrompt::Answer{QStringLiteral("127.0.0.1"), m_authProxy.port(), kUser, kPassword});
    const Run run = check(client, m_guarded.baseUrl(), prompt);
    QCOMPARE(run.outcome, Outcome::Proxy);
    QCOMPARE(prompt.asked.size(), 1);
    QCOMPARE(prompt.asked.at(0).host, QStringLiteral("127.0.0.1"));
    QCOMPARE(prompt.asked.at(0).port, int(m_authProxy.port()));
    QCOMPARE(run.statuses, (QStringList{QStringLiteral("Connecting server 127.0.0.1"),
                                        QStringLiteral("Connection failed. Trying Proxy."),
                                        QStringLiteral("Connecting server 127.0.0.1"),
                                        QStringLiteral("Proxy Failed. Need authentication."),
                                        QStringLiteral("Connecting server 127.0.0.1"),
                                        QStringLiteral("Proxy connected.")}));
    QCOMPARE(client.proxy().user, kUser);
    QCOMPARE(readAll(infoFile()), kInformation);
    // The credentials were for the proxy only: the web server never saw them.
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_guarded.requests().isEmpty() && m_guarded.requests().constLast().status == 200, 10000);
    QCOMPARE(m_guarded.requests().constLast().header(QStringLiteral("Authorization")), QString());
    QCOMPARE(m_guarded.requests().constLast().header(QStringLiteral("Proxy-Authorization")), QString());
    // Later requests of the run go through the proxy with the same credentials.
    QByteArray body;
    QVERIFY(client.getText(QUrl(m_guarded.url(QStringLiteral("/kavrin2009/inf2009.inf"))), &body).ok());
    QCOMPARE(body, kInformation);
}

void TestConnectionCheck::wrongCredentialsAskAgain() {
    setInternetSettings(1, QStringLiteral("127.0.0.1:%1").arg(m_authProxy.port()));
    HttpClient client;
    ScriptedPrompt prompt;
    prompt.answers.push_back(
        ProxyPrompt::Answer{QStringLiteral("127.0.0.1"), m_authProxy.port(), kUser, QStringLiteral("wrong")});
    prompt.answers.push_back(
        ProxyPrompt::Answer{QStringLiteral("127.0.0.1"), m_authProxy.port(), kUser, kPassword});
    const Run run = check(client, m_guarded.baseUrl(), prompt);
    QCOMPARE(run.outcome, Outcome::Proxy);
    QCOMPARE(prompt.asked.size(), 2);
    QCOMPARE(run.statuses.count(QStringLiteral("Proxy Failed. Need authentication.")), 2);
    QCOMPARE(run.statuses.constLast(), QStringLiteral("Proxy connected."));
}

void TestConnectionCheck::twoColonsSplitAtTheLast() {
    // The host is everything before the last colon, first colon included: no such proxy, so the
    // dialog is offered with that host and the port after the last colon.
    setInternetSettings(1, QStringLiteral("127.0.0.1:x:%1").arg(m_proxy.port()));
    HttpClient client;
    ScriptedPrompt prompt;
    prompt.answers.push_back(ProxyPrompt::Answer{QStringLiteral("127.0.0.1"), m_proxy.port(), {}, {}});
    const Run run = check(client, m_guarded.baseUrl(), prompt);
    QCOMPARE(prompt.asked.size(), 1);
    QCOMPARE(prompt.asked.at(0).host, QStringLiteral("127.0.0.1:x"));
    QCOMPARE(prompt.asked.at(0).port, int(m_proxy.port()));
    QCOMPARE(run.outcome, Outcome::Proxy);
}

void TestConnectionCheck::leavingTheDialogEndsTheFallback() {
    setInternetSettings(1, QStringLiteral("127.0.0.1:%1").arg(m_authProxy.port()));
    HttpClient client;
    ScriptedPrompt prompt; // no answers: Cancel
    const Run run = check(client, m_guarded.baseUrl(), prompt);
    QCOMPARE(run.outcome, Outcome::Abandoned);
    QCOMPARE(prompt.asked.size(), 1);
    QCOMPARE(run.statuses.constLast(), QStringLiteral("Proxy Failed. Need authentication."));
    // The settings stay as they are: the proxy of the Internet settings.
    QCOMPARE(client.proxy().port, int(m_authProxy.port()));
}

void TestConnectionCheck::badProxyValuesEndTheFallbackQuietly_data() {
    QTest::addColumn<QVariant>("enable");
    QTest::addColumn<QVariant>("server");
    QTest::newRow("no colon") << QVariant(1) << QVariant(QStringLiteral("127.0.0.1"));
    QTest::newRow("port with a letter") << QVariant(1) << QVariant(QStringLiteral("127.0.0.1:31a8"));
    QTest::newRow("empty server") << QVariant(1) << QVariant(QString());
    QTest::newRow("only ProxyServer") << QVariant() << QVariant(QStringLiteral("127.0.0.1:3128"));
}

void TestConnectionCheck::badProxyValuesEndTheFallbackQuietly() {
    QFETCH(QVariant, enable);
    QFETCH(QVariant, server);
    setInternetSettings(enable, server);
    HttpClient client;
    ScriptedPrompt prompt;
    const Run run = check(client, m_guarded.baseUrl(), prompt);
    QCOMPARE(run.outcome, Outcome::NoProxy);
    QCOMPARE(run.statuses.constLast(), QStringLiteral("Connection failed. Trying Proxy."));
    QVERIFY(prompt.asked.isEmpty());
}

void TestConnectionCheck::proxyFromTheEnvironment() {
    // No Internet settings in the store: the http_proxy variable names the proxy, with its
    // credentials.
    HttpClient client;
    ScriptedPrompt prompt;
    const QByteArray variable =
        "http://alice:s3cretPass@127.0.0.1:" + QByteArray::number(m_authProxy.port()) + '/';
    const Run run = check(client, m_guarded.baseUrl(), prompt, variable);
    QCOMPARE(run.outcome, Outcome::Proxy);
    QVERIFY(prompt.asked.isEmpty());
}

void TestConnectionCheck::failuresBehindTheProxyAskForNothing_data() {
    QTest::addColumn<QString>("server"); // "https" (nginx with the test's certificate) or "silent"
    QTest::addColumn<bool>("trustTheAuthority");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("status"); // the last status text
    QTest::newRow("https through the tunnel, the authority trusted")
        << "https" << true << Outcome::Proxy << "Proxy connected.";
    QTest::newRow("https through the tunnel, an unknown authority")
        << "https" << false << Outcome::ServerFailedThroughProxy
        << "The proxy answered, but the server could not be reached through it.";
    QTest::newRow("server silent behind the proxy")
        << "silent" << false << Outcome::ServerFailedThroughProxy
        << "The proxy answered, but the server could not be reached through it.";
}

// The proxy works and the server behind it fails: proxy settings or credentials cannot help, so
// the dialog is not shown; a certificate error is never ignored. The https server answers only
// connections that come from the proxy's outgoing address, so the direct attempt fails first.
void TestConnectionCheck::failuresBehindTheProxyAskForNothing() {
    QFETCH(QString, server);
    QFETCH(bool, trustTheAuthority);
    QFETCH(Outcome, outcome);
    QFETCH(QString, status);
    if (TestCertificates::openssl().isEmpty())
        QSKIP(qPrintable(TestCertificates::missingReason()));
    QTemporaryDir work;
    TestCertificates certificates;
    QString error;
    QVERIFY2(certificates.make(work.path(), &error), qPrintable(error));
    NginxServer https;
    https.setTls(certificates.certificate, certificates.key);
    QVERIFY2(
        https.start({m_root.path(), false, QStringLiteral("        allow 127.0.0.2;\n        deny all;\n")}),
        qPrintable(https.error()));
    TinyproxyServer proxy;
    proxy.setOutgoingAddress(QStringLiteral("127.0.0.2"));
    QVERIFY2(proxy.start({}), qPrintable(proxy.error()));
    SilentServer silent;
    setInternetSettings(1, QStringLiteral("127.0.0.1:%1").arg(proxy.port()));

    HttpClient client;
    client.setTimeLimits({10000, 1000});
    if (trustTheAuthority)
        QVERIFY2(client.addCaCertificates(certificates.authority, &error), qPrintable(error));
    ScriptedPrompt prompt;
    const Run run =
        check(client, server == QLatin1String("https") ? https.baseUrl() : silent.url({}), prompt);
    QCOMPARE(run.outcome, outcome);
    QVERIFY(prompt.asked.isEmpty());
    QCOMPARE(run.statuses.constLast(), status);
    QVERIFY2(run.statuses.contains(QStringLiteral("Connection failed. Trying Proxy.")),
             qPrintable(run.statuses.join(QLatin1Char('|'))));
    if (server == QLatin1String("https")) {
        // Through a tunnel: the proxy saw a CONNECT, never the request itself.
        QVERIFY2(proxy.log().contains(QStringLiteral("CONNECT")), qPrintable(proxy.log()));
        QCOMPARE(readAll(infoFile()), trustTheAuthority ? kInformation : QByteArray());
    } else {
        QVERIFY(run.statuses.contains(QStringLiteral("Timed out: the server stopped answering.")));
    }
}

QTEST_GUILESS_MAIN(TestConnectionCheck)
#include "tst_connectioncheck.moc"
