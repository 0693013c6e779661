// The yardstick for the catalogue's start: a bare Qt Widgets program that shows one 800 x 600
// label, says "ready" on its output once its event loop runs, and quits when its input closes
// (so that its memory can be read while it still shows the label).
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Kavrin"));
    label.resize(800, 600);
    label.show();
    QTimer::singleShot(0, &app, [] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        while (std::fgetc(stdin) != EOF) {
        }
        QCoreApplication::quit();
    });
    return app.exec();
}
