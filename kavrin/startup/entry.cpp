/*
 * Shows one empty, titled window and returns the event loop's status when it ends.
 */
#include "entry.h"

#include <QApplication>
#include <QWidget>

namespace kavrin {
int RunEntry(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kavrin"));
    window.show();
    return app.exec();
}
} // namespace kavrin
