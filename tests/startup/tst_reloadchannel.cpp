// The reload request other programs send to a running catalogue.
#include "kavrin/startup/reloadchannel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using kavrin::ReloadChannel;

#ifdef Q_OS_UNIX
namespace {

sockaddr_un addressOf(const QString& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::memcpy(address.sun_path, path.constData(),
                qMin<std::size_t>(path.size(), sizeof(address.sun_path) - 1));
    return address;
}

// Connections made to this process's channel in that folder that it has not taken (nor closed):
// in the system's table of local sockets each is a row beside the listener's own, under the name
// the channel was bound to before it took its own.
int connectionsNotTaken(const QString& channelName) {
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray boundAs = QFile::encodeName(QFileInfo(channelName).path()) + "/.kavrin-bind-" +
                               QByteArray::number(QCoreApplication::applicationPid());
    int count = 0;
    for (const QByteArray& row : table.readAll().split('\n')) {
        // Num RefCount Protocol Flags Type St Inode Path; the listener's flags are 00010000.
        const QList<QByteArray> fields = row.simplified().split(' ');
        if (fields.size() >= 8 && fields.at(7) == boundAs && fields.at(3) != "00010000")
            ++count;
    }
    return count;
}

// A client of its own on a plain socket, which the test can leave silent or cut off mid-line.
class RawClient {
public:
    ~RawClient() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Again after a failure (the catalogue's queue of connections not yet taken may be full).
    bool connectTo(const QString& name) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(name);
        return m_fd >= 0 &&
               ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    bool send(const QByteArray& bytes) {
        return ::send(m_fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // Hangs up its side; the catalogue's side stays open until the catalogue closes it.
    void hangUp() { ::shutdown(m_fd, SHUT_WR); }
    // Whether the catalogue has closed the connection (read without waiting).
    bool closedByPeer() const {
        char byte;
        const ssize_t count = ::recv(m_fd, &byte, 1, MSG_DONTWAIT);
        return count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

private:
    int m_fd = -1;
};

} // namespace
#endif

class TestReloadChannel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
#ifndef Q_OS_UNIX
        QSKIP("On Windows the request is a window message; there is no socket");
#endif
    }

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
#ifdef Q_OS_UNIX
        // Only the user may connect, and the name it was bound under before is gone.
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(name).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_mode & (S_IRWXG | S_IRWXO), 0u);
        QVERIFY(QDir(runtime)
                    .entryList({QStringLiteral(".kavrin-bind-*")}, QDir::System | QDir::Hidden)
                    .isEmpty());
#endif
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

#ifdef Q_OS_UNIX
    // Only the request line reloads, and each connection is closed after one line or a hang-up.
    void linesOtherThanTheRequestDoNotReload_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("hangUp");
        QTest::addColumn<int>("reloads");
        QTest::newRow("request") << QByteArray("45156\n") << QByteArray() << false << 1;
        QTest::newRow("request in two writes") << QByteArray("451") << QByteArray("56\n") << false << 1;
        QTest::newRow("wrong number") << QByteArray("45157\n") << QByteArray() << false << 0;
        QTest::newRow("request as part of a longer line")
            << QByteArray("451560\n") << QByteArray() << false << 0;
        QTest::newRow("line without end") << QByteArray(300, '4') << QByteArray() << false << 0;
        QTest::newRow("partial line, then hang-up") << QByteArray("451") << QByteArray() << true << 0;
        QTest::newRow("request without line end, then hang-up")
            << QByteArray("45156") << QByteArray() << true << 0;
    }
    void linesOtherThanTheRequestDoNotReload() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, hangUp);
        QFETCH(int, reloads);
        QTemporaryDir catalogue;
        ReloadChannel channel(catalogue.path());
        QVERIFY(channel.listen());
        QSignalSpy requested(&channel, &ReloadChannel::reloadRequested);
        RawClient client;
        QVERIFY(client.connectTo(ReloadChannel::channelName(catalogue.path())));
        QVERIFY(client.send(first));
        if (!second.isEmpty()) {
            QTest::qWait(0);
            QVERIFY(client.send(second));
        }
        if (hangUp)
            client.hangUp();
        // Closed once read (an over-long line after its first 64 bytes).
        QTRY_VERIFY_WITH_TIMEOUT(client.closedByPeer(), 20000);
        QCOMPARE(requested.count(), reloads);
    }

    // The start listens while its tables load and answers the clients that connected meanwhile
    // the moment its first screen shows, without waiting for the event loop; a request among them
    // still reloads. Held until then, a client is neither answered nor reloads even while the
    // event loop runs (a message box, the channel's watch), and later clients are answered from
    // the event loop.
    void waitingClientsAnsweredAtOnce_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("reloads");
        QTest::addColumn<bool>("held");
        QTest::newRow("no request") << QByteArray("0\n") << 0 << false;
        QTest::newRow("request") << QByteArray("45156\n") << 1 << false;
        QTest::newRow("no request, held") << QByteArray("0\n") << 0 << true;
        QTest::newRow("request, held") << QByteArray("45156\n") << 1 << true;
    }
    void waitingClientsAnsweredAtOnce() {
        QFETCH(QByteArray, line);
        QFETCH(int, reloads);
        QFETCH(bool, held);
        QTemporaryDir catalogue;
        ReloadChannel channel(catalogue.path());
        if (held)
            channel.holdAnswers();
        QVERIFY(channel.listen());
        QSignalSpy requested(&channel, &ReloadChannel::reloadRequested);
        RawClient first;
        RawClient second;
        QVERIFY(first.connectTo(ReloadChannel::channelName(catalogue.path())));
        QVERIFY(second.connectTo(ReloadChannel::channelName(catalogue.path())));
        QVERIFY(first.send(line));
        QVERIFY(second.send(QByteArray("0\n")));
        if (held) {
            // The channel's watch runs twice a second: it must not start answering either.
            QTest::qWait(1200);
            QCOMPARE(requested.count(), 0);
        }
        QVERIFY(!first.closedByPeer());

        channel.answerWaiting();
        QVERIFY(first.closedByPeer());
        QVERIFY(second.closedByPeer());
        QCOMPARE(requested.count(), 0); // delivered from the event loop
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), reloads, 10000);
        QTest::qWait(0);
        QCOMPARE(requested.count(), reloads);
        RawClient later;
        QVERIFY(later.connectTo(ReloadChannel::channelName(catalogue.path())));
        QVERIFY(later.send(QByteArray("0\n")));
        QTRY_VERIFY_WITH_TIMEOUT(later.closedByPeer(), 10000);
    }

    // Whether a catalogue has started is asked without asking it to reload: the answer is the
    // hang-up, which a catalogue still starting, or one that ends without reading the line (a
    // start that failed), does not give.
    void answersOnlyOnceTheChannelAnswers_data() {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("endWhileAsking");
        QTest::addColumn<bool>("answered");
        QTest::newRow("answering") << false << false << true;
        QTest::newRow("still starting") << true << false << false;
        QTest::newRow("ended while starting") << true << true << false;
    }
    void answersOnlyOnceTheChannelAnswers() {
        QFETCH(bool, held);
        QFETCH(bool, endWhileAsking);
        QFETCH(bool, answered);
        QTemporaryDir catalogue;
        auto channel = std::make_unique<ReloadChannel>(catalogue.path());
        if (held)
            channel->holdAnswers();
        QVERIFY(channel->listen());
        QSignalSpy requested(channel.get(), &ReloadChannel::reloadRequested);
        const QString folder = catalogue.path();
        // Long enough to be answered on a busy machine; a catalogue still starting lets it run out.
        const int timeoutMs = held && !endWhileAsking ? 1500 : 30000;
        auto asked = std::async(std::launch::async,
                                [folder, timeoutMs] { return ReloadChannel::answers(folder, timeoutMs); });
        if (endWhileAsking) {
            // Once the line waits in the queue, the catalogue ends without reading it.
            QTRY_VERIFY_WITH_TIMEOUT(connectionsNotTaken(ReloadChannel::channelName(folder)) > 0, 10000);
            channel.reset();
        }
        QTRY_VERIFY_WITH_TIMEOUT(asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 40000);
        QCOMPARE(asked.get(), answered);
        if (channel) {
            QTest::qWait(0);
            QCOMPARE(requested.count(), 0);
        }
        QVERIFY(!ReloadChannel::answers(QTemporaryDir().path(), 200)); // nobody listens
    }

    // A client that sends nothing, or half a line and waits, neither holds up the requests of
    // others nor keeps its connection for long.
    void idleClientsBlockNothing_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("silent") << QByteArray();
        QTest::newRow("partial line") << QByteArray("451");
    }
    void idleClientsBlockNothing() {
        QFETCH(QByteArray, sent);
        QTemporaryDir catalogue;
        ReloadChannel channel(catalogue.path());
        QVERIFY(channel.listen());
        QSignalSpy requested(&channel, &ReloadChannel::reloadRequested);
        RawClient idle;
        QVERIFY(idle.connectTo(ReloadChannel::channelName(catalogue.path())));
        QVERIFY(idle.send(sent));
        QTest::qWait(0);
        QVERIFY(ReloadChannel::requestReload(catalogue.path()));
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(idle.closedByPeer(), 30000);
        QCOMPARE(requested.count(), 1);
    }

    // However many connect and stay silent, the catalogue keeps only a few of them open and
    // still hears a request.
    void manyIdleClientsExhaustNothing() {
        QTemporaryDir catalogue;
        ReloadChannel channel(catalogue.path());
        QVERIFY(channel.listen());
        QSignalSpy requested(&channel, &ReloadChannel::reloadRequested);
        const QString name = ReloadChannel::channelName(catalogue.path());
        constexpr int kClients = 300;
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < kClients; ++i) {
            auto client = std::make_unique<RawClient>();
            // The queue of connections not yet taken is short: taken in turn.
            bool connected = false;
            QTRY_VERIFY_WITH_TIMEOUT(connected = connected || client->connectTo(name), 10000);
            clients.push_back(std::move(client));
        }
        const auto closed = [&] {
            return std::count_if(clients.begin(), clients.end(),
                                 [](const auto& c) { return c->closedByPeer(); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(closed() >= kClients - 32, 20000);
        QVERIFY(ReloadChannel::requestReload(catalogue.path()));
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 10000);
    }

    // The updater sends its request with Qt's local socket.
    void qtLocalSocketReachesTheChannel() {
        QTemporaryDir catalogue;
        ReloadChannel channel(catalogue.path());
        QVERIFY(channel.listen());
        QSignalSpy requested(&channel, &ReloadChannel::reloadRequested);
        QLocalSocket socket;
        socket.connectToServer(ReloadChannel::channelName(catalogue.path()));
        QVERIFY(socket.waitForConnected(10000));
        socket.write(kavrin::reloadRequestLine());
        QVERIFY(socket.waitForBytesWritten(10000));
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 10000);
    }

    // A catalogue that crashed leaves its socket file behind, with nobody listening.
    void staleChannelOfACrashedCatalogueIsTakenOver() {
        QTemporaryDir catalogue;
        const QString name = ReloadChannel::channelName(catalogue.path());
        const int crashed = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(name);
        QCOMPARE(::bind(crashed, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        QCOMPARE(::listen(crashed, 1), 0);
        ::close(crashed);
        QVERIFY(QFileInfo::exists(name));

        ReloadChannel channel(catalogue.path());
        QVERIFY(channel.listen());
        QSignalSpy requested(&channel, &ReloadChannel::reloadRequested);
        QVERIFY(ReloadChannel::requestReload(catalogue.path()));
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 10000);
    }

    // A second catalogue of the folder leaves the first one its name, now and while it watches.
    void liveCatalogueKeepsItsName() {
        QTemporaryDir catalogue;
        const QString name = ReloadChannel::channelName(catalogue.path());
        ReloadChannel running(catalogue.path());
        QVERIFY(running.listen());
        struct stat before {};
        QCOMPARE(::lstat(QFile::encodeName(name).constData(), &before), 0);

        ReloadChannel second(catalogue.path());
        QVERIFY(!second.listen());
        QSignalSpy runningRequested(&running, &ReloadChannel::reloadRequested);
        QSignalSpy secondRequested(&second, &ReloadChannel::reloadRequested);
        // Long enough for the second one's watch to try again a few times.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(ReloadChannel::requestReload(catalogue.path()));
            QTRY_COMPARE_WITH_TIMEOUT(runningRequested.count(), i + 1, 10000);
            QTest::qWait(600);
        }
        QCOMPARE(secondRequested.count(), 0);
        QVERIFY(!second.isListening());
        struct stat after {};
        QCOMPARE(::lstat(QFile::encodeName(name).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
    }
#endif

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
