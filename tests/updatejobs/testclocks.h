#pragma once

#include "atualiza/jobs/clock.h"
#include "common/filewait.h"

#include <QElapsedTimer>

namespace kavrin::testsupport {

// Time that passes only when the job pauses, so pauses and time-outs cost no waiting.
class FakeClock : public update::Clock {
public:
    qint64 nowMs() const override { return now; }
    void pauseMs(int milliseconds) override { now += milliseconds; }
    qint64 now = 0;
};

// Real time for a job racing a real process: its pauses handle events, as the window's do.
class RealClock : public update::Clock {
public:
    RealClock() { m_started.start(); }
    qint64 nowMs() const override { return m_started.elapsed(); }
    void pauseMs(int milliseconds) override { waitMs(milliseconds); }

private:
    QElapsedTimer m_started;
};

} // namespace kavrin::testsupport
