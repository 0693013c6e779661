/*
 * Lays a banded report out into pages. Report holds the bands, the pictures and the row callback,
 * and prepare() runs a Layout over them that fills a DisplayList. For a row, Layout makes it
 * current, runs the band handlers, measures the heights and then places the bands, going to a new
 * column or page first when they do not fit. Expression texts are also recorded in
 * m_expressionItems, so that refreshExpressions can later rewrite them in place; the list passed
 * there has to be the one from the latest prepare pass, because the records are indexes into it.
 */
#include "report.h"

#include "pageprogress.h"
#include "textmeasure.h"

#include <algorithm>

namespace kavrin::reports {

namespace {
constexpr QRgb kWhite = 0xFFFFFFFF;
// Slack in pixels for comparing positions, so that rounding in summed heights does not push a band
// that exactly fills the page to the next one.
constexpr double kEpsilon = 0.001;
} // namespace

// Takes the gaps between columns off the printable width and shares out the rest; a column count
// below 1 counts as 1. With 700 px to print on, 5 columns and gaps of 10 px, a column gets (700 -
// 40) / 5 = 132 px.
double PageSettings::columnWidth() const {
    const int n = std::max(columns, 1);
    return (right() - left() - (n - 1) * columnGapMm * kPixelsPerMm) / n;
}

// The column is 0-based. A step is one column plus one gap, so with columns of 132 px and gaps of
// 10 px, column 2 starts 284 px right of the left margin.
double PageSettings::columnLeft(int column) const {
    return left() + column * (columnWidth() + columnGapMm * kPixelsPerMm);
}

// Gives the first element with this name, or null. The pointer goes stale when a later add() makes
// the vector reallocate.
Element* Band::element(const QString& name) {
    for (Element& e : elements) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

// The returned reference is good for adjusting the new element at once; another add() may move the
// elements and invalidate it.
Element& Band::add(Element element) {
    elements.push_back(std::move(element));
    return elements.back();
}

Report::Report() : m_measure(std::make_unique<TextMeasure>()) {}

Report::~Report() = default;

// As with Band::add, a further addBand may move the bands, so a kept reference or pointer to a
// band does not survive it.
Band& Report::addBand(Band band) {
    m_bands.push_back(std::move(band));
    return m_bands.back();
}

Band* Report::band(const QString& name) {
    for (Band& b : m_bands) {
        if (b.name == name)
            return &b;
    }
    return nullptr;
}

// Searches the bands in the order they were added, so with the same name in two bands the earlier
// band wins.
Element* Report::element(const QString& name) {
    for (Band& b : m_bands) {
        if (Element* e = b.element(name))
            return e;
    }
    return nullptr;
}

// The returned index is what Element::picture has to hold to show this picture.
int Report::addPicture(PictureData picture) {
    m_pictures.push_back(std::move(picture));
    return int(m_pictures.size()) - 1;
}

// A negative count becomes 0. A report without rows still gets a page with its title, column
// header, summary and footer, as far as it has these bands.
void Report::setRows(int count, std::function<void(int)> moveTo) {
    m_rowCount = std::max(count, 0);
    m_moveTo = std::move(moveTo);
}

// Reads the expression character by character: quoted text goes straight to the result, the rest
// collects in a term that a plus sign or the end closes. The plus sign matters for the order: on
// page 3, "PAGENUMBER '/58'" without it gives "/583", because the term is resolved only at the
// end.
QString Report::evaluateExpression(const QString& expression, int pageNumber) {
    QString result;
    QString term;
    bool quoted = false;
    // Resolves the collected term. A term other than PAGENUMBER, in upper or lower case, adds
    // nothing to the result.
    const auto endTerm = [&] {
        const QString t = term.trimmed();
        if (t.compare(QLatin1String("PAGENUMBER"), Qt::CaseInsensitive) == 0)
            result += QString::number(pageNumber);
        term.clear();
    };
    for (const QChar c : expression) {
        // The quote only switches the mode and is not copied, so a quoted text cannot contain one;
        // a plus sign inside quotes is ordinary text.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (quoted) {
            result += c;
        } else if (c == QLatin1Char('+')) {
            endTerm();
        } else {
            term += c;
        }
    }
    endTerm();
    return result;
}

// One prepare pass: the cursor over pages and columns.
struct Report::Layout {
    Report& report;
    TextMeasure& measure;
    DisplayList list;
    std::vector<int> pictureMap; // report picture -> display list picture
    std::vector<std::uint16_t> fontCache;
    std::vector<FontSpec> fontKeys;

    // Per element: its font as the measure and the list know it, and the bar it last placed.
    struct Slot {
        FontSpec spec;
        int face = 0;
        std::uint16_t listFont = 0;
        double lineHeight = 0;
        // Page and item index of the last bar, kept so that place() can lengthen it; -1 means that
        // no bar has been placed yet.
        int barPage = -1;
        std::size_t barItem = 0;
    };
    std::vector<Slot> elementSlots;

    // Finds the element's cached font data through the owner and slot number stored in the element
    // itself, which avoids a font lookup for each text. The reference is valid until another
    // element gets a new slot, since elementSlots may then reallocate.
    Slot& slot(const Element& e) {
        if (e.layoutOwner != this || e.layoutSlot < 0 || std::size_t(e.layoutSlot) >= elementSlots.size()) {
            e.layoutOwner = this;
            e.layoutSlot = int(elementSlots.size());
            elementSlots.emplace_back();
            fillSlot(elementSlots.back(), e.font);
        } else if (!(elementSlots[std::size_t(e.layoutSlot)].spec == e.font)) {
            // A before-print handler may have changed the font since the last use, so face, list
            // font and line height are worked out again; the bar position stays.
            fillSlot(elementSlots[std::size_t(e.layoutSlot)], e.font);
        }
        return elementSlots[std::size_t(e.layoutSlot)];
    }
    void fillSlot(Slot& s, const FontSpec& spec) {
        s.spec = spec;
        s.face = measure.faceIndex(spec);
        s.listFont = font(spec);
        s.lineHeight = measure.lineHeight(s.face);
    }

    // These point into the report's band vector, so no band may be added while the pass runs.
    // Apart from group headers, a kind has one place here, and the last band of that kind takes
    // it.
    Band* title = nullptr;
    Band* columnHeader = nullptr;
    Band* footer = nullptr;
    Band* summary = nullptr;
    Band* detail = nullptr;
    std::vector<Band*> groups;

    // Index of the current page, 0-based; -1 until newPage has run for the first time.
    int page = -1;
    int column = 0;
    // Top of the next band on the page, in pixels; place() moves it down by the height it was
    // given.
    double y = 0;
    double columnTop = 0;   // where the columns of this page start
    double columnStart = 0; // where the current column's rows start, below its header

    Layout(Report& r, TextMeasure& m) : report(r), measure(m) {
        // Sized once at the start: place() skips a picture index that lies outside this range,
        // which includes pictures added during the pass.
        pictureMap.assign(r.m_pictures.size(), -1);
        for (Band& b : r.m_bands) {
            switch (b.kind) {
            case BandKind::Title:
                title = &b;
                break;
            case BandKind::ColumnHeader:
                columnHeader = &b;
                break;
            case BandKind::GroupHeader:
                groups.push_back(&b);
                break;
            case BandKind::Detail:
                detail = &b;
                break;
            case BandKind::PageFooter:
                footer = &b;
                break;
            case BandKind::Summary:
                summary = &b;
                break;
            }
        }
    }

    const PageSettings& settings() const { return report.page; }
    // The footer's place is kept free from the start with its fixed height, the same height
    // printFooter uses.
    double contentBottom() const { return settings().bottom() - (footer ? footer->height : 0); }
    bool fits(double height) const { return y + height <= contentBottom() + kEpsilon; }

    // Gives the display list's number for a font, adding the font on its first use. fontKeys and
    // fontCache run in parallel and must grow together.
    std::uint16_t font(const FontSpec& spec) {
        for (std::size_t i = 0; i < fontKeys.size(); ++i) {
            if (fontKeys[i] == spec)
                return fontCache[i];
        }
        fontKeys.push_back(spec);
        fontCache.push_back(list.addFont(spec));
        return fontCache.back();
    }

    // Runs the handler; returns whether the band prints.
    static bool before(Band& band) {
        // Fields are read before the handler runs, so that the handler sees the current row's
        // texts and can replace them.
        for (Element& e : band.elements) {
            if (e.kind == ElementKind::Field && e.value)
                e.text = e.value();
        }
        // Set anew at each call; otherwise a band once suppressed by its handler would stay away
        // for the rest of the report.
        band.print = true;
        if (band.beforePrint)
            band.beforePrint(band);
        return band.print;
    }

    // An empty text counts as one line, and wrapping is tried only when the text is wider than the
    // element.
    double lineCount(const Element& e, const Slot& s) {
        if (!e.wordWrap || e.text.isEmpty() || measure.width(s.face, e.text) <= e.width)
            return 1;
        return double(measure.wrap(s.face, e.text, e.width).size());
    }

    // The band's height with its word-wrapped texts.
    double heightOf(const Band& band) {
        // The band grows by what its most overflowing text lacks, not by the sum. With a band of
        // 20 px and a text element of 14 px, three lines of 14 px need 42, so the height becomes
        // 20 + 42 - 14 = 48. A single line taller than its element also makes the band grow.
        double height = band.height;
        for (const Element& e : band.elements) {
            if (!e.visible || !e.wordWrap || e.text.isEmpty())
                continue;
            const Slot& s = slot(e);
            const double needed = lineCount(e, s) * s.lineHeight;
            height = std::max(height, band.height + needed - e.height);
        }
        return height;
    }

    double bandLeft(const Band& band) const {
        // The same condition stands in bandWidth; both must change together, or a band would start
        // at one column's edge with the width of the whole page.
        const bool across = band.fullWidth || band.kind == BandKind::Title ||
                            band.kind == BandKind::PageFooter || band.kind == BandKind::Summary ||
                            (band.kind == BandKind::ColumnHeader && !report.columnHeaderEveryColumn);
        return across ? settings().left() : settings().columnLeft(column);
    }

    double bandWidth(const Band& band) const {
        const bool across = band.fullWidth || band.kind == BandKind::Title ||
                            band.kind == BandKind::PageFooter || band.kind == BandKind::Summary ||
                            (band.kind == BandKind::ColumnHeader && !report.columnHeaderEveryColumn);
        return across ? settings().right() - settings().left() : settings().columnWidth();
    }

    void emitText(const Element& e, double left, double top, bool expression) {
        // An expression keeps its item even when empty, so that a later refresh can fill it.
        if (e.text.isEmpty() && !expression)
            return;
        const Slot& s = slot(e);
        const std::uint16_t f = s.listFont;
        const double lineHeight = s.lineHeight;
        const double whole = measure.width(s.face, e.text);
        const QStringList lines =
            e.wordWrap && whole > e.width ? measure.wrap(s.face, e.text, e.width) : QStringList{e.text};
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            if (line.isEmpty() && !expression)
                continue;
            // Alignment works line by line with the line's own width, so wrapped lines are centred
            // or set right individually.
            const double w = lines.size() == 1 ? whole : measure.width(s.face, line);
            double x = left + e.x;
            if (e.alignment & Qt::AlignRight)
                x = left + e.x + e.width - w;
            else if (e.alignment & Qt::AlignHCenter)
                x = left + e.x + (e.width - w) / 2;
            // Recorded before addText, so the current item count is the index the new text is
            // about to get. The band's left edge is stored too, because refreshExpressions aligns
            // the text again from it.
            if (expression)
                report.m_expressionItems.push_back({page, list.page(page).items.size(), left, 0, e});
            list.addText(page, QRectF(x, top + e.y + double(i) * lineHeight, w, lineHeight), f, e.color,
                         line);
        }
    }

    // Reports hide a label or picture by moving it off the page (x -9999 or 1500): it leaves no
    // item, so that neither the PDF's text nor a saved report holds it.
    bool offPage(const Element& e, double left) const {
        if (e.kind == ElementKind::Expression)
            return false;
        // The test uses the paper's edges, not the margins: an element that reaches into a margin
        // still prints.
        const double x = left + e.x;
        return x >= settings().widthPx || x + e.width <= 0;
    }

    // Draws the band at the cursor and moves the cursor below it. The height comes from the
    // caller, who has already run the handler and, except for the footer, measured the wrapped
    // texts. Background and top line go in first so that the elements lie over them.
    void place(Band& band, double height) {
        const double left = bandLeft(band);
        const double width = bandWidth(band);
        const double top = y;
        if (band.background && *band.background != kWhite)
            list.addRect(page, QRectF(left, top, width, height), *band.background);
        if (band.topLine)
            list.addRect(page, QRectF(left, top, width, 1), *band.topLine);
        for (const Element& e : band.elements) {
            if (!e.visible || offPage(e, left))
                continue;
            switch (e.kind) {
            case ElementKind::Label:
            case ElementKind::Field:
                emitText(e, left, top, false);
                break;
            case ElementKind::Expression: {
                // Works on a copy, so the element keeps its expression and can be evaluated again
                // for the next page. Wrapping is switched off so that one expression makes exactly
                // one item.
                Element evaluated = e;
                evaluated.text = evaluateExpression(e.text, page + 1);
                evaluated.wordWrap = false;
                emitText(evaluated, left, top, true);
                break;
            }
            case ElementKind::Picture: {
                if (e.picture < 0 || e.picture >= int(pictureMap.size()))
                    break;
                // The picture's data goes into the list on first use and later uses refer to it,
                // so a logo repeated on many pages is stored once.
                int& mapped = pictureMap[std::size_t(e.picture)];
                if (mapped < 0)
                    mapped = int(list.addPicture(report.m_pictures[std::size_t(e.picture)]));
                list.addPictureItem(page, QRectF(left + e.x, top + e.y, e.width, e.height),
                                    std::uint32_t(mapped));
                break;
            }
            case ElementKind::Shape: {
                // Shapes stay inside the band's bottom; they may reach above its top.
                const double shapeTop = top + e.y;
                // Using the band's actual height lets a shape that is taller than the band follow
                // a line stretched by wrapped text, while it is cut off at the bottom.
                const double shapeBottom = std::min(shapeTop + e.height, top + height);
                if (shapeBottom <= shapeTop)
                    break;
                // A bar that continues the one this element placed just before (the column bars of
                // consecutive detail lines) extends it.
                Slot& s = slot(e);
                std::vector<DisplayItem>& items = list.page(page).items;
                // A bar on an earlier page cannot be extended, and the index must still point into
                // this page's items.
                if (s.barPage == page && s.barItem < items.size()) {
                    DisplayItem& last = items[s.barItem];
                    // Positions are compared as float because the item stores them that way. With
                    // a bar from 100 to 114 and a next line whose bar runs from 114 to 128, the
                    // top lies within the tolerance and the height becomes 128 - 100 = 28. A bar
                    // in another column has a different x and starts anew.
                    if (last.kind == ItemKind::Rect && last.color == e.color && last.x == float(left + e.x) &&
                        last.width == float(e.width) && float(shapeTop) >= last.y &&
                        float(shapeTop) <= last.y + last.height + 0.01f) {
                        last.height = std::max(last.height, float(shapeBottom) - last.y);
                        break;
                    }
                }
                list.addRect(page, QRectF(left + e.x, shapeTop, e.width, shapeBottom - shapeTop), e.color);
                s.barPage = page;
                s.barItem = items.size() - 1;
                break;
            }
            }
        }
        y += height;
    }

    void printColumnHeader() {
        if (columnHeader && before(*columnHeader))
            place(*columnHeader, heightOf(*columnHeader));
    }

    // Moves the cursor to the page's bottom and does not bring it back, so it may run only when
    // the page is finished: from newPage and at the end of run.
    void printFooter() {
        if (!footer || page < 0)
            return;
        if (before(*footer)) {
            y = settings().bottom() - footer->height;
            const int saved = column;
            column = 0;
            place(*footer, footer->height);
            column = saved;
        }
    }

    void newPage() {
        // The footer of the page being left must print before addPage, while the page index still
        // refers to it.
        if (page >= 0)
            printFooter();
        // The previous page's item count serves as a guess for the new page's capacity; run()
        // gives back the surplus at the end.
        const std::size_t previous = page >= 0 ? list.page(page).items.size() : 0;
        page = list.addPage();
        list.page(page).items.reserve(previous);
        column = 0;
        y = settings().top();
        if (page == 0 && title && before(*title))
            place(*title, heightOf(*title));
        // With a header per column, the columns start above it, as newColumn prints it again at
        // columnTop. Otherwise one header spans the page and the columns start below it.
        if (report.columnHeaderEveryColumn) {
            columnTop = y;
            printColumnHeader();
        } else {
            printColumnHeader();
            columnTop = y;
        }
        columnStart = y;
    }

    void newColumn() {
        // After the last column the next one is the first column of a new page.
        if (column + 1 < std::max(settings().columns, 1)) {
            ++column;
            y = columnTop;
            if (report.columnHeaderEveryColumn)
                printColumnHeader();
            columnStart = y;
        } else {
            newPage();
        }
    }

    void run() {
        // The old records index into an earlier list and would point to wrong items in the new
        // one.
        report.m_expressionItems.clear();
        // The first row is current while the first page starts: its title and column header see it.
        if (report.m_rowCount > 0 && report.m_moveTo)
            report.m_moveTo(0);
        newPage();
        std::vector<QString> keys(groups.size());
        bool firstRow = true;
        if (report.m_progress)
            report.m_progress->begin(report.m_rowCount);
        int reportedPage = page;
        for (int row = 0; row < report.m_rowCount; ++row) {
            // Progress is reported only when the page has changed, not per row. On cancelling, the
            // list is replaced by an empty one, so no half-finished report gets out.
            if (report.m_progress && page != reportedPage) {
                reportedPage = page;
                if (!report.m_progress->stepTo(row)) {
                    list = DisplayList();
                    report.m_pageCount = 0;
                    return;
                }
            }
            if (report.m_moveTo)
                report.m_moveTo(row);
            // The outermost group whose key changed prints, and every group inside it.
            std::size_t changed = groups.size();
            for (std::size_t g = 0; g < groups.size(); ++g) {
                const QString key = groups[g]->groupKey ? groups[g]->groupKey() : QString();
                // The first row counts as a change in the outermost group. If the keys go from (A,
                // 1) to (B, 1), changed is 0 and both headers print, although the inner key is the
                // same.
                if ((firstRow || key != keys[g]) && changed == groups.size())
                    changed = g;
                // Stored for all groups, also those inside the changed one, so that the next row
                // is compared with this row.
                keys[g] = key;
            }
            firstRow = false;
            // Headers and detail are gathered with their heights before anything is drawn, because
            // the break is decided for the whole block.
            std::vector<std::pair<Band*, double>> pending;
            double needed = 0;
            for (std::size_t g = changed; g < groups.size(); ++g) {
                if (before(*groups[g])) {
                    const double h = heightOf(*groups[g]);
                    pending.emplace_back(groups[g], h);
                    needed += h;
                }
            }
            if (detail && before(*detail)) {
                const double h = heightOf(*detail);
                pending.emplace_back(detail, h);
                needed += h;
            }
            // With all its bands suppressed the row takes no space and must not cause a break.
            if (pending.empty())
                continue;
            // Headers go with their first line; a column that holds nothing yet takes them all.
            if (!fits(needed) && y > columnStart + kEpsilon)
                newColumn();
            for (auto& [band, h] : pending)
                place(*band, h);
        }
        if (summary && before(*summary)) {
            const double h = heightOf(*summary);
            // The handler and the height come before this test, since the handler may change the
            // texts and thereby the height.
            if (summary->forceNewPage || !fits(h))
                newPage();
            place(*summary, h);
        }
        printFooter();
        for (DisplayPage& p : list.pages())
            p.items.shrink_to_fit();
        report.m_pageCount = list.pageCount();
        if (report.m_progress)
            report.m_progress->stepTo(report.m_rowCount);
    }
};

DisplayList Report::prepare(PageProgress* progress) {
    ensureReportFonts();
    m_progress = progress;
    // Clears the progress pointer on leaving the function, also by an exception, so that the
    // report does not keep a pointer to an object of the caller.
    struct Forget {
        Report& r;
        ~Forget() { r.m_progress = nullptr; }
    } forget{*this};
    Layout layout(*this, *m_measure);
    layout.list.pageSize = QSizeF(page.widthPx, page.heightPx);
    layout.list.title = title;
    layout.run();
    // The list is a member of a local object, so it would be copied without the explicit move.
    return std::move(layout.list);
}

// Evaluates each recorded expression again and overwrites its item's position, width and text
// reference; the item's place in the page stays the same.
void Report::refreshExpressions(DisplayList& list) {
    for (ExpressionItem& entry : m_expressionItems) {
        if (entry.page >= list.pageCount() || entry.item >= list.page(entry.page).items.size())
            continue;
        DisplayItem& item = list.page(entry.page).items[entry.item];
        // Looked up by name so that a text the caller has changed since the prepare pass is used;
        // the recorded copy serves when the element no longer exists.
        const Element* current = element(entry.element.name);
        const QString expression = current ? current->text : entry.element.text;
        const Element& e = current ? *current : entry.element;
        const QString text = evaluateExpression(expression, entry.page + 1);
        // The new text may have another width, so x is computed anew. Right-aligned in an element
        // at 100 with width 50, band left 40 and text width 20, it starts at 40 + 100 + 50 - 20 =
        // 170.
        const double w = m_measure->width(e.font, text);
        double x = entry.left + e.x;
        if (e.alignment & Qt::AlignRight)
            x = entry.left + e.x + e.width - w;
        else if (e.alignment & Qt::AlignHCenter)
            x = entry.left + e.x + (e.width - w) / 2;
        item.x = float(x);
        item.width = float(w);
        item.ref = list.addString(text);
    }
}

} // namespace kavrin::reports
