/*
 * Answers requests for the two tool bar extension icons with a drawn one and passes the others to
 * the base style. standardIcon settles direction and colour, and the engine keeps both until
 * something asks it to paint.
 */
#include "cataloguestyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>

namespace kavrin {

namespace {

// Two chevrons pointing right (or down), in the text colour, drawn only when the button shows:
// made with every menu bar, the icon is hardly ever seen.
class ExtensionArrows final : public QIconEngine {
public:
    ExtensionArrows(bool vertical, const QColor& colour) : m_vertical(vertical), m_colour(colour) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // Drawn on a 16-pixel grid, scaled to the rectangle.
        constexpr qreal kGrid = 16;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Later lengths are in grid units: in a 32-pixel square the factor is 2, so the 1.5 pen
        // comes out 3 pixels wide.
        painter->scale(rect.width() / kGrid, rect.height() / kGrid);
        // The turn sends a point (x, y) to (16 - y, x). The chevron (4,4), (8,8), (4,12) becomes
        // (12,4), (8,8), (4,4), which points down and stays inside the grid.
        if (m_vertical) {
            painter->translate(kGrid, 0);
            painter->rotate(90);
        }
        painter->setPen(QPen(m_colour, 1.5));
        painter->setBrush(Qt::NoBrush);
        for (const qreal x : {4.0, 9.0}) {
            QPainterPath chevron;
            chevron.moveTo(x, 4);
            chevron.lineTo(x + 4, 8);
            chevron.lineTo(x, 12);
            painter->drawPath(chevron);
        }
        // The painter belongs to the caller, who must get it back without this scaling and pen.
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap drawn(size);
        // A new pixmap's content is undefined; the background must be cleared before the lines are
        // drawn.
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return drawn;
    }

    QIconEngine* clone() const override { return new ExtensionArrows(m_vertical, m_colour); }

private:
    bool m_vertical;
    QColor m_colour;
};

} // namespace

QIcon CatalogueStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                   const QWidget* widget) const {
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
        // The option may be null, as it is by default; the standard palette then gives the colour.
        const QColor colour = option ? option->palette.color(QPalette::ButtonText)
                                     : standardPalette().color(QPalette::ButtonText);
        // The icon takes ownership of the engine.
        return QIcon(new ExtensionArrows(icon == SP_ToolBarVerticalExtensionButton, colour));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

} // namespace kavrin
