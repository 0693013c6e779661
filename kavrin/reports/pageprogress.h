#pragma once

#include <functional>

// How long report work (preparing, saving as PDF, printing) tells how far it is and learns that
// the user wants it stopped. The work calls step() once per page (or, while preparing, per page
// started with the rows done so far); a dialog, the command line or a test listens through
// onStep and may call cancel() at any time, also from within onStep.
namespace kavrin::reports {

class PageProgress {
public:
    // Called with what is done of the total after every step; the place for a dialog to move its
    // bar and let the window repaint.
    std::function<void(int done, int total)> onStep;

    // A new piece of work of `total` steps: nothing done, not cancelled.
    void begin(int total);
    // One more step done (or `done` steps in all); false once the work is to stop.
    bool step();
    bool stepTo(int done);

    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }
    int done() const { return m_done; }
    int total() const { return m_total; }

private:
    int m_done = 0;
    int m_total = 0;
    bool m_cancelled = false;
};

} // namespace kavrin::reports
