/*
 * Turns vertical wheel events into arrow key presses through one event filter on the application
 * object.
 */
#include "wheeltranslation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>

namespace kavrin::reports {

namespace {

class WheelTranslation : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        if (delta == 0) // a sideways wheel is not concerned
            return false;
        // A positive delta means the wheel turned away from the user; held modifiers are passed
        // on.
        QKeyEvent key(QEvent::KeyPress, delta > 0 ? Qt::Key_Up : Qt::Key_Down, wheel->modifiers());
        QCoreApplication::sendEvent(watched, &key);
        // Returning true keeps the wheel event itself from the widget, which would otherwise react
        // twice.
        return true;
    }
};

// The application owns the filter; the QPointer becomes null when it is deleted, so
// isWheelTranslationInstalled stays correct.
QPointer<WheelTranslation>& filter() {
    static QPointer<WheelTranslation> instance;
    return instance;
}

} // namespace

void InstallWheelTranslation() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (filter()) {
        app->removeEventFilter(filter());
        delete filter();
    }
    filter() = new WheelTranslation(app);
    app->installEventFilter(filter());
}

bool isWheelTranslationInstalled() {
    return !filter().isNull();
}

} // namespace kavrin::reports
