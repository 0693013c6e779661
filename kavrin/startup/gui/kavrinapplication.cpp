#include "kavrinapplication.h"

#include "common/gui/usermessages.h"

namespace kavrin {

KavrinApplication::KavrinApplication(int& argc, char** argv) : QApplication(argc, argv) {}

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
    UserMessages::instance().error(applicationDisplayName(), error ? QString::fromLocal8Bit(error->what())
                                                                   : QStringLiteral("Unknown error."));
}

} // namespace kavrin
