/*
 * Centres a window on its own screen or else the primary one, and leaves it in place without
 * either.
 */
#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kavrin {

void centreOnScreen(QWidget& window) {
    const QScreen* target = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!target)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(target->availableGeometry().center());
    // move() takes the frame's corner, not the client area's.
    window.move(frame.topLeft());
}

} // namespace kavrin
