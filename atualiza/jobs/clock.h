#pragma once

#include <QtGlobal>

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

} // namespace kavrin::update
