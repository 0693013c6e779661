// The updater's rules without widgets or servers: command line, proxy values, server settings,
// the progress creep and the single-instance lock.
#include "atualiza/core/progresscreep.h"
#include "atualiza/core/singleinstance.h"
#include "atualiza/core/updatermode.h"
#include "atualiza/core/updatersettings.h"
#include "atualiza/net/proxysettings.h"
#include "common/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace atualiza;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(atualiza::UpdaterMode)

class TestUpdaterCore : public QObject {
    Q_OBJECT

private slots:
    void init();

    void commandLine_data();
    void commandLine();
    void splitProxyServer_data();
    void splitProxyServer();
    void internetProxy_data();
    void internetProxy();
    void internetProxyOfTheWrongTypeThrows();
    void serverSettings();
    void progressCreep();
    void secondInstanceIsRefused();
    void lockWithoutRuntimeFolderStaysPrivate();
};

void TestUpdaterCore::init() {
    kavrin::SettingsStore store;
    for (const QString& name : {settings::kProxyEnableValue, settings::kProxyServerValue})
        store.deleteValue(settings::kInternetSettingsKey, name);
    for (const QString& name : {settings::kServerValue, settings::kReportServerValue})
        store.deleteValue(settings::kUpdateKey, name);
}

void TestUpdaterCore::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<UpdaterMode>("mode");
    QTest::addColumn<qint64>("windowId"); // -1: none
    QTest::newRow("none: components") << QStringList{} << UpdaterMode::Components << qint64(-1);
    QTest::newRow("1: check") << QStringList{u"1"_s} << UpdaterMode::Check << qint64(-1);
    QTest::newRow("1 ignores the rest") << QStringList{u"1"_s, u"77"_s} << UpdaterMode::Check << qint64(-1);
    QTest::newRow("2 with id") << QStringList{u"2"_s, u"4711"_s} << UpdaterMode::Replacement << qint64(4711);
    QTest::newRow("2 without id") << QStringList{u"2"_s} << UpdaterMode::Replacement << qint64(-1);
    QTest::newRow("2 with a bad id") << QStringList{u"2"_s, u"12x"_s} << UpdaterMode::Replacement
                                     << qint64(-1);
    QTest::newRow("3") << QStringList{u"3"_s} << UpdaterMode::None << qint64(-1);
    QTest::newRow("empty first argument") << QStringList{u""_s} << UpdaterMode::None << qint64(-1);
    QTest::newRow("01 is not 1") << QStringList{u"01"_s} << UpdaterMode::None << qint64(-1);
}

void TestUpdaterCore::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(UpdaterMode, mode);
    QFETCH(qint64, windowId);
    const UpdaterCommand command = parseCommandLine(arguments);
    QCOMPARE(command.mode, mode);
    QCOMPARE(command.windowId.value_or(-1), windowId);
}

void TestUpdaterCore::splitProxyServer_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("host and port") << "proxy.example:8080" << true << "proxy.example" << 8080;
    QTest::newRow("two colons: the last one splits") << "first:second:3128" << true << "first:second" << 3128;
    QTest::newRow("IPv6 address") << "::1:3128" << true << "::1" << 3128;
    QTest::newRow("no colon") << "proxy.example" << false << "" << 0;
    QTest::newRow("port with a letter") << "proxy:80a" << false << "" << 0;
    QTest::newRow("empty port") << "proxy:" << false << "" << 0;
    QTest::newRow("empty host") << ":8080" << true << "" << 8080;
    QTest::newRow("only ten characters read") << "proxy:00000000808" << true << "proxy" << 80;
}

void TestUpdaterCore::splitProxyServer() {
    QFETCH(QString, value);
    QFETCH(bool, valid);
    QFETCH(QString, host);
    QFETCH(int, port);
    const std::optional<ProxyAddress> address = atualiza::splitProxyServer(value);
    QCOMPARE(address.has_value(), valid);
    if (valid)
        QCOMPARE(*address, (ProxyAddress{host, port}));
}

void TestUpdaterCore::internetProxy_data() {
    QTest::addColumn<QVariant>("enable"); // invalid: value missing
    QTest::addColumn<QVariant>("server");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("expected"); // empty: no proxy
    QTest::addColumn<QString>("user");
    QTest::newRow("enabled") << QVariant(1) << QVariant(u"proxy:8080"_s) << QByteArray() << "proxy:8080"
                             << "";
    QTest::newRow("disabled") << QVariant(0) << QVariant(u"proxy:8080"_s) << QByteArray() << ""
                              << "";
    QTest::newRow("enable 2 is not 1") << QVariant(2) << QVariant(u"proxy:8080"_s) << QByteArray() << ""
                                       << "";
    QTest::newRow("empty server") << QVariant(1) << QVariant(u""_s) << QByteArray() << ""
                                  << "";
    QTest::newRow("server missing") << QVariant(1) << QVariant() << QByteArray("http://env:1/") << ""
                                    << "";
    QTest::newRow("enable missing") << QVariant() << QVariant(u"proxy:8080"_s) << QByteArray("http://env:1/")
                                    << ""
                                    << "";
    QTest::newRow("settings win over the variable")
        << QVariant(0) << QVariant(u"proxy:8080"_s) << QByteArray("http://env:3128/") << ""
        << "";
    QTest::newRow("variable with scheme and port")
        << QVariant() << QVariant() << QByteArray("http://cache.example:3128/") << "cache.example:3128"
        << "";
    QTest::newRow("variable without scheme")
        << QVariant() << QVariant() << QByteArray("cache.example:3128") << "cache.example:3128"
        << "";
    QTest::newRow("variable without port")
        << QVariant() << QVariant() << QByteArray("http://cache.example") << "cache.example:80"
        << "";
    QTest::newRow("variable with credentials")
        << QVariant() << QVariant() << QByteArray("http://alice:s3cret@cache.example:3128")
        << "cache.example:3128"
        << "alice";
    QTest::newRow("no settings, no variable") << QVariant() << QVariant() << QByteArray() << ""
                                              << "";
}

void TestUpdaterCore::internetProxy() {
    QFETCH(QVariant, enable);
    QFETCH(QVariant, server);
    QFETCH(QByteArray, variable);
    QFETCH(QString, expected);
    QFETCH(QString, user);
    kavrin::SettingsStore store;
    if (enable.isValid())
        store.writeInteger(settings::kInternetSettingsKey, settings::kProxyEnableValue, enable.toInt());
    if (server.isValid())
        store.writeString(settings::kInternetSettingsKey, settings::kProxyServerValue, server.toString());
    const std::optional<InternetProxy> proxy = readInternetProxy(store, variable);
    QCOMPARE(proxy.has_value(), !expected.isEmpty());
    if (proxy) {
        QCOMPARE(proxy->server, expected);
        QCOMPARE(proxy->user, user);
    }
}

void TestUpdaterCore::internetProxyOfTheWrongTypeThrows() {
    kavrin::SettingsStore store;
    store.writeString(settings::kInternetSettingsKey, settings::kProxyEnableValue, QStringLiteral("1"));
    store.writeString(settings::kInternetSettingsKey, settings::kProxyServerValue,
                      QStringLiteral("proxy:80"));
    QVERIFY_THROWS_EXCEPTION(kavrin::SettingsError, readInternetProxy(store, {}));
}

void TestUpdaterCore::serverSettings() {
    kavrin::SettingsStore store;
    ServerSettings servers = ServerSettings::read(store);
    QCOMPARE(servers.server, QUrl(QStringLiteral("http://www.kavrin.example")));
    QCOMPARE(servers.reportServer, QUrl(QStringLiteral("http://report.kavrin.example")));
    QCOMPARE(servers.serverHost(), QStringLiteral("www.kavrin.example"));
    QCOMPARE(servers.serverUrl(QStringLiteral("/kavrin2009/inf2009.inf")),
             QUrl(QStringLiteral("http://www.kavrin.example/kavrin2009/inf2009.inf")));

    store.writeString(settings::kUpdateKey, settings::kServerValue,
                      QStringLiteral("http://127.0.0.1:8123/mirror/"));
    store.writeString(settings::kUpdateKey, settings::kReportServerValue,
                      QStringLiteral("http://127.0.0.1:9"));
    servers = ServerSettings::read(store);
    QCOMPARE(servers.serverHost(), QStringLiteral("127.0.0.1"));
    QCOMPARE(servers.serverUrl(QStringLiteral("/kavrin2009/kavrin.exe")),
             QUrl(QStringLiteral("http://127.0.0.1:8123/mirror/kavrin2009/kavrin.exe")));
    QCOMPARE(servers.reportUrl(QStringLiteral("/gerenciador/versao.asp?usuario=&versao=2.11")).toString(),
             QStringLiteral("http://127.0.0.1:9/gerenciador/versao.asp?usuario=&versao=2.11"));

    // A value of the wrong type or an empty one: the default.
    store.writeInteger(settings::kUpdateKey, settings::kServerValue, 5);
    store.writeString(settings::kUpdateKey, settings::kReportServerValue, QStringLiteral("  "));
    servers = ServerSettings::read(store);
    QCOMPARE(servers.serverHost(), QStringLiteral("www.kavrin.example"));
    QCOMPARE(servers.reportHost(), QStringLiteral("report.kavrin.example"));
}

void TestUpdaterCore::progressCreep() {
    // The gauge reaches 1 after a second; each step then takes 1.5 s longer than the one before.
    QCOMPARE(ProgressCreep::kFirstIntervalMs, 1000);
    int value = 0;
    QList<int> intervals;
    for (int tick = 0; tick < 3; ++tick) {
        value = ProgressCreep::nextValue(value);
        intervals.append(ProgressCreep::intervalAfter(value));
    }
    QCOMPARE(value, 3);
    QCOMPARE(intervals, (QList<int>{1500, 3000, 4500}));
    QCOMPARE(ProgressCreep::nextValue(99), 100);
    QCOMPARE(ProgressCreep::nextValue(100), 100);
}

void TestUpdaterCore::secondInstanceIsRefused() {
    const QString path = SingleInstance::lockPath();
    QVERIFY(path.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    {
        SingleInstance first;
        QVERIFY(first.tryAcquire());
        QVERIFY(first.tryAcquire()); // holding it already
        SingleInstance second;
        QVERIFY(!second.tryAcquire());
        // What another process sees: the lock is taken.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), -1);
        ::close(fd);
    }
    // Released when the holder ends.
    SingleInstance third;
    QVERIFY(third.tryAcquire());
}

// Without a runtime folder the lock goes to a folder of the user's own, never to a shared one; where
// no private folder can be had there is no lock at all, and the updater still runs.
void TestUpdaterCore::lockWithoutRuntimeFolderStaysPrivate() {
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir cache;
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString path = SingleInstance::lockPath();
    QCOMPARE(path, cache.filePath(QStringLiteral("kavrin-runtime/Kavrin Update.lock")));
    {
        SingleInstance first;
        QVERIFY(first.tryAcquire());
        SingleInstance second;
        QVERIFY(!second.tryAcquire());
    }

    // A name planted in the user's cache folder by someone else: no lock, never the planted one.
    QTemporaryDir elsewhere;
    QVERIFY(QDir(cache.path()).removeRecursively() && QDir().mkpath(cache.path()));
    QVERIFY(QFile::link(elsewhere.path(), cache.filePath(QStringLiteral("kavrin-runtime"))));
    QCOMPARE(SingleInstance::lockPath(), QString());
    SingleInstance unlocked;
    QVERIFY(unlocked.tryAcquire());
    QVERIFY(QDir(elsewhere.path()).isEmpty());

    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qunsetenv("XDG_CACHE_HOME");
}

QTEST_GUILESS_MAIN(TestUpdaterCore)
#include "tst_updatercore.moc"
