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
        if (m_body->size() + bytes.size() > HttpClient::kMaxTextBytes) {
            m_body->clear();
            return false;
        }
        m_body->append(bytes);
        return true;
    }
    bool finish() override { return true; }
    void discard() override { m_body->clear(); }
    QString errorString() const override { return QStringLiteral("The answer is too long."); }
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
    // Plain requests through the proxy (GET with the full address), as a browser sends them.
    networkProxy.setCapabilities(QNetworkProxy::CachingCapability | QNetworkProxy::HostNameLookupCapability);
    m_manager->setProxy(networkProxy);
}

void HttpClient::cancel() {
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

HttpClient::Result HttpClient::getText(const QUrl& url, QByteArray* body) {
    QByteArray ignored;
    TextSink sink(body ? body : &ignored);
    sink.begin(false);
    return run(url, sink, 0);
}

HttpClient::Result HttpClient::getFile(const QUrl& url, const QString& path, FileMode mode,
                                       const QByteArray& ifRange) {
    if (m_cancelled)
        return failure(Result::Outcome::Cancelled, kCancelledText);
    FileSink sink(path, mode);
    if (!sink.prepare())
        return failure(Result::Outcome::FileError, sink.errorString());
    return run(url, sink, sink.existingSize(), ifRange);
}

HttpClient::Result HttpClient::run(const QUrl& url, Sink& sink, qint64 rangeStart,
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

    QNetworkReply* reply = m_manager->get(request);
    m_reply = reply;

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(m_readTimeoutMs);
    bool timedOut = false;
    bool sinkFailed = false;
    bool started = false;
    bool rangeMismatch = false;
    qint64 written = 0;

    const auto status = [reply] {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    const auto touch = [&] {
        if (m_readTimeoutMs > 0)
            idle.start();
    };
    const auto drain = [&] {
        if (sinkFailed || rangeMismatch || !isSuccess(status()))
            return;
        if (!started) {
            const bool partial = status() == 206;
            if (partial && rangeStartOf(reply->rawHeader("Content-Range")) != rangeStart) {
                rangeMismatch = true;
                reply->abort();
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

    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        touch();
        drain();
    });
    connect(reply, &QNetworkReply::metaDataChanged, &loop, touch);
    connect(reply, &QNetworkReply::downloadProgress, &loop, touch);
    connect(reply, &QNetworkReply::uploadProgress, &loop, touch);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    touch();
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
    if (m_cancelled) {
        sink.discard();
        result.outcome = Result::Outcome::Cancelled;
        result.error = kCancelledText;
        return result;
    }
    const bool finished = sink.finish();
    if (sinkFailed || !finished) {
        result.outcome = sink.isText() ? Result::Outcome::TooLarge : Result::Outcome::FileError;
        result.error = sink.errorString();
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
