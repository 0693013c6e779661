#include "kavrinapplication.h"

#include "cataloguestyle.h"
#include "common/gui/usermessages.h"
#include "common/platform.h"

#include <QWidget>

namespace kavrin {

KavrinApplication::KavrinApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setStyle(new CatalogueStyle);
#ifdef Q_OS_WIN
    // A Windows program keeps a hidden main window for as long as it runs, from before any form
    // exists: the updater is handed its handle and posts its quit message there.
    m_applicationWindow = std::make_unique<QWidget>();
    m_applicationWindow->setWindowTitle(QStringLiteral("Kavrin"));
    platform::setApplicationWindow(static_cast<quintptr>(m_applicationWindow->winId()));
#endif
}

KavrinApplication::~KavrinApplication() {
    if (m_applicationWindow)
        platform::setApplicationWindow(0);
}

KavrinApplication* KavrinApplication::instance() {
    return qobject_cast<KavrinApplication*>(QCoreApplication::instance());
}

bool KavrinApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        handle(&error);
    } catch (...) {
        handle(nullptr);
    }
    return false;
}

void KavrinApplication::handle(const std::exception* error) {
    if (m_exceptionHandler) {
        m_exceptionHandler(error);
        return;
    }
    UserMessages::instance().error(applicationDisplayName(), error ? QString::fromUtf8(error->what())
                                                                   : QStringLiteral("Unknown error."));
}

} // namespace kavrin
