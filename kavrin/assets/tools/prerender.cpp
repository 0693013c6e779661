// Draws pictures of the catalogue's start ahead of time, so that the program only copies them:
//   kavrin_prerender OUT_DIR SVG_DIR FONT_DIR PICTURE...
// PICTURE is RELATIVE.svg:WIDTHxHEIGHT:white|clear[:SOURCE.svg], RELATIVE its resource name below
// ":/kavrin/" (see svgdrawing.h), SOURCE its file below SVG_DIR when it is not RELATIVE. Each picture is
// written below OUT_DIR under its prerendered name; the fonts of FONT_DIR (*.ttf) are registered first, as
// the program registers the same faces before it draws.
#include "kavrin/assets/svgdrawing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>

namespace {

bool writePicture(const QString& outDir, const QString& svgDir, const QString& spec) {
    const QStringList parts = spec.split(QLatin1Char(':'));
    const QStringList size = parts.value(1).split(QLatin1Char('x'));
    bool wide = false;
    bool high = false;
    const QSize pixels(size.value(0).toInt(&wide), size.value(1).toInt(&high));
    if ((parts.size() != 3 && parts.size() != 4) || size.size() != 2 || !wide || !high || pixels.isEmpty() ||
        (parts.at(2) != QLatin1String("white") && parts.at(2) != QLatin1String("clear"))) {
        std::fprintf(stderr, "kavrin_prerender: bad picture %s (RELATIVE.svg:WxH:white|clear[:SOURCE.svg])\n",
                     qPrintable(spec));
        return false;
    }
    using kavrin::assets::PictureFit;
    const PictureFit fit =
        parts.at(2) == QLatin1String("white") ? PictureFit::StretchOnWhite : PictureFit::CentreTransparent;
    const QString svg = QDir(svgDir).filePath(parts.value(3, parts.at(0)));
    if (!QFileInfo::exists(svg)) {
        std::fprintf(stderr, "kavrin_prerender: no picture %s\n", qPrintable(svg));
        return false;
    }
    const QImage image =
        kavrin::assets::drawSvg(svg, pixels, fit).convertToFormat(kavrin::assets::prerenderedFormat(fit));
    const QString out = QDir(outDir).filePath(kavrin::assets::prerenderedName(parts.at(0), pixels, fit));
    QDir().mkpath(QFileInfo(out).path());
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) !=
            image.sizeInBytes()) {
        std::fprintf(stderr, "kavrin_prerender: cannot write %s\n", qPrintable(out));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5) {
        std::fputs("usage: kavrin_prerender OUT_DIR SVG_DIR FONT_DIR "
                   "RELATIVE.svg:WxH:white|clear[:SOURCE.svg] ...\n",
                   stderr);
        return 2;
    }
    const QDir fonts(args.at(3));
    for (const QString& font : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(font)) < 0) {
            std::fprintf(stderr, "kavrin_prerender: cannot register %s\n", qPrintable(fonts.filePath(font)));
            return 1;
        }
    }
    for (qsizetype i = 4; i < args.size(); ++i) {
        if (!writePicture(args.at(1), args.at(2), args.at(i)))
            return 1;
    }
    return 0;
}
