/*
 * Reads the width from the primary screen, unless a replacement is installed that instance()
 * returns instead.
 */
#include "screeninfo.h"

#include <QGuiApplication>
#include <QScreen>

namespace kavrin {

namespace {
class PrimaryScreenInfo : public ScreenInfo {
public:
    int screenWidth() const override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // 0 stands for no primary screen.
        return screen ? screen->geometry().width() : 0;
    }
};

ScreenInfo* g_override = nullptr;
} // namespace

ScreenInfo& ScreenInfo::instance() {
    static PrimaryScreenInfo real;
    return g_override ? *g_override : real;
}

void ScreenInfo::setInstance(ScreenInfo* info) {
    // Not owned: the object must outlive its use here.
    g_override = info;
}

} // namespace kavrin
