#pragma once

#include "atualiza/core/updatejob.h"
#include "atualiza/jobs/jobhost.h"

#include <QElapsedTimer>

namespace atualiza {

// The jobs' time over the window: a pause keeps the window alive and ends early on Cancel. A
// limit shortens every pause (tests and benchmarks of the real program set it; -1 is none).
class WindowClock : public kavrin::update::Clock {
public:
    WindowClock(atualiza::JobHost& window, int pauseLimitMs);
    qint64 nowMs() const override;
    void pauseMs(int milliseconds) override;

private:
    atualiza::JobHost& m_window;
    int m_pauseLimitMs;
    QElapsedTimer m_started;
};

// What the update jobs need, over the updater's window and its one HTTP client.
class WindowJobHost : public kavrin::update::JobHost {
public:
    WindowJobHost(atualiza::JobHost& window, int pauseLimitMs);

    void setStatus(const QString& text) override;
    QString serverHostName() const override;
    bool fetch(const QString& serverPath, const QString& filePath, bool resume, qint64 maxBytes,
               QString* error) override;
    bool fetchPart(const QString& serverPath, const QString& filePath, PartFetch& part,
                   QString* error) override;
    bool fetchReport(const QString& pathAndQuery, const QString& filePath, QString* error) override;
    void setReadTimeout(int milliseconds) override;
    void showInformation(const QString& text, const QString& title) override;
    void finishProgress() override;
    kavrin::update::Clock& clock() override { return m_clock; }

private:
    // Says on the status line which wait of a request ran out.
    void showTimeout(int outcome);

    atualiza::JobHost& m_window;
    WindowClock m_clock;
};

} // namespace atualiza
