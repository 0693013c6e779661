#pragma once

#include <QWidget>
#include <memory>

namespace kavrin::reports {

class DisplayList;
class PagePainter;

// One page of a display list at a zoom factor (1 = the 96-dpi page at 100 %). Paints the page
// only when the widget is painted, so a report of hundreds of pages opens at once.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    void setList(const DisplayList* list);
    void setPage(int page);
    int page() const { return m_page; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    QSize sizeHint() const override;

    // How often a page was painted (the benchmark and the tests read it).
    int paintCount() const { return m_paintCount; }

signals:
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DisplayList* m_list = nullptr;
    std::unique_ptr<PagePainter> m_painter;
    int m_page = 0;
    double m_zoom = 1;
    int m_paintCount = 0;
};

} // namespace kavrin::reports
