/*
 * Shows search result lines in a table view through a model that only refers to the caller's lines
 * and a delegate that paints them by kind. setUpResultsGrid() joins view, model and delegate once.
 * After each change of the lines the caller runs setLines() and then applyRowHeights(), because
 * the heights live in the view's header and not in the model. The delegate reads lines straight
 * from the model, so the model must outlive it, and the lines must outlive their use in the model.
 */
#include "resultsgrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace kavrin::search {

namespace {

const QString kFontFamily = QStringLiteral("Trebuchet MS");
// The two marks differ only by the trailing space and are compared exactly. Trimming the cell
// texts would make rear marks look like front ones.
const QString kFrontAxleMark = QStringLiteral("o");
const QString kRearAxleMark = QStringLiteral("o ");

QFont gridFont(int pointSize, bool bold) {
    QFont font(kFontFamily);
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

ResultsGridModel::ResultsGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultsGridModel::setLines(std::span<const GridLine> lines) {
    // The reset tells attached views to drop their indexes and selection, which refer to the old
    // lines. The span is swapped inside it so that no view reads between the two states.
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

const GridLine* ResultsGridModel::line(int row) const {
    // Invalid indexes have row -1, so callers can pass index.row() unchecked and test for null.
    // The pointer leads into the caller's storage and is good only while those lines stay
    // unchanged.
    if (row < 0 || std::size_t(row) >= m_lines.size())
        return nullptr;
    return &m_lines[std::size_t(row)];
}

int ResultsGridModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent has to give 0; columnCount() follows the same
    // rule.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int ResultsGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ResultsGridModel::data(const QModelIndex& index, int role) const {
    const GridLine* gridLine = line(index.row());
    // Fonts, colours and alignment are not served by roles, since the delegate paints them itself.
    // Other roles get an empty value.
    if (!gridLine || index.column() < 0 || index.column() >= kColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return gridLine->cells[std::size_t(index.column())];
    case KindRole:
        return int(gridLine->kind);
    case Qt::SizeHintRole:
        return QSize(kGridColumnWidths[index.column()], gridLine->rowHeight());
    default:
        return {};
    }
}

Qt::ItemFlags ResultsGridModel::flags(const QModelIndex& index) const {
    // Without the editable flag no cell can be changed, whatever edit triggers a view has.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

const QColor ResultsGridDelegate::kMarketBackground(177, 177, 177);
const QColor ResultsGridDelegate::kManufacturerBackground(200, 200, 200);
const QColor ResultsGridDelegate::kManufacturerText(51, 51, 51);
const QColor ResultsGridDelegate::kApplicationText(51, 51, 51);
const QColor ResultsGridDelegate::kRearAxleText(Qt::red);
const QColor ResultsGridDelegate::kOddRowBackground(240, 240, 240);
const QColor ResultsGridDelegate::kSelectedBackground(55, 55, 55);

QFont ResultsGridDelegate::marketFont() {
    return gridFont(11, true);
}
QFont ResultsGridDelegate::manufacturerFont() {
    return gridFont(10, true);
}
QFont ResultsGridDelegate::applicationFont(bool bold) {
    return gridFont(8, bold);
}

// The fonts are made once here because paint() runs for every visible cell. The model is kept as a
// reference, not owned.
ResultsGridDelegate::ResultsGridDelegate(const ResultsGridModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_marketFont(marketFont())
    , m_manufacturerFont(manufacturerFont())
    , m_applicationFont(applicationFont(false))
    , m_applicationBoldFont(applicationFont(true)) {}

void ResultsGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const GridLine* line = m_model.line(index.row());
    if (!line)
        return;
    const int column = index.column();
    // The column is not checked here: the index must come from the model, which has columns 0 to
    // 7.
    const QString& text = line->cells[std::size_t(column)];
    const QRect& rect = option.rect;
    QColor background;
    QColor foreground;
    const QFont* font = nullptr;
    int flags = Qt::AlignTop | Qt::TextSingleLine;
    QRect textRect = rect;

    switch (line->kind) {
    case GridLine::Kind::Market:
        background = kMarketBackground;
        foreground = Qt::white;
        font = &m_marketFont;
        break;
    case GridLine::Kind::Manufacturer:
        background = kManufacturerBackground;
        foreground = kManufacturerText;
        font = &m_manufacturerFont;
        break;
    case GridLine::Kind::Application: {
        // Heading lines hold nothing in the years column, so they are never drawn selected.
        const bool selected = (option.state & QStyle::State_Selected) && !line->cells[1].isEmpty();
        // Marks are bold in whichever column they stand, as the test looks at the text alone.
        const bool mark = text == kFrontAxleMark || text == kRearAxleMark;
        font = mark ? &m_applicationBoldFont : &m_applicationFont;
        if (selected) {
            background = kSelectedBackground;
            foreground = Qt::white;
        } else {
            // The stripes follow the row number in the whole grid, headings included: row 0 would
            // be white and row 1 grey, so the first application line under a heading can have
            // either shade. The red of the rear mark is used only on unselected lines; a selected
            // line is white on dark throughout.
            background = index.row() % 2 == 0 ? QColor(Qt::white) : kOddRowBackground;
            foreground = text == kRearAxleMark ? kRearAxleText : kApplicationText;
        }
        break;
    }
    }
    // Headings are left-aligned in every column; application lines only in the first, with the
    // rest centred.
    const bool leftAligned = line->kind != GridLine::Kind::Application || column == 0;
    if (leftAligned) {
        flags |= Qt::AlignLeft;
        // Moves only the left edge, so the text area gets 2 pixels narrower: 263 in the first
        // column of 265.
        textRect.setLeft(rect.left() + 2);
    } else {
        flags |= Qt::AlignHCenter;
    }

    // The fill comes before the test for empty text, so that empty cells still carry the colour of
    // their line.
    painter->fillRect(rect, background);
    if (text.isEmpty())
        return;
    // The view uses one painter for many cells, so clip, font and pen are put back afterwards. The
    // clip cuts long text at the cell's edge, where it would otherwise run into the next column.
    painter->save();
    painter->setClipRect(rect);
    painter->setFont(*font);
    painter->setPen(foreground);
    painter->drawText(textRect, flags, text);
    painter->restore();
}

QSize ResultsGridDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const GridLine* line = m_model.line(index.row());
    // Keeps the width lookup inside the array: column -1 of an invalid index becomes 0, and 8
    // would become 7. A row without a line gets a height of 18.
    const int column = std::clamp(index.column(), 0, ResultsGridModel::kColumnCount - 1);
    return QSize(kGridColumnWidths[column], line ? line->rowHeight() : 18);
}

void setUpResultsGrid(QTableView& view, ResultsGridModel& model) {
    // The headers' sizes are set before the model comes: without a minimum of its own a header
    // measures its font for one as the model's sections are made.
    QHeaderView* rows = view.verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    // A default-made GridLine gives the standard height; applyRowHeights() measures against the
    // same value, so the two must agree.
    rows->setDefaultSectionSize(GridLine{}.rowHeight());
    rows->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* columns = view.horizontalHeader();
    columns->hide();
    columns->setMinimumSectionSize(1);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setStretchLastSection(false);

    view.setModel(&model);
    // The view does not take ownership of a delegate set on it, so the view is passed as its
    // parent to have it freed along with the view.
    view.setItemDelegate(new ResultsGridDelegate(model, &view));
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setTabKeyNavigation(true);
    view.setShowGrid(true);
    view.setWordWrap(false);
    view.setCornerButtonEnabled(false);
    // The widths add up to 745 pixels. With the horizontal scroll bar switched off, a narrower
    // view has no bar to reach the last columns.
    for (int column = 0; column < ResultsGridModel::kColumnCount; ++column)
        view.setColumnWidth(column, kGridColumnWidths[column]);

    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, Qt::white);
    view.setPalette(palette);
}

void applyRowHeights(QTableView& view, const ResultsGridModel& model) {
    QHeaderView* rows = view.verticalHeader();
    const int standard = GridLine{}.rowHeight();
    // Without updates each resize skips recomputing every row's position; the few heading rows
    // are then sized in one pass.
    const bool updates = rows->updatesEnabled();
    rows->setUpdatesEnabled(false);
    const std::span<const GridLine> lines = model.lines();
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const int height = lines[row].rowHeight();
        if (height != standard)
            rows->resizeSection(int(row), height);
    }
    // Puts back the state found on entry and not simply true, so a caller that had switched
    // updates off keeps them off.
    rows->setUpdatesEnabled(updates);
}

} // namespace kavrin::search
