#include "reportscontext.h"

#include "kavrin/reports/displaypainter.h"
#include "kavrin/reports/report.h"
#include "kavrin/reports/reportrun.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavrin::reports {

namespace {

// The pages at the page width of the view, one below the other; only the pages that the paint
// event touches are painted.
class PagesView : public QWidget {
public:
    PagesView(const DisplayList& pages, QWidget* parent)
        : QWidget(parent)
        , m_pages(pages)
        , m_painter(pages) {}

    void setPageWidth(int width) {
        m_scale = double(width) / m_pages.pageSize.width();
        setFixedSize(width, int(pageHeight() * m_pages.pageCount()));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::darkGray);
        for (int page = 0; page < m_pages.pageCount(); ++page) {
            const QRectF area(0, page * pageHeight(), width(), pageHeight() - kGap);
            if (!area.intersects(event->rect()))
                continue;
            painter.save();
            painter.setClipRect(area);
            painter.translate(area.topLeft());
            painter.scale(m_scale, m_scale);
            m_painter.paint(painter, page);
            painter.restore();
        }
    }

private:
    static constexpr double kGap = 8;
    double pageHeight() const { return m_pages.pageSize.height() * m_scale + kGap; }

    const DisplayList& m_pages;
    PagePainter m_painter;
    double m_scale = 1;
};

} // namespace

void RunReport(Report& report, const PreviewSettings& settings, const ShowPreview& preview) {
    const DisplayList pages = PrepareReport(report);
    if (preview)
        preview(pages, settings);
    else
        ShowPlainPreview(pages, settings);
}

void ShowPlainPreview(const DisplayList& pages, const PreviewSettings& settings) {
    QDialog dialog;
    dialog.setWindowTitle(pages.title.isEmpty() ? QStringLiteral("Report Preview")
                                                : QStringLiteral("Report Preview : ") + pages.title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setAlignment(Qt::AlignHCenter);
    auto* view = new PagesView(pages, scroll);
    view->setPageWidth(settings.wholePage ? 600 : 900);
    scroll->setWidget(view);
    layout->addWidget(scroll);
    dialog.resize(960, 720);
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
}

} // namespace kavrin::reports
