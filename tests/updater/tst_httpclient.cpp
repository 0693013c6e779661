// The updater's HTTP client against a real nginx: request headers, cookies, answers into a text
// or a file, error statuses, the inactivity time-out, Cancel and resumed downloads.
#include "atualiza/net/httpclient.h"
#include "tests/support/servers/rawservers.h"
#include "tests/support/servers/testservers.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace atualiza;
using namespace kavrin::testsupport;
using Outcome = HttpClient::Result::Outcome;

// Runs HttpClient against one nginx that initTestCase starts for the whole class, and against
// small local servers that stay silent or never stop sending. A test makes its own client, sends
// requests that block while events are still processed, then checks the returned Result, the file
// or text received and, where the headers matter, nginx's request log. The log and the work
// directory are shared between tests, so a test waits for its own log entry and overwrites or
// removes files left under the names it uses. The metatype declared here lets a data table carry a
// FileMode.
Q_DECLARE_METATYPE(atualiza::HttpClient::FileMode)

namespace {

// Makes content in which a lost, repeated or misplaced piece shows up. With i * 7 alone the
// pattern would repeat every 256 bytes; adding i / 256 shifts each block by one, so byte 0 is 0
// and byte 256 is (1792 + 1) & 0xFF = 1. The whole pattern repeats after 65536 bytes.
QByteArray binaryBytes(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

} // namespace

// Qt Test runs the private slots in the order declared here, with initTestCase first and
// cleanupTestCase last. A slot ending in _data fills the table for the test of the same name,
// which then runs once per row.
class TestHttpClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void requestHeaders();
    void cookiesAreKept();
    void textAndFileAnswers();
    void errorStatusWritesNothing_data();
    void errorStatusWritesNothing();
    void serverDown();
    void onlyHttpAddresses();
    void readTimeoutIsInactivity();
    void cancelAbortsAtOnceAndRemovesThePartialFile();
    void resumedDownload();
    void resumeWithAServerThatIgnoresRanges();
    void downloadOntoALinkIsRefused_data();
    void downloadOntoALinkIsRefused();
    void resumeOnlyWhileTheFileIsTheSame_data();
    void resumeOnlyWhileTheFileIsTheSame();
    void everyRequestIsBoundedInTime_data();
    void everyRequestIsBoundedInTime();
    void timeLimitsNeverExceedThirtySeconds();
    void longAnswersAreCutOffAndRefused_data();
    void longAnswersAreCutOffAndRefused();

private:
    QUrl url(const QString& path) const { return QUrl(m_server.url(path)); }
    // Files that nginx serves live under m_root and downloads go under m_work, so a download named
    // binary.bin cannot overwrite the fixture of that name.
    QString fixture(const QString& name) const { return QDir(m_root.path()).filePath(name); }
    QString work(const QString& name) const { return QDir(m_work.path()).filePath(name); }

    QTemporaryDir m_root;
    QTemporaryDir m_work;
    // Declared after the directories, so it is destroyed before them and the files it serves
    // outlive it.
    NginxServer m_server;
};

// Writes the fixtures, then starts nginx with them as its root. A skip in this slot skips the
// whole class, so a machine without nginx reports skipped tests and not failures.
void TestHttpClient::initTestCase() {
    if (!NginxServer::isInstalled())
        QSKIP(qPrintable(NginxServer::missingReason()));
    QVERIFY(m_root.isValid() && m_work.isValid());
    QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("kavrin2009")));
    writeFile(fixture(QStringLiteral("kavrin2009/inf2009.inf")), "30/09/2009\r\n18/06/2014\r\n2.11\r\n");
    // 70000 bytes is the size the resume tests count on: a 30000-byte part leaves 40000 to fetch.
    writeFile(fixture(QStringLiteral("binary.bin")), binaryBytes(70000));
    writeFile(fixture(QStringLiteral("large.bin")), binaryBytes(4 * 1024 * 1024));
    writeFile(fixture(QStringLiteral("big.bin")), binaryBytes(2 * 1024 * 1024));
    // Extra nginx locations, each matching one exact path. /large.bin is slowed to 64 KB/s so that
    // there is time to cancel it. /dribble.bin sends the same file in 4 KB pieces at 40 KB/s, a
    // steady trickle. /noranges.bin serves binary.bin with max_ranges 0, which makes nginx ignore
    // a Range header and answer 200 with the whole file.
    const QString extra =
        QStringLiteral(
            "        location = /cookie { add_header Set-Cookie \"session=abc123; Path=/\"; return 204; }\n"
            "        location = /large.bin { limit_rate 64k; }\n"
            "        location = /moved { return 302 /kavrin2009/inf2009.inf; }\n"
            "        location = /dribble.bin { alias ") +
        fixture(QStringLiteral("large.bin")) +
        QStringLiteral("; output_buffers 1 4k; limit_rate 40k; }\n"
                       "        location = /noranges.bin { alias ") +
        fixture(QStringLiteral("binary.bin")) + QStringLiteral("; max_ranges 0; }\n");
    QVERIFY2(m_server.start({m_root.path(), false, extra}), qPrintable(m_server.error()));
}

void TestHttpClient::cleanupTestCase() {
    m_server.stop();
}

void TestHttpClient::requestHeaders() {
    HttpClient client;
    QByteArray body;
    const HttpClient::Result result = client.getText(url(QStringLiteral("/kavrin2009/inf2009.inf")), &body);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.httpStatus, 200);
    QCOMPARE(body, QByteArray("30/09/2009\r\n18/06/2014\r\n2.11\r\n"));

    // nginx logs a request once it has been handled, which can be after the client already has its
    // answer, so the log is polled.
    QTRY_VERIFY_WITH_TIMEOUT(!m_server.requests().isEmpty(), 10000);
    const LoggedRequest request = m_server.requests().constLast();
    QCOMPARE(request.method, QStringLiteral("GET"));
    QCOMPARE(request.uri, QStringLiteral("/kavrin2009/inf2009.inf"));
    QCOMPARE(request.protocol, QStringLiteral("HTTP/1.1"));
    QCOMPARE(request.header(QStringLiteral("User-Agent")),
             QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    QCOMPARE(request.header(QStringLiteral("Accept")), QStringLiteral("text/html, */*"));
    QCOMPARE(request.header(QStringLiteral("Content-Type")), QStringLiteral("text/html"));
    // A GET has no body here, so no length is sent although a Content-Type is.
    QCOMPARE(request.header(QStringLiteral("Content-Length")), QString());
    // With identity the server is asked not to compress, so byte counts and range offsets refer to
    // the file itself.
    QCOMPARE(request.header(QStringLiteral("Accept-Encoding")), QStringLiteral("identity"));
    QCOMPARE(request.header(QStringLiteral("Host")),
             QStringLiteral("127.0.0.1:") + QString::number(m_server.port()));
    QCOMPARE(request.header(QStringLiteral("Authorization")), QString());
}

void TestHttpClient::cookiesAreKept() {
    // Both requests must go through this one client: the cookie set by the first answer is
    // expected in the second request, even though one call fetches a text and the other a file.
    HttpClient client;
    QVERIFY(client.getText(url(QStringLiteral("/cookie")), nullptr).ok());
    QVERIFY(
        client.getFile(url(QStringLiteral("/kavrin2009/inf2009.inf")), work(QStringLiteral("c.inf"))).ok());
    // The previous test asked for the same address, so the address alone could match its old
    // entry. Asking for two entries as well rules that out: with the log at one old entry plus
    // /cookie, the last address is still the wrong one and the wait goes on.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().size() >= 2 && m_server.requests().constLast().uri ==
                                                                    QLatin1String("/kavrin2009/inf2009.inf"),
                             10000);
    QCOMPARE(m_server.requests().constLast().header(QStringLiteral("Cookie")),
             QStringLiteral("session=abc123"));
}

void TestHttpClient::textAndFileAnswers() {
    HttpClient client;
    const QString path = work(QStringLiteral("binary.bin"));
    // Existing content shows that a plain download replaces the file and does not append to it or
    // write over its start.
    writeFile(path, "old content that must go");
    const HttpClient::Result result = client.getFile(url(QStringLiteral("/binary.bin")), path);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.bytesWritten, 70000);
    QCOMPARE(readAll(path), binaryBytes(70000));
    QByteArray body;
    QVERIFY(client.getText(url(QStringLiteral("/binary.bin")), &body).ok());
    QCOMPARE(body, binaryBytes(70000));
    // A text answer cannot fill the memory.
    const HttpClient::Result tooLong = client.getText(url(QStringLiteral("/big.bin")), &body);
    // No bound is passed, so this is the default one for texts, which must lie below 2 MB. The
    // default for files lets the same answer through a few lines down.
    QCOMPARE(tooLong.outcome, Outcome::TooLarge);
    // The body still held the 70000 bytes of the call before, so being empty means that it was
    // cleared.
    QVERIFY(body.isEmpty());
    QVERIFY(client.getFile(url(QStringLiteral("/big.bin")), path).ok());
    QCOMPARE(QFileInfo(path).size(), 2 * 1024 * 1024);
}

void TestHttpClient::errorStatusWritesNothing_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("404") << QStringLiteral("/kavrin2009/missing.inf") << 404
                         << QStringLiteral("HTTP/1.1 404 Not Found");
    // A redirect is not followed: the file it names would be fetched from wherever it points.
    QTest::newRow("302 to a file that exists")
        << QStringLiteral("/moved") << 302 << QStringLiteral("HTTP/1.1 302 Moved Temporarily");
}

void TestHttpClient::errorStatusWritesNothing() {
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, error);
    HttpClient client;
    const QString file = work(QStringLiteral("answer.inf"));
    writeFile(file, "stale");
    const HttpClient::Result result = client.getFile(url(path), file);
    QCOMPARE(result.outcome, Outcome::HttpStatus);
    QCOMPARE(result.httpStatus, status);
    QCOMPARE(result.error, error);
    // A caller can read the outcome or have the same Result raise it as an exception; a bad status
    // is raised as HttpError.
    QVERIFY_THROWS_EXCEPTION(HttpError, result.throwIfFailed());
    // The file was created (emptied) before the request, and the answer's page is not in it.
    QVERIFY(QFile::exists(file));
    QCOMPARE(readAll(file), QByteArray());

    // Starting with some text tells a cleared body from one that was left alone.
    QByteArray body = "untouched";
    const HttpClient::Result text = client.getText(url(path), &body);
    QCOMPARE(text.outcome, Outcome::HttpStatus);
    QCOMPARE(text.httpStatus, status);
    QVERIFY(body.isEmpty());
}

void TestHttpClient::serverDown() {
    HttpClient client;
    // A port with no listener refuses the connection at once, which gives a network error and not
    // a time-out. With no answer received, the status stays 0.
    const quint16 port = freeLocalPort();
    QByteArray body;
    const HttpClient::Result result =
        client.getText(QUrl(QStringLiteral("http://127.0.0.1:%1/kavrin2009/inf2009.inf").arg(port)), &body);
    QCOMPARE(result.outcome, Outcome::NetworkError);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(result.httpStatus, 0);
}

void TestHttpClient::onlyHttpAddresses() {
    HttpClient client;
    const QString secret = work(QStringLiteral("secret.txt"));
    // The file exists and can be read, so the refusal below comes from the file: scheme and not
    // from a missing file.
    writeFile(secret, "not for the network client");
    QByteArray body;
    const HttpClient::Result result = client.getText(QUrl::fromLocalFile(secret), &body);
    QCOMPARE(result.outcome, Outcome::NetworkError);
    QVERIFY(body.isEmpty());
}

void TestHttpClient::readTimeoutIsInactivity() {
    // A server that accepts and never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> accepted;
    // getText blocks this function but keeps the event loop running, which is how this handler
    // gets to accept the connection meanwhile.
    connect(&silent, &QTcpServer::newConnection, this,
            [&] { accepted.append(silent.nextPendingConnection()); });

    HttpClient client;
    QCOMPARE(client.readTimeout(), 0);
    client.setReadTimeout(400);
    QElapsedTimer timer;
    timer.start();
    const HttpClient::Result result =
        client.getText(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(silent.serverPort())), nullptr);
    QCOMPARE(result.outcome, Outcome::TimedOut);
    // 50 ms below the time-out, to allow for timers that fire slightly early.
    QVERIFY(timer.elapsed() >= 350);

    // A slow answer that keeps coming takes longer than the time-out as a whole and goes on:
    // 100 KB at 40 KB/s in 4 KB pieces is about 2.5 s of transfer, beyond a 1 s time-out.
    client.setReadTimeout(1000);
    const QString path = work(QStringLiteral("dribble.bin"));
    int received = 0;
    // The signal carries the running total and not the size of the latest piece. Cancelling at
    // 100000 bytes ends the test long before the 4 MB file is through.
    connect(&client, &HttpClient::received, this, [&](qint64 bytes) {
        received = int(bytes);
        if (bytes >= 100000)
            client.cancel();
    });
    // At 40 KB/s a 4 KB piece arrives about every 0.1 s, well inside the 1 s limit, so each
    // arrival has to restart the wait. A limit on the whole transfer would end this with TimedOut.
    timer.restart();
    const HttpClient::Result slow = client.getFile(url(QStringLiteral("/dribble.bin")), path);
    QCOMPARE(slow.outcome, Outcome::Cancelled); // cancelled by the test after 100 KB, not timed out
    QVERIFY(received >= 100000);
    QVERIFY(timer.elapsed() > 1000);
}

void TestHttpClient::cancelAbortsAtOnceAndRemovesThePartialFile() {
    HttpClient client;
    const QString path = work(QStringLiteral("large.bin"));
    qint64 received = 0;
    connect(&client, &HttpClient::received, this, [&](qint64 bytes) { received = bytes; });
    // The window's timers keep running while the request waits; Cancel comes from one of them.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
        ++ticks;
        // Waiting for some bytes makes sure that a partial file exists to be removed. Five ticks
        // of 50 ms also show that timers fire while getFile is blocking.
        if (received > 0 && ticks >= 5)
            client.cancel();
    });
    ticker.start(50);
    QElapsedTimer timer;
    timer.start();
    const HttpClient::Result result = client.getFile(url(QStringLiteral("/large.bin")), path);
    ticker.stop();
    QCOMPARE(result.outcome, Outcome::Cancelled);
    QVERIFY(ticks >= 5);
    QVERIFY(received > 0);
    // Less than the full size means that the transfer was cut short and had not simply finished
    // before the cancel.
    QVERIFY(received < 4 * 1024 * 1024);
    // 4 MB at 64 KB/s would take a minute.
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
    // Unlike an error status, which leaves an emptied file behind, a cancel removes the file.
    QVERIFY(!QFile::exists(path));
    QVERIFY(!client.isBusy());
    // The updater is ending: later requests fail at once.
    QCOMPARE(client.getText(url(QStringLiteral("/kavrin2009/inf2009.inf")), nullptr).outcome,
             Outcome::Cancelled);
}

void TestHttpClient::resumedDownload() {
    HttpClient client;
    const QString path = work(QStringLiteral("resumed.bin"));
    const QByteArray whole = binaryBytes(70000);
    // The part is a true prefix of the served file, so the finished file can be compared with the
    // whole.
    writeFile(path, whole.left(30000));
    const HttpClient::Result result =
        client.getFile(url(QStringLiteral("/binary.bin")), path, HttpClient::FileMode::Resume);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.httpStatus, 206);
    // Counts what this request added, 70000 - 30000, and not the size of the finished file.
    QCOMPARE(result.bytesWritten, 40000);
    QCOMPARE(readAll(path), whole);
    // The first missing byte has index 30000, equal to the size of the part, and the open end asks
    // for everything from there on.
    QTRY_VERIFY_WITH_TIMEOUT(!m_server.requests().isEmpty() &&
                                 m_server.requests().constLast().header(QStringLiteral("Range")) ==
                                     QLatin1String("bytes=30000-"),
                             10000);
}

void TestHttpClient::resumeWithAServerThatIgnoresRanges() {
    HttpClient client;
    const QString path = work(QStringLiteral("noranges.bin"));
    writeFile(path, binaryBytes(70000).left(30000));
    const HttpClient::Result result =
        client.getFile(url(QStringLiteral("/noranges.bin")), path, HttpClient::FileMode::Resume);
    QVERIFY2(result.ok(), qPrintable(result.error));
    // A 200 carries the file from its first byte, so the part on disk has to be dropped. Appending
    // would give 30000 + 70000 = 100000 bytes.
    QCOMPARE(result.httpStatus, 200);
    QCOMPARE(readAll(path), binaryBytes(70000));
}

// A link under the download's name (a planted "kavrin.exet.part") is refused before the request:
// the bytes never land where it points.
void TestHttpClient::downloadOntoALinkIsRefused_data() {
    QTest::addColumn<HttpClient::FileMode>("mode");
    QTest::addColumn<bool>("dangling");
    QTest::newRow("new download, link to a file elsewhere") << HttpClient::FileMode::Truncate << false;
    QTest::newRow("resumed download, link to a file elsewhere") << HttpClient::FileMode::Resume << false;
    // Existence checks follow links, so a dangling link looks like a free name, yet opening it for
    // writing would create the file it points to.
    QTest::newRow("new download, dangling link") << HttpClient::FileMode::Truncate << true;
}
void TestHttpClient::downloadOntoALinkIsRefused() {
    QFETCH(HttpClient::FileMode, mode);
    QFETCH(bool, dangling);
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("outside"));
    if (!dangling)
        writeFile(outside, "not yours");
    const QString path = work(QStringLiteral("kavrin.exet.part"));
    // Creating a link fails if the name is taken, for instance by what an earlier run of this test
    // left there.
    QFile::remove(path);
    QVERIFY(QFile::link(outside, path));
    HttpClient client;
    const HttpClient::Result result = client.getFile(url(QStringLiteral("/binary.bin")), path, mode);
    QCOMPARE(result.outcome, Outcome::FileError);
    QVERIFY2(result.error.contains(QStringLiteral("link")), qPrintable(result.error));
    // The refusal alone is not enough: the target must also be unchanged or, for the dangling
    // link, still not exist.
    if (dangling)
        QVERIFY(!QFileInfo::exists(outside));
    else
        QCOMPARE(readAll(outside), QByteArray("not yours"));
    QFile::remove(path);
}

void TestHttpClient::resumeOnlyWhileTheFileIsTheSame_data() {
    QTest::addColumn<bool>("sameFile");
    QTest::addColumn<int>("status");
    QTest::newRow("same file: the rest") << true << 206;
    QTest::newRow("changed file: all of it") << false << 200;
}

void TestHttpClient::resumeOnlyWhileTheFileIsTheSame() {
    QFETCH(bool, sameFile);
    QFETCH(int, status);
    HttpClient client;
    const QString path = work(QStringLiteral("ifrange.bin"));
    // A full download first, to learn the validator that the server currently gives for this file.
    const HttpClient::Result first = client.getFile(url(QStringLiteral("/binary.bin")), path);
    QVERIFY2(first.ok(), qPrintable(first.error));
    // A strong validator, as If-Range needs.
    QVERIFY(!first.validator.isEmpty() && !first.validator.startsWith("W/"));
    const QByteArray whole = binaryBytes(70000);
    // A part of the file as it was before the server's copy changed.
    writeFile(path, sameFile ? whole.left(30000) : QByteArray(30000, 'x'));
    const HttpClient::Result result = client.getFile(
        url(QStringLiteral("/binary.bin")), path, HttpClient::FileMode::Resume, HttpClient::kMaxFileBytes,
        sameFile ? first.validator : QByteArray("\"an-older-file\""));
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.httpStatus, status);
    QCOMPARE(readAll(path), whole);
    // The validator comes back with a 206 as well as with a 200, so a later resume can use it
    // again.
    QCOMPARE(result.validator, first.validator);
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_server.requests().isEmpty() &&
            !m_server.requests().constLast().header(QStringLiteral("if-range")).isEmpty(),
        10000);
}

void TestHttpClient::everyRequestIsBoundedInTime_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("readTimeout"); // the client's own; 0 is none
    QTest::addColumn<int>("outcome");
    // Accepted, then not a byte: the request went out, the answer never came.
    QTest::newRow("no answer, no read time-out of its own") << "http" << 0 << int(Outcome::TimedOut);
    // 60000 is far above the 400 ms limit set in the test, so this row passes quickly if the
    // shorter of the two applies.
    QTest::newRow("no answer, a longer read time-out of its own")
        << "http" << 60000 << int(Outcome::TimedOut);
    // Accepted, but the TLS handshake never answered: the connection was never made.
    QTest::newRow("no handshake") << "https" << 0 << int(Outcome::ConnectTimedOut);
}

void TestHttpClient::everyRequestIsBoundedInTime() {
    QFETCH(QString, scheme);
    QFETCH(int, readTimeout);
    QFETCH(int, outcome);
    SilentServer silent;
    QVERIFY(silent.isListening());
    HttpClient client;
    client.setReadTimeout(readTimeout);
    // The connection limit comes first, then the inactivity limit. Both are 400 ms to keep the
    // rows short; the outcome, not the duration, tells which one ran out.
    client.setTimeLimits({400, 400});
    QElapsedTimer timer;
    timer.start();
    const QString path = work(QStringLiteral("silent.inf"));
    const HttpClient::Result result =
        client.getFile(QUrl(silent.url(QStringLiteral("/kavrin2009/inf2009.inf"), scheme)), path);
    QCOMPARE(int(result.outcome), outcome);
    QVERIFY2(!result.error.isEmpty(), "the error says what timed out");
    QVERIFY(timer.elapsed() >= 350);
    // One connection in total: a time-out is not followed by another attempt.
    QCOMPARE(silent.accepted(), 1);
    // The file is created before the request, and a time-out leaves it there, empty.
    QCOMPARE(readAll(path), QByteArray());
    QVERIFY(!client.isBusy());
}

// The effective limit is the smaller of the read time-out and the inactivity limit, where a read
// time-out of 0 does not count. With the limit at 30000, 0 gives 30000, 20000 gives 20000 and
// 90000 gives 30000.
void TestHttpClient::timeLimitsNeverExceedThirtySeconds() {
    HttpClient client;
    QCOMPARE(client.timeLimits().connectMs, 30000);
    QCOMPARE(client.timeLimits().inactivityMs, 30000);
    // The Part's "no read time-out" before a large download still has the inactivity bound.
    QCOMPARE(client.effectiveInactivityMs(), 30000);
    client.setReadTimeout(20000);
    QCOMPARE(client.effectiveInactivityMs(), 20000);
    client.setReadTimeout(90000);
    QCOMPARE(client.effectiveInactivityMs(), 30000);
    // Values out of range are pulled in, not refused: 600000 becomes 30000 and 0 becomes 1. Here 0
    // does not mean "no limit", so the bound cannot be switched off this way.
    client.setTimeLimits({600000, 0});
    QCOMPARE(client.timeLimits().connectMs, 30000);
    QCOMPARE(client.timeLimits().inactivityMs, 1);
}

void TestHttpClient::longAnswersAreCutOffAndRefused_data() {
    QTest::addColumn<QString>("server"); // "endless", or a path of nginx
    QTest::addColumn<bool>("intoFile");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<QByteArray>("part"); // what the file holds before a resumed request
    QTest::addColumn<int>("outcome");
    QTest::newRow("endless text") << "endless" << false << qint64(64 * 1024) << QByteArray()
                                  << int(Outcome::TooLarge);
    QTest::newRow("endless file") << "endless" << true << qint64(64 * 1024) << QByteArray()
                                  << int(Outcome::TooLarge);
    // The server announces 2 MB against a bound of 1 MB, so the answer is already known to be too
    // long from its headers.
    QTest::newRow("announced length beyond the bound")
        << "/big.bin" << true << qint64(1024 * 1024) << QByteArray() << int(Outcome::TooLarge);
    // The part is ten bytes short of the bound, and the bytes already on disk count towards it, so
    // the rest of a 2 MB file cannot fit.
    QTest::newRow("resumed part beyond the bound")
        << "/big.bin" << true << qint64(1024 * 1024) << QByteArray(1024 * 1024 - 10, 'p')
        << int(Outcome::TooLarge);
    // The bound is inclusive: 70000 bytes are accepted with a maximum of 70000.
    QTest::newRow("exactly the bound")
        << "/binary.bin" << true << qint64(70000) << QByteArray() << int(Outcome::Ok);
    // The part is one byte longer than both the served file and the bound, so there is nothing to
    // resume. The client is expected to fetch the whole file again and succeed.
    QTest::newRow("a part longer than the whole is dropped")
        << "/binary.bin" << true << qint64(70000) << QByteArray(70001, 'p') << int(Outcome::Ok);
}

void TestHttpClient::longAnswersAreCutOffAndRefused() {
    QFETCH(QString, server);
    QFETCH(bool, intoFile);
    QFETCH(qint64, maxBytes);
    QFETCH(QByteArray, part);
    QFETCH(int, outcome);
    EndlessServer endless;
    QVERIFY(endless.isListening());
    const QUrl address = server == QLatin1String("endless")
                             ? QUrl(endless.url(QStringLiteral("/kavrin2009/inf2009.inf")))
                             : url(server);
    HttpClient client;
    const QString path = work(QStringLiteral("bounded.bin"));
    // The rows share one file name. A file left by the row before would upset the check that
    // nothing is kept, and a row without a part has to start with no file.
    QFile::remove(path);
    if (!part.isEmpty())
        writeFile(path, part);
    QByteArray body = "untouched";
    const HttpClient::Result result =
        intoFile
            ? client.getFile(address, path,
                             part.isEmpty() ? HttpClient::FileMode::Truncate : HttpClient::FileMode::Resume,
                             maxBytes)
            : client.getText(address, &body, maxBytes);
    QCOMPARE(int(result.outcome), outcome);
    if (outcome == int(Outcome::TooLarge)) {
        // The error has to name the bound in bytes, so that a message shows which limit was hit.
        QVERIFY2(result.error.contains(QString::number(maxBytes)), qPrintable(result.error));
        // Nothing of a refused answer is kept, and it was cut off soon after the bound.
        QVERIFY(!QFileInfo::exists(path));
        // The server counts what it has sent, including data still in socket buffers that the
        // client did not read, hence the wide margin: 64 * 65536 bytes is 4 MB.
        if (server == QLatin1String("endless"))
            QVERIFY2(endless.bytesSent() < 64 * maxBytes, qPrintable(QString::number(endless.bytesSent())));
    } else {
        QCOMPARE(readAll(path), binaryBytes(70000));
    }
    // The one text row ends in a refusal, so the body is expected to be empty. A text row that
    // succeeds would need a different check here.
    if (!intoFile)
        QVERIFY(body.isEmpty());
}

// No widgets are used, so a QCoreApplication is enough to provide the event loop that the requests
// and timers need.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
