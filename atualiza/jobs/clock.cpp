/*
 * Counts milliseconds from the clock's own construction, so readings compare only within one
 * instance.
 */
#include "clock.h"

#include "common/filewait.h"

namespace kavrin::update {

SystemClock::SystemClock() {
    m_started.start();
}

qint64 SystemClock::nowMs() const {
    return m_started.elapsed();
}

void SystemClock::pauseMs(int milliseconds) {
    waitMs(milliseconds);
}

} // namespace kavrin::update
