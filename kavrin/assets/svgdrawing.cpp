/*
 * Draws an SVG file at an exact pixel size, and derives the pixel format and name under which such
 * a drawing is stored ahead of time. The fit governs all three results, so a change to its meaning
 * must be made in each function.
 */
#include "svgdrawing.h"

#include <QPainter>
#include <QSvgRenderer>

namespace kavrin::assets {

QImage drawSvg(const QString& svgFile, const QSize& pixels, PictureFit fit) {
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(fit == PictureFit::StretchOnWhite ? Qt::white : Qt::transparent);
    QSvgRenderer renderer(svgFile);
    if (!renderer.isValid())
        return image;
    QPainter painter(&image);
    if (fit == PictureFit::StretchOnWhite) {
        renderer.render(&painter);
        return image;
    }
    // A picture without a default size fills the whole target. Otherwise 100 x 50 in 200 x 200
    // becomes 200 x 100, starting 50 pixels down.
    QSizeF target = renderer.defaultSize().isEmpty() ? QSizeF(pixels) : QSizeF(renderer.defaultSize());
    target.scale(QSizeF(pixels), Qt::KeepAspectRatio);
    const QPointF origin((pixels.width() - target.width()) / 2, (pixels.height() - target.height()) / 2);
    renderer.render(&painter, QRectF(origin, target));
    return image;
}

QImage::Format prerenderedFormat(PictureFit fit) {
    return fit == PictureFit::StretchOnWhite ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
}

QString prerenderedName(const QString& relativeSvg, const QSize& pixels, PictureFit fit) {
    QString stem = relativeSvg;
    // The folder part stays in the name, so pictures with equal file names in different folders do
    // not collide.
    if (stem.endsWith(QLatin1String(".svg")))
        stem.chop(4);
    return QStringLiteral("prerendered/%1@%2x%3-%4.argb32")
        .arg(stem)
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(fit == PictureFit::StretchOnWhite ? QLatin1String("white") : QLatin1String("clear"));
}

} // namespace kavrin::assets
