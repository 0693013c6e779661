#pragma once

#include <QElapsedTimer>

namespace kavrin::update {

// Time as the jobs see it, so that tests run the pauses and time-outs without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed moment of this run.
    virtual qint64 nowMs() const = 0;
    // A pause that keeps the program responsive.
    virtual void pauseMs(int milliseconds) = 0;
};

// The real clock: pauses handle window and timer events meanwhile.
class SystemClock : public Clock {
public:
    SystemClock();
    qint64 nowMs() const override;
    void pauseMs(int milliseconds) override;

private:
    QElapsedTimer m_started;
};

} // namespace kavrin::update
