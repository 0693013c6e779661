#pragma once

#include "kavrin/search/gridline.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <span>

class QTableView;

namespace kavrin::search {

// The results grid's rows as a table model over the search's grid lines: no copy of the cells
// and no item per cell, so tens of thousands of lines show at once.
class ResultsGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 8;
    enum Role { KindRole = Qt::UserRole + 1 };

    explicit ResultsGridModel(QObject* parent = nullptr);

    // The lines to show; the caller keeps them alive and calls this again after every change.
    void setLines(std::span<const GridLine> lines);
    std::span<const GridLine> lines() const { return m_lines; }
    const GridLine* line(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::span<const GridLine> m_lines;
};

// Draws the cells: coloured heading lines, alternating application lines, the axle marks bold
// (the rear one red), and the selection only on application lines.
class ResultsGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ResultsGridDelegate(const ResultsGridModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Fonts and colours of the three kinds of line.
    static QFont marketFont();
    static QFont manufacturerFont();
    static QFont applicationFont(bool bold);
    static const QColor kMarketBackground;
    static const QColor kManufacturerBackground;
    static const QColor kManufacturerText;
    static const QColor kApplicationText;
    static const QColor kRearAxleText;
    static const QColor kOddRowBackground;
    static const QColor kSelectedBackground;

private:
    const ResultsGridModel& m_model;
    QFont m_marketFont;
    QFont m_manufacturerFont;
    QFont m_applicationFont;
    QFont m_applicationBoldFont;
};

// Column widths of the grid, left to right.
inline constexpr int kGridColumnWidths[ResultsGridModel::kColumnCount] = {265, 80, 30, 30, 80, 80, 90, 90};

// Sets up a table view as the results grid: no headers, fixed column widths, row heights by the
// kind of line, vertical scroll bar only, whole-row selection.
void setUpResultsGrid(QTableView& view, ResultsGridModel& model);

// Gives each row the height of its kind of line (after the model's lines changed).
void applyRowHeights(QTableView& view, const ResultsGridModel& model);

} // namespace kavrin::search
