#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

// Servers of a few lines on 127.0.0.1 for the faults real servers rarely show: one that accepts
// connections and never answers, and one whose answer never ends. They run on the test's own
// event loop, which a waiting client or QTRY_... keeps turning.
namespace kavrin::testsupport {

class SilentServer {
public:
    SilentServer() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                m_accepted.append(socket); // kept open, never answered
        });
    }
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path, const QString& scheme = QStringLiteral("http")) const {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(path);
    }
    int accepted() const { return int(m_accepted.size()); }

private:
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_accepted;
};

// Answers every request with status 200 and a body that never ends (no length, or a length it
// does not keep to), sent as fast as the client takes it.
class EndlessServer {
public:
    // `announcedLength` < 0: no Content-Length header.
    explicit EndlessServer(qint64 announcedLength = -1) : m_announcedLength(announcedLength) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }
    qint64 bytesSent() const { return m_sent; }

private:
    void serve(QTcpSocket* socket) {
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            if (request->contains("\r\n\r\n"))
                return;
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
            if (m_announcedLength >= 0)
                head += "Content-Length: " + QByteArray::number(m_announcedLength) + "\r\n";
            socket->write(head + "\r\n");
            more(socket);
        });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] {
            if (socket->bytesToWrite() < kChunk)
                more(socket);
        });
    }
    void more(QTcpSocket* socket) {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        socket->write(QByteArray(kChunk, 'x'));
        m_sent += kChunk;
    }

    static constexpr int kChunk = 16 * 1024;
    QTcpServer m_server;
    qint64 m_announcedLength;
    qint64 m_sent = 0;
};

} // namespace kavrin::testsupport
