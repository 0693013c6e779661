#include "reloadchannel.h"

#include "common/reloadchannelname.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace kavrin {

namespace {
constexpr int kWatchIntervalMs = 500;

QByteArray requestLine() {
    return reloadRequestLine();
}
} // namespace

ReloadChannel::ReloadChannel(const QString& catalogueFolder, QObject* parent)
    : QObject(parent)
    , m_name(channelName(catalogueFolder))
    , m_server(new QLocalServer(this))
    , m_watch(new QTimer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &ReloadChannel::acceptConnection);
    m_watch->setInterval(kWatchIntervalMs);
    connect(m_watch, &QTimer::timeout, this, &ReloadChannel::keepListening);
}

ReloadChannel::~ReloadChannel() = default;

QString ReloadChannel::channelName(const QString& catalogueFolder) {
    return reloadChannelName(catalogueFolder);
}

bool ReloadChannel::listen() {
    if (m_name.isEmpty())
        return false;
    const bool listening = m_server->isListening() || tryListen();
    m_watch->start();
    return listening;
}

bool ReloadChannel::isListening() const {
    return m_server->isListening();
}

bool ReloadChannel::tryListen() {
    if (m_name.isEmpty())
        return false;
    // A running catalogue of the same folder keeps the channel until it ends: listening now would
    // take its name from under it, as the server is bound under a private name and renamed.
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(200))
        return false;
    // Nobody answers: a channel left behind by a catalogue that crashed, or none at all.
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

void ReloadChannel::keepListening() {
    if (m_server->isListening()) {
#ifdef Q_OS_UNIX
        // A catalogue that ends removes the channel's name as it closes, even when this one has
        // taken the name meanwhile: the socket is then out of reach and is opened anew.
        if (QFileInfo::exists(m_server->fullServerName()))
            return;
        m_server->close();
#else
        return;
#endif
    }
    tryListen();
}

void ReloadChannel::acceptConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(64);
            socket->disconnectFromServer();
            if (line == requestLine())
                emit reloadRequested();
        });
    }
}

bool ReloadChannel::requestReload(const QString& catalogueFolder, int timeoutMs) {
    const QString name = channelName(catalogueFolder);
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(requestLine());
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

} // namespace kavrin
