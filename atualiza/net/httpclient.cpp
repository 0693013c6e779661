#include "httpclient.h"

#include "common/platform.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTimer>

namespace atualiza {

// Where a body goes: a byte array or a file. begin() comes before the first byte, with
// whether the server answered a range request with just the rest.
class HttpClient::Sink {
public:
    virtual ~Sink() = default;
    virtual bool begin(bool partialContent) = 0;
    virtual bool write(const QByteArray& bytes) = 0;
    virtual bool finish() = 0;
    virtual void discard() = 0; // the request was cancelled
    virtual void refuse() = 0;  // the answer was longer than allowed: nothing of it is kept
    virtual QString errorString() const = 0;
    virtual bool isText() const { return false; }
};

namespace {

class TextSink : public HttpClient::Sink {
public:
    explicit TextSink(QByteArray* body) : m_body(body) {}
    bool begin(bool) override {
        m_body->clear();
        return true;
    }
    bool write(const QByteArray& bytes) override {
        m_body->append(bytes);
        return true;
    }
    bool finish() override { return true; }
    void discard() override { m_body->clear(); }
    void refuse() override { m_body->clear(); }
    QString errorString() const override { return QString(); }
    bool isText() const override { return true; }

private:
    QByteArray* m_body;
};

class FileSink : public HttpClient::Sink {
public:
    FileSink(const QString& path, HttpClient::FileMode mode) : m_path(path), m_mode(mode) {}

    // The file exists (created or emptied) before the request is sent; in resume mode it keeps
    // what it holds. Returns false when it cannot be opened; a link under its name is refused,
    // so a download never lands where a link points.
    bool prepare() {
        return kavrin::platform::openForWriting(m_file, m_path, m_mode != HttpClient::FileMode::Truncate,
                                                &m_openError);
    }
    qint64 existingSize() const { return m_mode == HttpClient::FileMode::Resume ? m_file.size() : 0; }

    bool begin(bool partialContent) override {
        // A whole body replaces what a resumed file held.
        if (!partialContent && m_file.size() > 0)
            return m_file.resize(0) && m_file.seek(0);
        return true;
    }
    bool write(const QByteArray& bytes) override { return m_file.write(bytes) == bytes.size(); }
    bool finish() override {
        const bool flushed = m_file.flush();
        m_file.close();
        return flushed;
    }
    void discard() override {
        m_file.close();
        // A cancelled download leaves nothing behind; a resumed file keeps its earlier bytes for
        // the next attempt.
        if (m_mode == HttpClient::FileMode::Truncate)
            QFile::remove(m_path);
    }
    void refuse() override {
        // Too long for what it should be: not a part to go on from either.
        m_file.close();
        QFile::remove(m_path);
    }
    QString errorString() const override {
        return m_path + QStringLiteral(": ") + (m_openError.isEmpty() ? m_file.errorString() : m_openError);
    }

private:
    QString m_path;
    QString m_openError;
    QFile m_file;
    HttpClient::FileMode m_mode;
};

HttpClient::Result failure(HttpClient::Result::Outcome outcome, const QString& error) {
    HttpClient::Result result;
    result.outcome = outcome;
    result.error = error;
    return result;
}

bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

// "bytes 100-199/200": the first byte of a partial answer.
qint64 rangeStartOf(const QByteArray& contentRange) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*bytes\\s+(\\d+)-"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(contentRange));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

const QString kCancelledText = QStringLiteral("The request was cancelled.");

// A weak ETag may stand for other bytes, so If-Range may not use it; Last-Modified then.
QByteArray validatorOf(const QNetworkReply& reply) {
    const QByteArray etag = reply.rawHeader("ETag").trimmed();
    if (!etag.isEmpty() && !etag.startsWith("W/"))
        return etag;
    return reply.rawHeader("Last-Modified").trimmed();
}

int clampedLimit(int milliseconds) {
    return qBound(1, milliseconds, HttpClient::kMaxTimeLimitMs);
}

} // namespace

void HttpClient::Result::throwIfFailed() const {
    if (!ok())
        throw HttpError(error.toStdString());
}

HttpClient::HttpClient(QObject* parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {
    m_manager->setCookieJar(new QNetworkCookieJar(m_manager));
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() {
    if (m_reply)
        m_reply->abort();
}

QNetworkCookieJar* HttpClient::cookieJar() const {
    return m_manager->cookieJar();
}

void HttpClient::setProxy(const Proxy& proxy) {
    m_proxy = proxy;
    if (!proxy.isSet() || proxy.port < 1 || proxy.port > 65535) {
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    QNetworkProxy networkProxy(QNetworkProxy::HttpProxy, proxy.host, static_cast<quint16>(proxy.port),
                               proxy.user, proxy.password);
    // Plain requests through the proxy (GET with the full address), as a browser sends them; a
    // tunnel (CONNECT) for https://, so that the TLS session runs end to end with the server.
    networkProxy.setCapabilities(QNetworkProxy::CachingCapability | QNetworkProxy::HostNameLookupCapability |
                                 QNetworkProxy::TunnelingCapability);
    m_manager->setProxy(networkProxy);
}

void HttpClient::setTimeLimits(const TimeLimits& limits) {
    m_limits = {clampedLimit(limits.connectMs), clampedLimit(limits.inactivityMs)};
}

HttpClient::TimeLimits HttpClient::timeLimitsFromEnvironment() {
    bool ok = false;
    const int limit = qEnvironmentVariableIntValue("ATUALIZA_MAX_TIMEOUT_MS", &ok);
    if (!ok || limit <= 0)
        return {};
    return {clampedLimit(limit), clampedLimit(limit)};
}

int HttpClient::effectiveInactivityMs() const {
    return m_readTimeoutMs > 0 ? qMin(m_readTimeoutMs, m_limits.inactivityMs) : m_limits.inactivityMs;
}

bool HttpClient::addCaCertificates(const QString& pemFile, QString* error) {
    QFile file(pemFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the certificate authorities of \"%1\": %2")
                     .arg(pemFile, file.errorString());
        return false;
    }
    // A file of authorities is small; anything larger is not one.
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.read(1024 * 1024), QSsl::Pem);
    if (certificates.isEmpty()) {
        *error = QStringLiteral("\"%1\" holds no certificate in PEM form").arg(pemFile);
        return false;
    }
    m_extraAuthorities += certificates;
    return true;
}

void HttpClient::cancel() {
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

HttpClient::Result HttpClient::getText(const QUrl& url, QByteArray* body, qint64 maxBytes) {
    QByteArray ignored;
    TextSink sink(body ? body : &ignored);
    sink.begin(false);
    return run(url, sink, 0, maxBytes);
}

HttpClient::Result HttpClient::getFile(const QUrl& url, const QString& path, FileMode mode, qint64 maxBytes,
                                       const QByteArray& ifRange) {
    if (m_cancelled)
        return failure(Result::Outcome::Cancelled, kCancelledText);
    FileSink sink(path, mode);
    if (!sink.prepare())
        return failure(Result::Outcome::FileError, sink.errorString());
    const qint64 existing = sink.existingSize();
    // A part longer than the whole may be is no part of it.
    if (existing > maxBytes) {
        sink.refuse();
        if (!sink.prepare())
            return failure(Result::Outcome::FileError, sink.errorString());
    }
    return run(url, sink, sink.existingSize(), maxBytes, ifRange);
}

HttpClient::Result HttpClient::run(const QUrl& url, Sink& sink, qint64 rangeStart, qint64 maxBytes,
                                   const QByteArray& ifRange) {
    if (m_cancelled) {
        sink.discard();
        return failure(Result::Outcome::Cancelled, kCancelledText);
    }
    if (m_reply)
        return failure(Result::Outcome::NetworkError, QStringLiteral("Another request is still running."));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        sink.finish();
        return failure(Result::Outcome::NetworkError,
                       QStringLiteral("Not an HTTP address: ") + url.toDisplayString());
    }
    if (m_proxy.isSet() && (m_proxy.port < 1 || m_proxy.port > 65535)) {
        sink.finish();
        return failure(Result::Outcome::NetworkError,
                       QStringLiteral("Invalid proxy port: ") + QString::number(m_proxy.port));
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    request.setRawHeader("Accept", kAccept);
    request.setHeader(QNetworkRequest::ContentTypeHeader, kContentType);
    request.setRawHeader("Accept-Encoding", kAcceptEncoding);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (rangeStart > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(rangeStart) + '-');
        // A header value never carries a line break into the request.
        if (!ifRange.isEmpty() && !ifRange.contains('\r') && !ifRange.contains('\n'))
            request.setRawHeader("If-Range", ifRange);
    }
    if (!m_extraAuthorities.isEmpty()) {
        // Setting authorities ends the loading of the system's on demand: both are given.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + m_extraAuthorities);
        request.setSslConfiguration(tls);
    }

    QNetworkReply* reply = m_manager->get(request);
    m_reply = reply;

    QEventLoop loop;
    // One timer for both bounds: the connect time-out until the request has gone out, then the
    // inactivity time-out, restarted by every sign of the answer.
    QTimer idle;
    idle.setSingleShot(true);
    bool connected = false;
    bool timedOut = false;
    bool sinkFailed = false;
    bool tooLarge = false;
    bool started = false;
    bool rangeMismatch = false;
    qint64 kept = rangeStart; // bytes of an earlier part the answer goes on from
    qint64 written = 0;
    qint64 discarded = 0;

    const auto status = [reply] {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    const auto touch = [&] {
        // An aborted reply still reports its (empty) progress.
        if (timedOut)
            return;
        connected = true;
        idle.start(effectiveInactivityMs());
    };
    const auto refuseTooLarge = [&] {
        tooLarge = true;
        reply->abort();
    };
    const auto drain = [&] {
        if (sinkFailed || tooLarge || rangeMismatch)
            return;
        if (!isSuccess(status())) {
            // An error page is never kept: its status is the answer. It is read and dropped as it
            // comes, and one longer than any answer may be is cut off.
            if (status() != 0) {
                discarded += reply->readAll().size();
                if (discarded > maxBytes && !reply->isFinished())
                    reply->abort();
            }
            return;
        }
        if (!started) {
            const bool partial = status() == 206;
            if (partial && rangeStartOf(reply->rawHeader("Content-Range")) != rangeStart) {
                rangeMismatch = true;
                reply->abort();
                return;
            }
            // An announced length beyond the bound is refused before a byte is stored.
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (!partial)
                kept = 0;
            if (length.isValid() && kept + length.toLongLong() > maxBytes) {
                refuseTooLarge();
                return;
            }
            started = true;
            if (!sink.begin(partial)) {
                sinkFailed = true;
                reply->abort();
                return;
            }
            emit answerStarted(status(), validatorOf(*reply));
        }
        const QByteArray bytes = reply->readAll();
        if (bytes.isEmpty())
            return;
        if (kept + written + bytes.size() > maxBytes) {
            refuseTooLarge();
            return;
        }
        if (!sink.write(bytes)) {
            sinkFailed = true;
            reply->abort();
            return;
        }
        written += bytes.size();
        emit received(written, reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                                   ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                                   : -1);
    };

    // The connection stands once the request has gone out; for https:// once the TLS session is up,
    // as the request waits in the socket until then.
    if (scheme == QLatin1String("https"))
        connect(reply, &QNetworkReply::encrypted, &loop, touch);
    else
        connect(reply, &QNetworkReply::requestSent, &loop, touch);
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        touch();
        drain();
    });
    connect(reply, &QNetworkReply::metaDataChanged, &loop, touch);
    connect(reply, &QNetworkReply::downloadProgress, &loop, touch);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    idle.start(m_limits.connectMs);
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished()) {
        // The application is quitting while the request waits.
        m_cancelled = true;
        reply->abort();
    }
    idle.stop();
    if (!m_cancelled && !timedOut)
        drain();
    m_reply = nullptr;
    reply->disconnect(&loop);
    reply->deleteLater();

    Result result;
    result.httpStatus = status();
    result.bytesWritten = written;
    result.validator = validatorOf(*reply);
    if (m_proxy.isSet()) {
        const QNetworkReply::NetworkError error = reply->error();
        // The proxy is the only peer this client connects to: a name that is not found, a
        // refused connection or one never made are the proxy's; so is a request for
        // authentication, which the proxy's credentials (also those of the request) answer.
        result.proxyFailed = result.httpStatus == 407 || result.httpStatus == 401 ||
                             (timedOut && !connected) || error == QNetworkReply::HostNotFoundError ||
                             error == QNetworkReply::ConnectionRefusedError ||
                             (error >= QNetworkReply::ProxyConnectionRefusedError &&
                              error <= QNetworkReply::UnknownProxyError);
    }
    if (m_cancelled) {
        sink.discard();
        result.outcome = Result::Outcome::Cancelled;
        result.error = kCancelledText;
        return result;
    }
    if (tooLarge) {
        sink.refuse();
        result.outcome = Result::Outcome::TooLarge;
        result.bytesWritten = 0;
        result.error = QStringLiteral("The answer is longer than %1 bytes and was refused.").arg(maxBytes);
        return result;
    }
    const bool finished = sink.finish();
    if (sinkFailed || !finished) {
        result.outcome = Result::Outcome::FileError;
        result.error = sink.errorString();
    } else if (timedOut && !connected) {
        result.outcome = Result::Outcome::ConnectTimedOut;
        result.error = QStringLiteral("Connect timed out.");
    } else if (timedOut) {
        result.outcome = Result::Outcome::TimedOut;
        result.error = QStringLiteral("Read timed out.");
    } else if (rangeMismatch) {
        result.outcome = Result::Outcome::HttpStatus;
        result.error = QStringLiteral("The server answered another range than asked for.");
    } else if (result.httpStatus != 0 && !isSuccess(result.httpStatus)) {
        result.outcome = Result::Outcome::HttpStatus;
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        result.error = QStringLiteral("HTTP/1.1 ") + QString::number(result.httpStatus) +
                       (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason);
    } else if (reply->error() != QNetworkReply::NoError) {
        result.outcome = Result::Outcome::NetworkError;
        result.error = reply->errorString();
    } else {
        result.outcome = Result::Outcome::Ok;
    }
    return result;
}

} // namespace atualiza
