#include "quitrequest.h"

#include <QCoreApplication>

namespace kavrin {

void QuitRequest::request() {
    m_requested = true;
    // Ends any event loop that is running now (a modal window's); later ones see the flag.
    if (QCoreApplication::instance())
        QCoreApplication::exit(0);
}

QuitRequest& QuitRequest::instance() {
    static QuitRequest quit;
    return quit;
}

} // namespace kavrin
