/*
 * Shows one page of a display list, scaled by the zoom; the setters store state and request a
 * repaint, and paintEvent does the drawing.
 */
#include "pageview.h"

#include "kavrin/reports/displaylist.h"
#include "kavrin/reports/displaypainter.h"

#include <QPainter>

namespace kavrin::reports {

PageView::PageView(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PageView::~PageView() = default;

void PageView::setList(const DisplayList* list) {
    // Not owned: the list must outlive its use here.
    m_list = list;
    m_painter = list ? std::make_unique<PagePainter>(*list) : nullptr;
    m_page = 0;
    resize(sizeHint());
    update();
}

void PageView::setPage(int page) {
    m_page = page;
    update();
}

void PageView::setZoom(double zoom) {
    m_zoom = zoom;
    resize(sizeHint());
    update();
}

QSize PageView::sizeHint() const {
    const QSizeF page = m_list ? m_list->pageSize : QSizeF(794, 1123);
    return QSize(qRound(page.width() * m_zoom), qRound(page.height() * m_zoom));
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_painter)
        return;
    painter.scale(m_zoom, m_zoom);
    m_painter->paint(painter, m_page);
    ++m_paintCount;
    emit painted();
}

} // namespace kavrin::reports
