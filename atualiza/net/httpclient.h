#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkCookieJar;
class QNetworkReply;

namespace atualiza {

// A failed request, for code that lets failures end a job (the message is the one the error box
// shows).
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The updater's one HTTP/1.1 client. It sends the same request headers on every request (user
// agent, accept and content type below; no content length; the body uncompressed), keeps the
// cookies servers set, and goes through a proxy with basic authentication when one is set.
//
// A request waits in a local event loop: the window repaints, timers run and buttons work while
// it waits, and cancel() (the Cancel button) drops the connection at once. One request at a time.
class HttpClient : public QObject {
    Q_OBJECT

public:
    static inline const QByteArray kUserAgent = QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)");
    static inline const QByteArray kAccept = QByteArrayLiteral("text/html, */*");
    static inline const QByteArray kContentType = QByteArrayLiteral("text/html");
    // Bodies arrive as the server stores them, so files compare byte for byte and a download can
    // be resumed by range.
    static inline const QByteArray kAcceptEncoding = QByteArrayLiteral("identity");

    struct Proxy {
        QString host;
        int port = 0;
        QString user;
        QString password; // in memory only: never written or logged
        bool isSet() const { return !host.isEmpty() && port != 0; }
    };

    struct Result {
        // TimedOut: the answer stopped coming (none arrived, or no byte for the inactivity time);
        // ConnectTimedOut: the connection (through the proxy and TLS) was not made in time.
        enum class Outcome {
            Ok,
            NetworkError,
            HttpStatus,
            TimedOut,
            ConnectTimedOut,
            Cancelled,
            FileError,
            TooLarge
        };
        Outcome outcome = Outcome::NetworkError;
        int httpStatus = 0;      // the server's status code, 0 when none arrived
        QString error;           // empty on success
        qint64 bytesWritten = 0; // body bytes written (into the file: by this request)
        // What identifies the version of the file served: its strong ETag, else its
        // Last-Modified; empty when the answer gives neither.
        QByteArray validator;
        // Through a proxy: the proxy itself failed (not found, not reached, closed, wants
        // authentication), as opposed to the server behind it.
        bool proxyFailed = false;
        bool ok() const { return outcome == Outcome::Ok; }
        // Throws HttpError with the error text unless the request succeeded.
        void throwIfFailed() const;
    };

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // The read time-out: the request fails when no byte arrives for this long. 0 = none of its
    // own (the start value); the inactivity limit below bounds every request all the same.
    void setReadTimeout(int milliseconds) { m_readTimeoutMs = milliseconds < 0 ? 0 : milliseconds; }
    int readTimeout() const { return m_readTimeoutMs; }

    // Every request is bounded in time: making the connection (up to the request being sent,
    // through the proxy and the TLS handshake included) and waiting for the answer's next bytes.
    // Neither is ever longer than kMaxTimeLimitMs; shorter ones are for tests.
    static constexpr int kMaxTimeLimitMs = 30000;
    struct TimeLimits {
        int connectMs = kMaxTimeLimitMs;
        int inactivityMs = kMaxTimeLimitMs;
    };
    void setTimeLimits(const TimeLimits& limits);
    // ATUALIZA_MAX_TIMEOUT_MS=N shortens both to N ms (tests of the real program); the full
    // limits when unset or malformed.
    static TimeLimits timeLimitsFromEnvironment();
    const TimeLimits& timeLimits() const { return m_limits; }
    // The inactivity time-out a request gets: the read time-out within the limit.
    int effectiveInactivityMs() const;

    // The authorities https:// servers are checked against: the system's, plus those of a PEM
    // file (a maker's own server). A certificate error always fails the request; none is ever
    // ignored. False, with the reason, when the file cannot be read or holds no certificate;
    // the system's authorities stay in use then.
    bool addCaCertificates(const QString& pemFile, QString* error);

    // None at start. A proxy whose port lies outside 1..65535 makes every request fail. An
    // https:// request goes through it in a tunnel (CONNECT), an http:// one as a plain request.
    void setProxy(const Proxy& proxy);
    void clearProxy() { setProxy({}); }
    const Proxy& proxy() const { return m_proxy; }

    // No answer is stored beyond the size the caller gives: a longer one is cut off and refused
    // (TooLarge), and nothing of it is kept.
    //
    // The body of a successful answer (status 2xx) as bytes, at most `maxBytes` (texts are short:
    // a larger answer is some other page, and memory is not the server's to fill).
    static constexpr qint64 kMaxTextBytes = 1024 * 1024;
    // Where the caller knows no size of its own.
    static constexpr qint64 kMaxFileBytes = qint64(1024) * 1024 * 1024;
    Result getText(const QUrl& url, QByteArray* body, qint64 maxBytes = kMaxTextBytes);

    // The body of a successful answer into a file. Truncate: the file is created or emptied
    // before the request, as the caller would create it. Resume: what the file holds stays and
    // only the rest is asked for (a range request); a server that answers with the whole body
    // replaces the file's content. An error status writes nothing into the file; a request cut
    // off leaves the bytes that arrived; a cancelled request removes the file. The whole file (a
    // resumed part included) never grows beyond `maxBytes`: a longer answer removes it. With
    // `ifRange` (a validator of an earlier answer) a resumed request carries If-Range, so a server
    // whose file has changed sends it whole instead of splicing its rest onto the old bytes.
    enum class FileMode { Truncate, Resume };
    Result getFile(const QUrl& url, const QString& path, FileMode mode = FileMode::Truncate,
                   qint64 maxBytes = kMaxFileBytes, const QByteArray& ifRange = {});

    // Drops the open connection at once (the request in flight fails as cancelled) and makes
    // every later request fail the same way: the updater is ending.
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    bool isBusy() const { return !m_reply.isNull(); }

    QNetworkCookieJar* cookieJar() const;

    // Where a body goes (a text or a file); internal.
    class Sink;

signals:
    // Bytes of the body received so far by the request in flight (total -1 when unknown).
    void received(qint64 bytes, qint64 total);
    // A successful answer's body begins (status 200 or 206), with the answer's validator: a
    // caller can record what the bytes it is about to receive belong to before they arrive.
    void answerStarted(int httpStatus, const QByteArray& validator);

private:
    Result run(const QUrl& url, Sink& sink, qint64 rangeStart, qint64 maxBytes,
               const QByteArray& ifRange = {});

    QNetworkAccessManager* m_manager;
    QList<QSslCertificate> m_extraAuthorities;
    Proxy m_proxy;
    int m_readTimeoutMs = 0;
    TimeLimits m_limits;
    bool m_cancelled = false;
    QPointer<QNetworkReply> m_reply;
};

} // namespace atualiza
