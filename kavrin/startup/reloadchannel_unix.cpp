#include "common/reloadchannelname.h"
#include "reloadchannel.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kavrin {

namespace {

constexpr int kWatchIntervalMs = 500;
// A sender writes its line at once; one that keeps the connection open without it is let go.
constexpr int kClientTimeoutMs = 3000;
// Connections open at once; beyond it the oldest goes, so a crowd of idle ones never shuts out a
// request or uses up the program's files.
constexpr std::size_t kMaxClients = 16;
constexpr qsizetype kMaxLine = 64;
constexpr int kBacklog = 16;

// Where the system cannot open a socket so at once: made so right after.
[[maybe_unused]] int nonBlockingClosedOnExec(int fd) {
    if (fd >= 0) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return fd;
}

// Non-blocking and closed on exec from the start: a program the catalogue starts must not inherit
// the channel, or the channel would seem alive after the catalogue ended.
int newSocket() {
#ifdef SOCK_CLOEXEC
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
#else
    return nonBlockingClosedOnExec(::socket(AF_UNIX, SOCK_STREAM, 0));
#endif
}

int acceptSocket(int listener) {
#if defined(__linux__) || defined(__FreeBSD__)
    return ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
#else
    return nonBlockingClosedOnExec(::accept(listener, nullptr, nullptr));
#endif
}

void closeSocket(int fd) {
    // Not retried on EINTR: the descriptor is gone either way.
    (void)::close(fd);
}

bool socketAddress(const QByteArray& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

// Connects without blocking; 0 when connected, otherwise the error (EINPROGRESS and EAGAIN: the
// listener is there but has not taken the connection yet).
int connectSocket(int fd, const sockaddr_un& address) {
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    pollfd entry{fd, events, 0};
    while (true) {
        const int ready = ::poll(&entry, 1, int(qMin<qint64>(deadline.remainingTime(), INT_MAX)));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

struct ReloadChannel::Listener {
    struct Client {
        int fd = -1;
        QSocketNotifier* notifier = nullptr;
        QByteArray received;
    };

    explicit Listener(ReloadChannel* owner, const QString& name)
        : channel(owner)
        , path(QFile::encodeName(name))
        , watch(new QTimer(owner)) {
        watch->setInterval(kWatchIntervalMs);
        QObject::connect(watch, &QTimer::timeout, owner, [this] { keepListening(); });
    }
    ~Listener() { close(); }

    bool listening() const { return fd >= 0; }

    // The socket file that the name holds is still the one this channel bound.
    bool holdsName() const {
        struct stat info {};
        return ::lstat(path.constData(), &info) == 0 && info.st_dev == boundDevice &&
               info.st_ino == boundInode;
    }

    bool tryListen();
    void keepListening();
    void close();
    void accept();
    void read(QSocketNotifier* notifier);
    void drop(std::list<Client>::iterator client);
    std::list<Client>::iterator find(QSocketNotifier* notifier);

    ReloadChannel* channel;
    QByteArray path;
    QTimer* watch;
    int fd = -1;
    bool held = false; // connections wait, unread, until the start answers them
    dev_t boundDevice = 0;
    ino_t boundInode = 0;
    QSocketNotifier* acceptor = nullptr;
    std::list<Client> clients; // the oldest first
};

bool ReloadChannel::Listener::tryListen() {
    sockaddr_un address;
    if (!socketAddress(path, &address))
        return false;
    // A running catalogue of the same folder keeps the channel until it ends.
    const int probe = newSocket();
    if (probe < 0)
        return false;
    const int probed = connectSocket(probe, address);
    closeSocket(probe);
    if (probed == 0 || probed == EINPROGRESS || probed == EAGAIN)
        return false;
    if (probed == ECONNREFUSED) {
        // Nobody answers: a channel left behind by a catalogue that crashed.
        if (::unlink(path.constData()) != 0 && errno != ENOENT)
            return false;
    } else if (probed != ENOENT) {
        return false;
    }

    // Bound under a name of this process's own beside it (the folder is the user's private one),
    // made private and only then given the channel's name, which is never taken from another: no
    // one else can connect even for a moment, and of two catalogues starting together one wins.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).path());
    const QByteArray bindPath = folder + "/.kavrin-bind-" + QByteArray::number(qint64(::getpid()));
    sockaddr_un bindAddress;
    if (!socketAddress(bindPath, &bindAddress))
        return false;
    const int server = newSocket();
    if (server < 0)
        return false;
    (void)::unlink(bindPath.constData()); // left by a process of the same number that crashed
    struct stat bound {};
    bool named = ::bind(server, reinterpret_cast<const sockaddr*>(&bindAddress), sizeof(bindAddress)) == 0 &&
                 ::chmod(bindPath.constData(), S_IRUSR | S_IWUSR) == 0 &&
                 ::lstat(bindPath.constData(), &bound) == 0 && ::listen(server, kBacklog) == 0;
    if (named && ::link(bindPath.constData(), path.constData()) != 0) {
        // A file system without hard links is given the name by rename, which would replace one
        // that appeared since the probe.
        named = errno != EEXIST && errno != ENOENT && ::rename(bindPath.constData(), path.constData()) == 0;
    }
    (void)::unlink(bindPath.constData());
    if (!named) {
        closeSocket(server);
        return false;
    }
    fd = server;
    boundDevice = bound.st_dev;
    boundInode = bound.st_ino;
    acceptor = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, channel);
    acceptor->setEnabled(!held);
    QObject::connect(acceptor, &QSocketNotifier::activated, channel, [this] { accept(); });
    return true;
}

void ReloadChannel::Listener::keepListening() {
    if (listening()) {
        // A catalogue that ends may remove the channel's name as it closes, even when this one
        // has taken the name meanwhile: the socket is then out of reach and is opened anew.
        if (holdsName()) {
            acceptor->setEnabled(!held); // after the program ran out of files
            return;
        }
        close();
    }
    tryListen();
}

void ReloadChannel::Listener::close() {
    while (!clients.empty())
        drop(clients.begin());
    if (fd < 0)
        return;
    acceptor->setEnabled(false);
    acceptor->deleteLater();
    acceptor = nullptr;
    // Only its own name: another catalogue may have it by now.
    if (holdsName())
        (void)::unlink(path.constData());
    closeSocket(fd);
    fd = -1;
}

void ReloadChannel::Listener::accept() {
    while (fd >= 0) {
        const int client = acceptSocket(fd);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Out of files: the waiting connections stay queued until the watch tries again,
            // rather than waking this up over and over.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                acceptor->setEnabled(false);
            return;
        }
        if (clients.size() >= kMaxClients)
            drop(clients.begin());
        auto* notifier = new QSocketNotifier(qintptr(client), QSocketNotifier::Read, channel);
        clients.push_back({client, notifier, {}});
        QObject::connect(notifier, &QSocketNotifier::activated, channel,
                         [this, notifier] { read(notifier); });
        // Ends with the notifier, should the client go first.
        QTimer::singleShot(kClientTimeoutMs, notifier, [this, notifier] {
            const auto found = find(notifier);
            if (found != clients.end())
                drop(found);
        });
        // A client writes its line as soon as it connects: one already waiting is read now
        // rather than on a later pass of the event loop.
        read(notifier);
    }
}

std::list<ReloadChannel::Listener::Client>::iterator
ReloadChannel::Listener::find(QSocketNotifier* notifier) {
    for (auto client = clients.begin(); client != clients.end(); ++client) {
        if (client->notifier == notifier)
            return client;
    }
    return clients.end();
}

void ReloadChannel::Listener::drop(std::list<Client>::iterator client) {
    client->notifier->setEnabled(false);
    client->notifier->deleteLater();
    closeSocket(client->fd);
    clients.erase(client);
}

void ReloadChannel::Listener::read(QSocketNotifier* notifier) {
    const auto client = find(notifier);
    if (client == clients.end())
        return;
    char buffer[kMaxLine];
    while (true) {
        const ssize_t count = ::recv(client->fd, buffer, std::size_t(kMaxLine - client->received.size()), 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the rest of the line later
        if (count <= 0) {
            drop(client); // gone before a whole line, or broken
            return;
        }
        client->received.append(buffer, count);
        const qsizetype end = client->received.indexOf('\n');
        if (end < 0 && client->received.size() < kMaxLine)
            continue;
        // One line, and the connection is closed whatever it says.
        const bool request = end >= 0 && client->received.left(end + 1) == reloadRequestLine();
        drop(client);
        // From the event loop, not from inside the notifier: a receiver may end the channel.
        if (request) {
            ReloadChannel* owner = channel;
            QMetaObject::invokeMethod(
                owner, [owner] { emit owner->reloadRequested(); }, Qt::QueuedConnection);
        }
        return;
    }
}

ReloadChannel::ReloadChannel(const QString& catalogueFolder, QObject* parent)
    : QObject(parent)
    , m_name(channelName(catalogueFolder))
    , m_listener(std::make_unique<Listener>(this, m_name)) {}

ReloadChannel::~ReloadChannel() = default;

QString ReloadChannel::channelName(const QString& catalogueFolder) {
    return reloadChannelName(catalogueFolder);
}

bool ReloadChannel::listen() {
    if (m_name.isEmpty())
        return false;
    const bool listening = m_listener->listening() || m_listener->tryListen();
    m_listener->watch->start();
    return listening;
}

bool ReloadChannel::isListening() const {
    return m_listener->listening();
}

void ReloadChannel::holdAnswers() {
    m_listener->held = true;
    if (m_listener->acceptor)
        m_listener->acceptor->setEnabled(false);
}

void ReloadChannel::answerWaiting() {
    m_listener->held = false;
    if (!m_listener->listening())
        return;
    m_listener->acceptor->setEnabled(true);
    m_listener->accept();
}

namespace {

// Connects to the channel of that folder and sends the line; with waitForAnswer, also waits until
// the catalogue hangs up, which it does once it has read the line.
bool sendLine(const QString& catalogueFolder, const QByteArray& line, int timeoutMs, bool waitForAnswer) {
    sockaddr_un address;
    if (!socketAddress(QFile::encodeName(ReloadChannel::channelName(catalogueFolder)), &address))
        return false;
    const int fd = newSocket();
    if (fd < 0)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    bool connected = false;
    while (!connected) {
        const int error = connectSocket(fd, address);
        if (error == 0 || error == EISCONN) {
            connected = true;
        } else if (error == EINPROGRESS) {
            int result = 0;
            socklen_t size = sizeof(result);
            connected = waitFor(fd, POLLOUT, deadline) &&
                        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) == 0 && result == 0;
            break;
        } else if (error == EAGAIN && !deadline.hasExpired()) {
            ::poll(nullptr, 0, 10); // the catalogue's queue is full: it takes them in turn
        } else {
            break;
        }
    }
    qsizetype sent = 0;
    while (connected && sent < line.size()) {
#ifdef MSG_NOSIGNAL
        const ssize_t count =
            ::send(fd, line.constData() + sent, std::size_t(line.size() - sent), MSG_NOSIGNAL);
#else
        const ssize_t count = ::send(fd, line.constData() + sent, std::size_t(line.size() - sent), 0);
#endif
        if (count > 0)
            sent += count;
        else if (count < 0 && errno == EINTR)
            continue;
        else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline))
            continue;
        else
            break;
    }
    bool answered = connected && sent == line.size();
    if (answered && waitForAnswer) {
        // The catalogue writes nothing: a clean end of the stream is its answer. A reset is a
        // catalogue that ended without reading the line.
        answered = false;
        char byte;
        while (waitFor(fd, POLLIN, deadline)) {
            const ssize_t count = ::recv(fd, &byte, 1, 0);
            if (count < 0 && errno == EINTR)
                continue;
            answered = count == 0;
            if (count <= 0)
                break;
        }
    }
    closeSocket(fd);
    return answered;
}

} // namespace

bool ReloadChannel::requestReload(const QString& catalogueFolder, int timeoutMs) {
    return sendLine(catalogueFolder, reloadRequestLine(), timeoutMs, false);
}

bool ReloadChannel::answers(const QString& catalogueFolder, int timeoutMs) {
    // Any line but the request: the catalogue reads it, hangs up and does nothing more.
    return sendLine(catalogueFolder, QByteArrayLiteral("0\n"), timeoutMs, true);
}

} // namespace kavrin
