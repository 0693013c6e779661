// The reload request other programs send to a running catalogue.
#include "kavrin/startup/reloadchannel.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using kavrin::ReloadChannel;

class TestReloadChannel : public QObject {
    Q_OBJECT
private slots:
    // In the shared temporary folder another local user could take the channel's name first.
    void channelLivesInThePrivateRuntimeFolder() {
        QTemporaryDir catalogue;
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QVERIFY(!runtime.isEmpty());
        QVERIFY((QFileInfo(runtime).permissions() &
                 (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup |
                  QFile::WriteGroup | QFile::ExeGroup)) == 0);
        const QString name = ReloadChannel::channelName(catalogue.path());
        QCOMPARE(QFileInfo(name).absolutePath(), QFileInfo(runtime).absoluteFilePath());

        ReloadChannel channel(catalogue.path());
        QVERIFY(channel.listen());
        QVERIFY(QFileInfo::exists(name));
        QVERIFY(
            QDir(QDir::tempPath()).entryList({QStringLiteral("kavrin-reload-*")}, QDir::System).isEmpty());
        QSignalSpy requested(&channel, &ReloadChannel::reloadRequested);
        QVERIFY(ReloadChannel::requestReload(catalogue.path()));
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 10000);
    }

    // A catalogue restarted by one that is still ending finds the channel taken at first.
    void channelHeldByAnotherCatalogueIsTakenOnceFree() {
        QTemporaryDir catalogue;
        auto ending = std::make_unique<ReloadChannel>(catalogue.path());
        QVERIFY(ending->listen());
        ReloadChannel restarted(catalogue.path());
        QVERIFY(!restarted.listen());
        QVERIFY(!restarted.isListening());

        ending.reset();
        QTRY_VERIFY_WITH_TIMEOUT(restarted.isListening(), 10000);
        QSignalSpy requested(&restarted, &ReloadChannel::reloadRequested);
        QVERIFY(ReloadChannel::requestReload(catalogue.path()));
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 10000);
    }

    // An ending catalogue removes the channel's name as it closes, even once another has it.
    void channelRemovedFromUnderItIsOpenedAnew() {
        QTemporaryDir catalogue;
        ReloadChannel channel(catalogue.path());
        QVERIFY(channel.listen());
        const QString name = ReloadChannel::channelName(catalogue.path());
        QVERIFY(QFile::remove(name));
        QVERIFY(!ReloadChannel::requestReload(catalogue.path(), 200));

        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(name), 10000);
        QSignalSpy requested(&channel, &ReloadChannel::reloadRequested);
        QVERIFY(ReloadChannel::requestReload(catalogue.path()));
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 10000);
    }

    // Without a runtime folder the channel lives in a folder of the user's own; where none can be
    // had there is no channel, never one under a fixed name in the shared temporary folder.
    void channelWithoutRuntimeFolderStaysPrivate() {
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        QTemporaryDir catalogue;
        // A socket's path is short (108 bytes): a short cache folder, as a home folder's is.
        QTemporaryDir cache(QStringLiteral("/tmp/kavrin-cache-XXXXXX"));
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        {
            const QString name = ReloadChannel::channelName(catalogue.path());
            QCOMPARE(QFileInfo(name).absolutePath(), cache.filePath(QStringLiteral("kavrin-runtime")));
            ReloadChannel channel(catalogue.path());
            QVERIFY(channel.listen());
            QSignalSpy requested(&channel, &ReloadChannel::reloadRequested);
            QVERIFY(ReloadChannel::requestReload(catalogue.path()));
            QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 10000);
        }
        QVERIFY(QDir(cache.filePath(QStringLiteral("kavrin-runtime"))).removeRecursively());
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), cache.filePath(QStringLiteral("kavrin-runtime"))));
        QCOMPARE(ReloadChannel::channelName(catalogue.path()), QString());
        ReloadChannel channel(catalogue.path());
        QVERIFY(!channel.listen());
        QVERIFY(!ReloadChannel::requestReload(catalogue.path(), 200));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        QVERIFY(
            QDir(QDir::tempPath()).entryList({QStringLiteral("kavrin-reload-*")}, QDir::System).isEmpty());
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qunsetenv("XDG_CACHE_HOME");
    }

    void channelsOfTwoFoldersDiffer() {
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(ReloadChannel::channelName(first.path()) != ReloadChannel::channelName(second.path()));
        QCOMPARE(ReloadChannel::channelName(first.path()),
                 ReloadChannel::channelName(first.path() + QLatin1Char('/')));
    }
};

QTEST_GUILESS_MAIN(TestReloadChannel)
#include "tst_reloadchannel.moc"
