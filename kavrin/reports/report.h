#pragma once

#include "displaylist.h"

#include <QRgb>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A banded report without widgets: bands over rows that the caller walks, laid out by a prepare
// pass into a display list of pages.
//
// Bands print in this order: the title (once, at the top of page 1), the column header (at the
// top of every page, or of every column), the group headers (outer first; a header prints when its
// key changes and with every header outside it that prints), the detail (once per row; it grows
// by the extra lines of its word-wrapped texts), the page footer (at the bottom of every page)
// and the summary (after the last row, on a new page when asked). A detail line is never split
// across pages, and a group header never ends a page or column: it moves on with its first line.
namespace kavrin::reports {

class TextMeasure;
class PageProgress;

struct PageSettings {
    double widthPx = 794; // A4 portrait at 96 pixels per inch
    double heightPx = 1123;
    double topMm = 10, bottomMm = 10, leftMm = 10, rightMm = 10;
    int columns = 1;
    double columnGapMm = 0;
    bool footerOnLastPage = true;

    double left() const { return leftMm * kPixelsPerMm; }
    double top() const { return topMm * kPixelsPerMm; }
    double right() const { return widthPx - rightMm * kPixelsPerMm; }
    double bottom() const { return heightPx - bottomMm * kPixelsPerMm; }
    double columnWidth() const;
    double columnLeft(int column) const;
};

enum class ElementKind {
    Label,      // a fixed caption (a text index in `tag` gives it its translated text)
    Field,      // the value of the current row, read through `value` before the band prints
    Expression, // a page expression: PAGENUMBER and quoted texts joined by "+"
    Picture,    // one of the report's pictures
    Shape,      // a rectangle filled with the colour
};

struct Element {
    QString name;
    ElementKind kind = ElementKind::Label;
    double x = 0, y = 0, width = 0, height = 0; // from the band's top left
    QString text;                               // caption, last value or expression
    int tag = 0;                                // text index of a label's caption, 0 for none
    FontSpec font{QStringLiteral("Arial"), 8};
    QRgb color = 0xFF000000;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wordWrap = false; // breaks into lines at the width and stretches the band
    bool visible = true;
    std::function<QString()> value; // fields
    int picture = -1;               // pictures: index into Report::pictures()

    // The prepare pass keeps what it found out about the element here.
    mutable const void* layoutOwner = nullptr;
    mutable int layoutSlot = -1;
};

enum class BandKind { Title, ColumnHeader, GroupHeader, Detail, PageFooter, Summary };

struct Band {
    QString name;
    BandKind kind = BandKind::Detail;
    double height = 0;
    std::optional<QRgb> background;         // none or white: nothing is drawn
    std::optional<QRgb> topLine;            // a one-pixel line along the band's top
    bool forceNewPage = false;              // the summary starts a new page
    bool fullWidth = false;                 // across all columns (title and footer always are)
    std::function<QString()> groupKey;      // group headers: the value whose change prints it
    std::function<void(Band&)> beforePrint; // may change elements, or clear `print`
    std::vector<Element> elements;
    bool print = true; // set before each beforePrint

    Element* element(const QString& name);
    Element& add(Element element);
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    PageSettings page;
    QString title;
    bool columnHeaderEveryColumn = false;

    // Bands are kept in the order they are added; group headers nest in that order.
    Band& addBand(Band band);
    Band* band(const QString& name);
    Element* element(const QString& name); // in any band
    std::vector<Band>& bands() { return m_bands; }

    int addPicture(PictureData picture);
    const std::vector<PictureData>& pictures() const { return m_pictures; }
    void setPicture(int index, PictureData picture) { m_pictures[std::size_t(index)] = std::move(picture); }

    // The rows: their number and how to make row i (0-based) current before its bands print. Row 0
    // is made current also before the first page starts, so the title and the first column
    // header see the first row; a later column header sees the row whose line opens its column.
    void setRows(int count, std::function<void(int row)> moveTo);

    // Lays out every page. Calls the before-print handlers and reads the rows. With a progress,
    // steps through the rows (total: the row count) at every new page; when it is cancelled the
    // pass stops and gives a list without pages.
    DisplayList prepare(PageProgress* progress = nullptr);
    int pageCount() const { return m_pageCount; }

    // Evaluates the page expressions again on a prepared list, after the caller changed them (the
    // report run sets the total into the footer). The same as preparing again: the footer has a
    // fixed height, so no page changes but its expression texts.
    void refreshExpressions(DisplayList& list);

    // PAGENUMBER and quoted texts joined by "+": "PAGENUMBER + '/58'" gives "3/58" on page 3.
    static QString evaluateExpression(const QString& expression, int pageNumber);

private:
    struct Layout;
    struct ExpressionItem {
        int page;
        std::size_t item;
        double left, width;
        Element element;
    };

    std::vector<Band> m_bands;
    std::vector<PictureData> m_pictures;
    int m_rowCount = 0;
    std::function<void(int)> m_moveTo;
    PageProgress* m_progress = nullptr;
    int m_pageCount = 0;
    std::unique_ptr<TextMeasure> m_measure;
    std::vector<ExpressionItem> m_expressionItems;
};

} // namespace kavrin::reports
