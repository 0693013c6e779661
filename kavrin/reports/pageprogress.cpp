/*
 * Counts the steps of long work for a listener and carries a cancel back to the worker.
 */
#include "pageprogress.h"

namespace kavrin::reports {

void PageProgress::begin(int total) {
    m_total = total;
    m_done = 0;
    m_cancelled = false;
    if (onStep)
        onStep(m_done, m_total);
}

bool PageProgress::step() {
    return stepTo(m_done + 1);
}

bool PageProgress::stepTo(int done) {
    if (m_cancelled)
        return false;
    m_done = done;
    if (onStep)
        onStep(m_done, m_total);
    // Read again, as onStep may have cancelled meanwhile.
    return !m_cancelled;
}

} // namespace kavrin::reports
