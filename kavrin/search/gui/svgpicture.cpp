/*
 * Draws a vector picture scaled to the widget. setResource() loads it and asks for a repaint, and
 * paintEvent() renders it again at the current size, so no scaled image is kept.
 */
#include "svgpicture.h"

#include <QPainter>
#include <QSvgRenderer>

namespace kavrin::search {

TSvgPicture::TSvgPicture(QWidget* parent) : QWidget(parent), m_renderer(new QSvgRenderer(this)) {}

TSvgPicture::~TSvgPicture() = default;

void TSvgPicture::setResource(const QString& resource) {
    m_resource = resource;
    // Loading empty data leaves the renderer invalid, so the former picture goes away and
    // hasPicture() turns false.
    if (resource.isEmpty() || !m_renderer->load(resource))
        m_renderer->load(QByteArray());
    update();
}

bool TSvgPicture::hasPicture() const {
    return m_renderer->isValid();
}

void TSvgPicture::paintEvent(QPaintEvent*) {
    if (!m_renderer->isValid())
        return;
    QSizeF target = m_renderer->viewBoxF().size();
    // A source without a usable view box falls back to its default size for the proportions.
    if (target.isEmpty())
        target = m_renderer->defaultSize();
    // A 200 x 100 picture in a 100 x 100 widget becomes 100 x 50 and starts 25 pixels down.
    target.scale(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF bounds(QPointF((width() - target.width()) / 2.0, (height() - target.height()) / 2.0),
                        target);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    m_renderer->render(&painter, bounds);
}

} // namespace kavrin::search
