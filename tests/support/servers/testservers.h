#pragma once

#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Real HTTP servers for tests, started and stopped by the test on 127.0.0.1 on free ports:
// nginx serving a fixture folder and logging the request headers, and tinyproxy with basic
// authentication. Each keeps its configuration and logs in a private temporary folder.
//
//     NginxServer server;
//     if (!NginxServer::isInstalled()) QSKIP(qPrintable(NginxServer::missingReason()));
//     QVERIFY2(server.start({fixtureFolder}), qPrintable(server.error()));
//     ... server.url("/kavrin2009/inf2009.inf"), server.requests() ...
namespace kavrin::testsupport {

// A TCP port of 127.0.0.1 that nothing listens on at this moment.
quint16 freeLocalPort();

// One request as nginx logged it. Header names are lower case; a header the request did not
// carry reads as empty.
struct LoggedRequest {
    QString method;
    QString uri;
    QString protocol;
    int status = 0;
    QMap<QString, QString> headers;
    QString header(const QString& name) const { return headers.value(name.toLower()); }
};

class NginxServer {
public:
    // The request headers the log records.
    static const QStringList kLoggedHeaders;

    struct Options {
        // The folder served as the document root.
        QString root;
        // Refuse (403) every request that did not come through a proxy (no Via header), as a
        // company firewall refuses direct connections.
        bool requireVia = false;
        // More directives inside the server block: locations, limit_rate, add_header, ...
        QString extraServerConfig;
    };

    NginxServer();
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    static QString program(); // empty when nginx is not installed
    static bool isInstalled() { return !program().isEmpty(); }
    static QString missingReason();

    // Serve https:// with this certificate and key (PEM files) instead of http://; before start().
    void setTls(const QString& certificate, const QString& key) {
        m_tlsCertificate = certificate;
        m_tlsKey = key;
    }

    // Starts on a free port and waits until it accepts connections; false with error() set.
    bool start(const Options& options);
    void stop();
    bool isRunning() const;
    QString error() const { return m_error; }

    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>", or https:// with a certificate
    QString url(const QString& path) const { return baseUrl() + path; }

    // Every request logged so far, oldest first (a request is logged once it is answered).
    QList<LoggedRequest> requests() const;
    QString errorLog() const;

private:
    bool startOnce(const Options& options);
    QTemporaryDir m_work;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_tls = false;
    QString m_tlsCertificate;
    QString m_tlsKey;
    QString m_error;
};

class TinyproxyServer {
public:
    struct Options {
        // Basic authentication towards the proxy; none when the user is empty.
        QString user;
        QString password;
    };

    TinyproxyServer();
    ~TinyproxyServer();
    TinyproxyServer(const TinyproxyServer&) = delete;
    TinyproxyServer& operator=(const TinyproxyServer&) = delete;

    static QString program();
    static bool isInstalled() { return !program().isEmpty(); }
    static QString missingReason();

    // The local address its connections to servers come from (127.0.0.2, say), so that a server
    // can tell requests through the proxy from direct ones even inside a tunnel; before start().
    void setOutgoingAddress(const QString& address) { m_outgoingAddress = address; }

    bool start(const Options& options);
    void stop();
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    QString log() const;

private:
    bool startOnce(const Options& options);
    QTemporaryDir m_work;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_outgoingAddress;
    QString m_error;
};

// A certificate authority and a server certificate it signed for 127.0.0.1 and localhost, made
// with openssl in a folder of the test: PEM files, valid for two days.
struct TestCertificates {
    QString authority;   // the authority's certificate, to be trusted
    QString certificate; // the server's
    QString key;         // the server's private key

    static QString openssl(); // empty when openssl is not installed
    static QString missingReason();
    // False with the reason when openssl fails.
    bool make(const QString& folder, QString* error);
};

} // namespace kavrin::testsupport
