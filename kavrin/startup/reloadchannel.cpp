#include "reloadchannel.h"

#include "common/pathjoin.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace kavrin {

namespace {
QByteArray requestLine() {
    return QByteArray::number(ReloadChannel::kReloadMessage) + '\n';
}
} // namespace

ReloadChannel::ReloadChannel(const QString& catalogueFolder, QObject* parent)
    : QObject(parent)
    , m_name(channelName(catalogueFolder))
    , m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &ReloadChannel::acceptConnection);
}

ReloadChannel::~ReloadChannel() = default;

QString ReloadChannel::channelName(const QString& catalogueFolder) {
    const QString folder =
        QDir(catalogueFolder.isEmpty() ? QDir::currentPath() : catalogueFolder).canonicalPath();
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    const QString name = QStringLiteral("kavrin-reload-") + QString::fromLatin1(hash);
#ifdef Q_OS_UNIX
    // A socket in the shared temporary folder could be taken first by another local user: it
    // lives in the user's private runtime folder, which only the user can enter.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return joinPath(runtime, name);
#endif
    return name;
}

bool ReloadChannel::listen() {
    if (m_server->listen(m_name))
        return true;
    // A channel left behind by a catalogue that crashed: take it over when nobody answers.
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(200))
        return false;
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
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
    QLocalSocket socket;
    socket.connectToServer(channelName(catalogueFolder));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(requestLine());
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

} // namespace kavrin
