// Renders icon pictures into a Windows .ico file with one 32-bit image per size:
//   kavrin_make_ico OUT.ico SMALL.svg LARGE.svg [SIZE ...]
// SMALL.svg, drawn for 16 pixels, gives the images up to 16 pixels, LARGE.svg the others
// (sizes 16 32 48 unless given).
#include "kavrin/assets/fileformats.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

QImage render(const QString& svg, int size) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fputs("usage: kavrin_make_ico OUT.ico SMALL.svg LARGE.svg [SIZE ...]\n", stderr);
        return 2;
    }
    QList<int> sizes;
    for (qsizetype i = 4; i < args.size(); ++i)
        sizes.append(args.at(i).toInt());
    if (sizes.isEmpty())
        sizes = {16, 32, 48};
    QList<QImage> images;
    for (int size : sizes) {
        const QString& svg = size <= 16 ? args.at(2) : args.at(3);
        const QImage image = render(svg, size);
        if (image.isNull()) {
            std::fprintf(stderr, "kavrin_make_ico: cannot render %s\n", qPrintable(svg));
            return 1;
        }
        images.append(image);
    }
    QFile out(args.at(1));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(kavrin::assets::writeIco(images)) < 0) {
        std::fprintf(stderr, "kavrin_make_ico: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
