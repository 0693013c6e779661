#pragma once

namespace kavrin {

// The program's way of ending a run. Requesting it does not stop the caller: steps that do not
// wait for the user still run, and every modal window closes at once instead of waiting. The
// process ends when the entry returns.
class QuitRequest {
public:
    void request();
    bool isRequested() const { return m_requested; }

    static QuitRequest& instance();

private:
    bool m_requested = false;
};

} // namespace kavrin
