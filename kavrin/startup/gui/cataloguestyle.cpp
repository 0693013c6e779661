#include "cataloguestyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>

namespace kavrin {

namespace {

// Two chevrons pointing right (or down), in the text colour.
QIcon extensionArrows(bool vertical, const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (vertical) {
        painter.translate(16, 0);
        painter.rotate(90);
    }
    QPen pen(colour, 1.5);
    painter.setPen(pen);
    for (const qreal x : {4.0, 9.0}) {
        QPainterPath chevron;
        chevron.moveTo(x, 4);
        chevron.lineTo(x + 4, 8);
        chevron.lineTo(x, 12);
        painter.drawPath(chevron);
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon CatalogueStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                   const QWidget* widget) const {
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
        const QColor colour = option ? option->palette.color(QPalette::ButtonText)
                                     : standardPalette().color(QPalette::ButtonText);
        return extensionArrows(icon == SP_ToolBarVerticalExtensionButton, colour);
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

} // namespace kavrin
