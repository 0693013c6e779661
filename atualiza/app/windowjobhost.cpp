/*
 * Adapts the updater's window to the interfaces the update jobs work with. WindowClock supplies
 * elapsed time and pauses, and WindowJobHost passes status texts, messages and requests on to the
 * window, its server settings and its HTTP client. The three fetch methods follow one path: build
 * the address, make the request, let showTimeout put a timeout on the status line, then hand back
 * success or an error text. Both classes keep a reference to the window, which must outlive them.
 */
#include "windowjobhost.h"

#include "atualiza/net/httpclient.h"
#include "atualiza/net/timeoutstatus.h"
#include "common/gui/usermessages.h"
#include "common/safefile.h"

#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>

namespace atualiza {

WindowClock::WindowClock(atualiza::JobHost& window, int pauseLimitMs)
    : m_window(window)
    , m_pauseLimitMs(pauseLimitMs) {
    // nowMs() counts from this moment, so its values compare only with others of the same clock.
    m_started.start();
}

qint64 WindowClock::nowMs() const {
    return m_started.elapsed();
}

void WindowClock::pauseMs(int milliseconds) {
    // The limit can shorten a pause but never lengthen it: with a limit of 50, a pause of 2000
    // becomes 50 and one of 20 stays 20. A negative limit leaves the duration as asked.
    const int duration = m_pauseLimitMs >= 0 ? std::min(milliseconds, m_pauseLimitMs) : milliseconds;
    m_window.pause(std::chrono::milliseconds(duration));
}

WindowJobHost::WindowJobHost(atualiza::JobHost& window, int pauseLimitMs)
    : m_window(window)
    , m_clock(window, pauseLimitMs) {}

void WindowJobHost::setStatus(const QString& text) {
    m_window.setStatus(text);
    // Without a screen (a headless run) the job's progress is seen on the error output, as the
    // message boxes are.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        std::fprintf(stderr, "Status: %s\n", text.toLocal8Bit().constData());
}

QString WindowJobHost::serverHostName() const {
    return m_window.servers().serverHost();
}

bool WindowJobHost::fetch(const QString& serverPath, const QString& filePath, bool resume, qint64 maxBytes,
                          QString* error) {
    const HttpClient::Result result = m_window.http().getFile(
        m_window.servers().serverUrl(serverPath), filePath,
        resume ? HttpClient::FileMode::Resume : HttpClient::FileMode::Truncate, maxBytes);
    showTimeout(int(result.outcome));
    // The error text is optional and is written on failure only; after a success the caller's
    // string keeps its old content.
    if (!result.ok() && error)
        *error = result.error;
    return result.ok();
}

bool WindowJobHost::fetchPart(const QString& serverPath, const QString& filePath, PartFetch& part,
                              QString* error) {
    QMetaObject::Connection started;
    // The signal is connected only when the caller wants to hear of the answer's start. The lambda
    // holds a reference to the caller's part, so the connection must not outlast this call.
    if (part.started)
        started = QObject::connect(
            &m_window.http(), &HttpClient::answerStarted,
            [&part](int status, const QByteArray& validator) { part.started(status, validator); });
    const HttpClient::Result result = m_window.http().getFile(
        m_window.servers().serverUrl(serverPath), filePath,
        part.ifRange.isEmpty() ? HttpClient::FileMode::Truncate : HttpClient::FileMode::Resume, part.maxBytes,
        part.ifRange);
    // Ends the hold on part before returning; otherwise a later request would call into an object
    // that may be gone. Without a callback the connection is empty and this does nothing.
    QObject::disconnect(started);
    showTimeout(int(result.outcome));
    // Filled in on failure as well, so the caller can tell an oversized answer or an HTTP status
    // from other errors.
    part.validator = result.validator;
    part.httpStatus = result.httpStatus;
    part.tooLarge = result.outcome == HttpClient::Result::Outcome::TooLarge;
    if (!result.ok() && error)
        *error = result.error;
    return result.ok();
}

void WindowJobHost::showTimeout(int outcome) {
    const QString text = timedOutStatus(HttpClient::Result::Outcome(outcome), m_window.settings());
    // An empty text means there is no timeout to report, and the status line keeps what it shows.
    if (!text.isEmpty())
        setStatus(text);
}

bool WindowJobHost::fetchReport(const QString& pathAndQuery, const QString& filePath, QString* error) {
    // The answer is a short text (the client bounds it) that nothing reads; it is kept as it came.
    QByteArray body;
    const HttpClient::Result result =
        m_window.http().getText(m_window.servers().reportUrl(pathAndQuery), &body);
    showTimeout(int(result.outcome));
    // A failed request returns before the write, so a report file from an earlier run is left as
    // it was.
    if (!result.ok()) {
        if (error)
            *error = result.error;
        return false;
    }
    // Renamed into place: a link under the name is replaced, never written through.
    const kavrin::FileResult written = kavrin::writeFileAtomically(filePath, body);
    if (!written.ok) {
        if (error)
            *error = written.error;
        return false;
    }
    return true;
}

void WindowJobHost::setReadTimeout(int milliseconds) {
    m_window.http().setReadTimeout(milliseconds);
}

void WindowJobHost::showInformation(const QString& text, const QString& title) {
    kavrin::UserMessages::instance().information(title, text);
}

void WindowJobHost::finishProgress() {
    m_window.finishProgress();
}

} // namespace atualiza
