/*
 * Shows a message in a modal box, or writes it to standard error when no box can be shown; callers
 * reach it through instance(), which a test can redirect.
 */
#include "usermessages.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace kavrin {

namespace {
UserMessages* g_override = nullptr;

// A message box is a widget and needs a QApplication; the cast also fails while no application
// object exists.
bool hasScreenForUser() {
    const QString platform = QGuiApplication::platformName();
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}
} // namespace

UserMessages& UserMessages::instance() {
    static MessageBoxMessages real;
    return g_override ? *g_override : real;
}

void UserMessages::setInstance(UserMessages* messages) {
    g_override = messages;
}

void MessageBoxMessages::show(Icon icon, const QString& caption, const QString& text) {
    if (!hasScreenForUser()) {
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        return;
    }
    // Icon::Error has no test of its own: it takes the last branch.
    QMessageBox box(icon == Icon::Information ? QMessageBox::Information
                    : icon == Icon::Warning   ? QMessageBox::Warning
                    : icon == Icon::Plain     ? QMessageBox::NoIcon
                    : icon == Icon::Question  ? QMessageBox::Question
                                              : QMessageBox::Critical,
                    caption, text, QMessageBox::Ok);
    // exec() runs its own event loop, so show() returns only once the box is closed.
    box.exec();
}

} // namespace kavrin
