#pragma once

#include <QObject>

namespace kavrin {

// While one of these exists, the catalogue's periodic emptying of the clipboard waits: a window
// that lets the user paste into it and copy out of it holds one for as long as it lives.
class ClipboardHold : public QObject {
    Q_OBJECT

public:
    explicit ClipboardHold(QObject* parent = nullptr);
    ~ClipboardHold() override;

    static bool isHeld();
};

} // namespace kavrin
