#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kavrin Update"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kavrin Update"));
    window.show();
    return app.exec();
}
