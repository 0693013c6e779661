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
