#include "clipboardhold.h"

namespace kavrin {

namespace {
int g_holds = 0; // user-interface thread only
} // namespace

ClipboardHold::ClipboardHold(QObject* parent) : QObject(parent) {
    ++g_holds;
}

ClipboardHold::~ClipboardHold() {
    --g_holds;
}

bool ClipboardHold::isHeld() {
    return g_holds > 0;
}

} // namespace kavrin
