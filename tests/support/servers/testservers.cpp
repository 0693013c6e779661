/*
 * Runs nginx, tinyproxy and openssl as child processes for the tests. Both servers go the same
 * way: start() checks the program and the temporary folder, then calls startOnce(), which stops an
 * earlier process, takes a free port, writes a configuration, launches the program and probes the
 * port until it accepts a connection. What nginx served comes back through its access log, one
 * JSON object per line, which requests() parses with the header list that also built the log
 * format. TestCertificates::make() produces the PEM files that setTls() takes, so it runs before
 * an https server starts.
 */
#include "testservers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace kavrin::testsupport {

namespace {

constexpr int kStartAttempts = 5;
// Bounds each wait on its own: launching a server and waiting for its port may take 20 seconds
// each, and so may each openssl step.
constexpr int kStartTimeoutMs = 20000;
constexpr int kStopTimeoutMs = 10000;

// Falls back to the system folders because sbin is often not in an ordinary user's PATH. Empty
// when the program is in neither place.
QString findProgram(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name,
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
                                               QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
    return path;
}

bool writeText(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

// A file that is missing or cannot be opened reads as empty text, so the log readers below work
// before the first start as well.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Waits until the port accepts a connection or the process has ended.
bool waitUntilListening(QProcess& process, quint16 port) {
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        if (process.state() == QProcess::NotRunning)
            return false;
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (probe.waitForConnected(250)) {
            probe.disconnectFromHost();
            return true;
        }
        // Paces the loop and lets QProcess notice the exit, since no event loop turns here. A
        // server that gives up, over a taken port for example, ends the wait early instead of
        // using up the 20 seconds.
        if (process.waitForFinished(50))
            return false;
    }
    return false;
}

// Asks first and forces after 10 seconds; the second wait collects the killed process. Nothing
// happens when it is not running, so callers need not check.
void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(kStopTimeoutMs)) {
        process.kill();
        process.waitForFinished(kStopTimeoutMs);
    }
}

// Keeps a path with spaces one value in the nginx and tinyproxy configurations. Nothing is
// escaped, so the path must not contain a double quote.
QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

} // namespace

// Port 0 lets the system choose. The listening socket closes on return, so another process can
// take the port before the caller does. Gives 0 when listening fails.
quint16 freeLocalPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// ---- nginx ----

const QStringList NginxServer::kLoggedHeaders = {
    QStringLiteral("host"),           QStringLiteral("user-agent"),
    QStringLiteral("accept"),         QStringLiteral("content-type"),
    QStringLiteral("content-length"), QStringLiteral("accept-encoding"),
    QStringLiteral("cookie"),         QStringLiteral("via"),
    QStringLiteral("authorization"),  QStringLiteral("proxy-authorization"),
    QStringLiteral("range"),          QStringLiteral("if-range"),
    QStringLiteral("connection")};

NginxServer::NginxServer() = default;

NginxServer::~NginxServer() {
    // Ends nginx while m_work still exists; the folder with its configuration and logs is deleted
    // with that member.
    stop();
}

QString NginxServer::program() {
    return findProgram(QStringLiteral("nginx"));
}

QString NginxServer::missingReason() {
    return QStringLiteral("nginx is not installed (Debian package nginx-light, see scripts/setup)");
}

// Port and scheme are those of the last startOnce(): a certificate set on a running server shows
// here only after the next start.
QString NginxServer::baseUrl() const {
    return (m_tls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) +
           QString::number(m_port);
}

bool NginxServer::isRunning() const {
    return m_process.state() != QProcess::NotRunning;
}

bool NginxServer::start(const Options& options) {
    m_error.clear();
    if (!isInstalled()) {
        m_error = missingReason();
        return false;
    }
    if (!m_work.isValid()) {
        m_error = QStringLiteral("no temporary folder for nginx");
        return false;
    }
    // Up to five ports are tried, but only for a port clash; a mistake in extraServerConfig, say,
    // would fail the same way each time, so the loop ends there.
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (startOnce(options))
            return true;
        // Another test may have taken the free port in between: try another one.
        if (!errorLog().contains(QLatin1String("Address already in use")))
            break;
    }
    return false;
}

bool NginxServer::startOnce(const Options& options) {
    stop();
    m_port = freeLocalPort();
    const QDir work(m_work.path());
    // start() decides on another attempt by this log. An old "Address already in use" left in it
    // would make a different failure look like a port clash.
    QFile::remove(work.filePath(QStringLiteral("error.log")));
    // The names here and in kLoggedHeaders are the JSON keys that requests() reads, so both ends
    // must change together. The log format escapes values for JSON, which keeps a quote in a
    // header from breaking the line.
    QString fields = QStringLiteral(R"("method":"$request_method","uri":"$request_uri",)"
                                    R"("protocol":"$server_protocol","status":"$status")");
    for (const QString& header : kLoggedHeaders) {
        // nginx names a request header's variable with underscores: accept-encoding becomes
        // $http_accept_encoding, while the JSON key keeps the dash.
        QString variable =
            QStringLiteral("$http_") + QString(header).replace(QLatin1Char('-'), QLatin1Char('_'));
        if (header == QLatin1String("content-type"))
            variable = QStringLiteral("$content_type");
        else if (header == QLatin1String("content-length"))
            variable = QStringLiteral("$content_length");
        fields += QStringLiteral(",\"") + header + QStringLiteral("\":\"") + variable + QLatin1Char('"');
    }
    // nginx reads a missing header as an empty string, so a request without Via gets 403.
    const QString via =
        options.requireVia ? QStringLiteral("        if ($http_via = \"\") { return 403; }\n") : QString();
    m_tls = !m_tlsCertificate.isEmpty();
    const QString tls = m_tls ? QStringLiteral(" ssl;\n        ssl_certificate ") + quoted(m_tlsCertificate) +
                                    QStringLiteral(";\n        ssl_certificate_key ") + quoted(m_tlsKey)
                              : QString();
    // One process without workers: it serves the folder as the user that runs the test.
    const QString config =
        QStringLiteral("daemon off;\nmaster_process off;\nworker_processes 1;\n") + QStringLiteral("pid ") +
        quoted(work.filePath(QStringLiteral("nginx.pid"))) + QStringLiteral(";\n") +
        QStringLiteral("error_log ") + quoted(work.filePath(QStringLiteral("error.log"))) +
        QStringLiteral(" info;\n") + QStringLiteral("events { worker_connections 128; }\nhttp {\n") +
        QStringLiteral("    default_type application/octet-stream;\n") +
        QStringLiteral("    client_body_temp_path ") + quoted(work.filePath(QStringLiteral("body"))) +
        QStringLiteral(";\n    proxy_temp_path ") + quoted(work.filePath(QStringLiteral("proxy"))) +
        QStringLiteral(";\n    fastcgi_temp_path ") + quoted(work.filePath(QStringLiteral("fastcgi"))) +
        QStringLiteral(";\n    uwsgi_temp_path ") + quoted(work.filePath(QStringLiteral("uwsgi"))) +
        QStringLiteral(";\n    scgi_temp_path ") + quoted(work.filePath(QStringLiteral("scgi"))) +
        QStringLiteral(";\n    log_format headers escape=json '{") + fields + QStringLiteral("}';\n") +
        QStringLiteral("    access_log ") + quoted(work.filePath(QStringLiteral("access.log"))) +
        QStringLiteral(" headers;\n") + QStringLiteral("    server {\n        listen 127.0.0.1:") +
        QString::number(m_port) + tls + QStringLiteral(";\n        root ") +
        quoted(QDir(options.root).absolutePath()) + QStringLiteral(";\n") + via + options.extraServerConfig +
        QStringLiteral("\n    }\n}\n");
    const QString configPath = work.filePath(QStringLiteral("nginx.conf"));
    if (!writeText(configPath, config)) {
        m_error = QStringLiteral("cannot write ") + configPath;
        return false;
    }
    m_process.setStandardOutputFile(work.filePath(QStringLiteral("stdout.log")));
    m_process.setStandardErrorFile(work.filePath(QStringLiteral("stderr.log")));
    // With daemon off, nginx stays the child itself, so m_process can watch and stop it. -p makes
    // the work folder the base of relative paths, hence the absolute root above; -e names the log
    // for messages from before the configuration is read.
    m_process.start(program(), {QStringLiteral("-p"), work.path(), QStringLiteral("-c"), configPath,
                                QStringLiteral("-e"), work.filePath(QStringLiteral("error.log"))});
    if (!m_process.waitForStarted(kStartTimeoutMs) || !waitUntilListening(m_process, m_port)) {
        stop();
        m_error = QStringLiteral("nginx did not start: ") + errorLog() +
                  readText(work.filePath(QStringLiteral("stderr.log")));
        return false;
    }
    return true;
}

void NginxServer::stop() {
    stopProcess(m_process);
}

QString NginxServer::errorLog() const {
    return readText(QDir(m_work.path()).filePath(QStringLiteral("error.log")));
}

QList<LoggedRequest> NginxServer::requests() const {
    QList<LoggedRequest> requests;
    // Unlike the error log, this one is not removed by startOnce(), so requests from before a
    // restart of the same object stay in the list.
    const QString log = readText(QDir(m_work.path()).filePath(QStringLiteral("access.log")));
    for (const QString& line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        // Drops a line that does not parse, such as one nginx has not finished writing.
        if (object.isEmpty())
            continue;
        LoggedRequest request;
        request.method = object.value(QStringLiteral("method")).toString();
        request.uri = object.value(QStringLiteral("uri")).toString();
        request.protocol = object.value(QStringLiteral("protocol")).toString();
        request.status = object.value(QStringLiteral("status")).toString().toInt();
        for (const QString& header : kLoggedHeaders)
            request.headers.insert(header, object.value(header).toString());
        requests.append(request);
    }
    return requests;
}

// ---- tinyproxy ----

TinyproxyServer::TinyproxyServer() = default;

TinyproxyServer::~TinyproxyServer() {
    stop();
}

QString TinyproxyServer::program() {
    return findProgram(QStringLiteral("tinyproxy"));
}

QString TinyproxyServer::missingReason() {
    return QStringLiteral("tinyproxy is not installed (Debian package tinyproxy, see scripts/setup)");
}

// Works as NginxServer::start() does, except that any failed attempt is repeated on a new port, up
// to five in all.
bool TinyproxyServer::start(const Options& options) {
    m_error.clear();
    if (!isInstalled()) {
        m_error = missingReason();
        return false;
    }
    if (!m_work.isValid()) {
        m_error = QStringLiteral("no temporary folder for tinyproxy");
        return false;
    }
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (startOnce(options))
            return true;
    }
    return false;
}

bool TinyproxyServer::startOnce(const Options& options) {
    stop();
    m_port = freeLocalPort();
    const QDir work(m_work.path());
    QString config = QStringLiteral("Port ") + QString::number(m_port) +
                     QStringLiteral("\nListen 127.0.0.1\nTimeout 60\nMaxClients 32\nAllow 127.0.0.1\n") +
                     QStringLiteral("LogLevel Info\nLogFile ") +
                     quoted(work.filePath(QStringLiteral("tinyproxy.log"))) + QStringLiteral("\nPidFile ") +
                     quoted(work.filePath(QStringLiteral("tinyproxy.pid"))) + QLatin1Char('\n');
    if (!m_outgoingAddress.isEmpty())
        config += QStringLiteral("Bind ") + m_outgoingAddress + QLatin1Char('\n');
    // User and password go into the line unquoted with a space between them, so neither may
    // contain a space.
    if (!options.user.isEmpty())
        config += QStringLiteral("BasicAuth ") + options.user + QLatin1Char(' ') + options.password +
                  QLatin1Char('\n');
    const QString configPath = work.filePath(QStringLiteral("tinyproxy.conf"));
    if (!writeText(configPath, config)) {
        m_error = QStringLiteral("cannot write ") + configPath;
        return false;
    }
    m_process.setStandardOutputFile(work.filePath(QStringLiteral("stdout.log")));
    m_process.setStandardErrorFile(work.filePath(QStringLiteral("stderr.log")));
    // -d keeps tinyproxy in the foreground; as a daemon it would leave m_process, and stop() could
    // not reach it.
    m_process.start(program(), {QStringLiteral("-d"), QStringLiteral("-c"), configPath});
    if (!m_process.waitForStarted(kStartTimeoutMs) || !waitUntilListening(m_process, m_port)) {
        stop();
        m_error = QStringLiteral("tinyproxy did not start: ") + log() +
                  readText(work.filePath(QStringLiteral("stderr.log")));
        return false;
    }
    return true;
}

void TinyproxyServer::stop() {
    stopProcess(m_process);
}

QString TinyproxyServer::log() const {
    return readText(QDir(m_work.path()).filePath(QStringLiteral("tinyproxy.log")));
}

// ---- certificates ----

QString TestCertificates::openssl() {
    return findProgram(QStringLiteral("openssl"));
}

QString TestCertificates::missingReason() {
    return QStringLiteral("openssl is not installed (Debian package openssl, see scripts/setup)");
}

// Sets the three paths before the files exist, so they are usable only after true is returned. The
// folder must exist already, and error must not be null.
bool TestCertificates::make(const QString& folder, QString* error) {
    const QDir dir(folder);
    authority = dir.filePath(QStringLiteral("authority.pem"));
    certificate = dir.filePath(QStringLiteral("server.pem"));
    key = dir.filePath(QStringLiteral("server.key"));
    const QString authorityKey = dir.filePath(QStringLiteral("authority.key"));
    const QString request = dir.filePath(QStringLiteral("server.csr"));
    const QString extensions = dir.filePath(QStringLiteral("server.ext"));
    if (!writeText(extensions, QStringLiteral("basicConstraints=critical,CA:FALSE\n"
                                              "keyUsage=critical,digitalSignature\n"
                                              "extendedKeyUsage=serverAuth\n"
                                              "subjectAltName=IP:127.0.0.1,DNS:localhost\n"))) {
        *error = QStringLiteral("cannot write ") + extensions;
        return false;
    }
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The order matters: the authority signs itself first, then the server key and request are
    // made, and the last step needs the files of both. -CAcreateserial makes the serial number
    // file, which a fresh folder lacks.
    const QList<QStringList> steps{
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
            QStringList{QStringLiteral("-keyout"), authorityKey, QStringLiteral("-out"), authority,
                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=Kavrin Test Authority"), QStringLiteral("-addext"),
                        QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                        QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
        QStringList{QStringLiteral("req")} + ec +
            QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), request,
                        QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
        QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                    QStringLiteral("-CA"), authority, QStringLiteral("-CAkey"), authorityKey,
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), certificate,
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), extensions}};
    for (const QStringList& arguments : steps) {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(openssl(), arguments);
        // waitForFinished() is also false when openssl could not be launched. The exit code counts
        // only after a normal exit, so a crash is tested first.
        if (!process.waitForFinished(kStartTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            *error = QStringLiteral("openssl %1: %2")
                         .arg(arguments.join(QLatin1Char(' ')),
                              QString::fromLocal8Bit(process.readAllStandardError()));
            return false;
        }
    }
    return true;
}

} // namespace kavrin::testsupport
