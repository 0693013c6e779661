/*
 * Draws the updater's SVG pictures from the resources compiled into the program. picture()
 * registers the resources, renders one drawing into a transparent image and returns it as a
 * pixmap; windowIcon() gathers several sizes that way.
 */
#include "updaterassets.h"

#include <QPainter>
#include <QSvgRenderer>

static void initAtualizaResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this function at global scope.
    Q_INIT_RESOURCE(atualiza_pictures);
}

namespace atualiza::assets {

void initialize() {
    // The static's initializer runs once, however often this is called.
    static const bool done = (initAtualizaResources(), true);
    (void)done;
}

QPixmap picture(const QString& resource, const QSize& size) {
    initialize();
    QSvgRenderer renderer(resource);
    if (!renderer.isValid() || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSizeF target = renderer.viewBoxF().size();
    // Fits the drawing's proportions into the requested size: a 48 x 24 view box in 16 x 16
    // becomes 16 x 8, drawn at (0, 4).
    target.scale(QSizeF(size), Qt::KeepAspectRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF((size.width() - target.width()) / 2.0,
                                             (size.height() - target.height()) / 2.0),
                                     target));
    // The painter must let go of the image before it is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

QIcon windowIcon() {
    QIcon icon;
    // The 16-pixel image has its own, simpler drawing.
    icon.addPixmap(picture(kIconSmall, QSize(16, 16)));
    for (int size : {24, 32, 48})
        icon.addPixmap(picture(kIcon, QSize(size, size)));
    return icon;
}

const QList<Asset>& updaterAssets() {
    static const QList<Asset> assets{
        {kIcon, {48, 48}, QStringLiteral("updater window icon")},
        {kIconSmall, {16, 16}, QStringLiteral("updater window icon at 16 pixels")},
        {kIconFile, {48, 48}, QStringLiteral("atualiza.ico, the program file's icon on Windows")},
        {kCancelGlyph, {16, 16}, QStringLiteral("cancel button picture (BitBtn1)")},
        {kHelpGlyph, {22, 22}, QStringLiteral("help button picture (SpeedButton1)")},
    };
    return assets;
}

} // namespace atualiza::assets
