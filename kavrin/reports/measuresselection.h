#pragma once

#include <QString>
#include <array>
#include <optional>

namespace kavrin::data {
class Table;
}

// The measures mode of the report selection without widgets: the measure ranges found at show
// time, the picture of the chosen kind of part, the range rule, and the filter, order and drawings
// the preview sets on the measures dataset and the measures report.
namespace kavrin::reports {

class TFmRelMedSep;

// The nearest integer, a half going to the even neighbour (10.5 gives 10, 11.5 gives 12).
int RoundHalfEven(double value);

// One pair of range fields: the bounds and their allowed extremes, in whole millimetres.
struct MeasureRange {
    int lowest = 0, highest = 0; // allowed values of both fields
    int lower = 0, upper = 0;    // the fields' values
};

// Range consistency (sedtMinChange, sedtMinTamborChange): the upper bound never stays below the
// lower bound.
void KeepRangeConsistent(MeasureRange& range);

// The drawing code imgPrincipal shows (cbCuboChange): piecePosition 0 disc, 1 drum; hubPosition 1
// is "Com Cubo", anything else no hub; trackPosition 1 is "Sólido", anything else (none selected
// included) not solid.
int SelectionPictureCode(int piecePosition, int hubPosition, int trackPosition);

// Where the measures report's drawings go for a piece type and hub choice: hidden at x -9999,
// placed at the middle of the page, or left where the layout puts them (nullopt).
inline constexpr double kHiddenPictureX = -9999;
struct DrawingPlacement {
    const char* name;
    std::optional<double> x;
};

class MeasuresSelection {
public:
    // The data form's measures dataset (cdsRelMedida_RelMedSep) and the search screen's market
    // clause; the table must outlive the selection.
    MeasuresSelection(data::Table& measures, QString marketClause);

    // Show time: filters the dataset to the developed parts of the markets with a thickness
    // (then a diameter), ordered by it, and reads the ranges from the first and last rows (0 for
    // an empty view). The dataset keeps the diameter filter and order.
    void FindRanges();
    const MeasureRange& thickness() const { return m_thickness; }
    const MeasureRange& diameter() const { return m_diameter; }

    // The filter texts of show time.
    QString thicknessRangeFilter() const;
    QString diameterRangeFilter() const;

    // The preview's filter and order for piece position 0 (disc, on TH) or 1 (drum, on DIAM) and
    // the range's bounds, widened by 2 mm at both ends.
    QString previewFilter(int piecePosition, int lower, int upper) const;
    static QString previewOrder(int piecePosition);

    // Sets filter and order on the measures dataset; returns the number of rows it then holds.
    int ApplyPreview(int piecePosition, int lower, int upper);

    // The drawings of the report for the piece type and hub position (0 empty, 1 with, 2 without).
    static std::array<DrawingPlacement, 4> Drawings(int piecePosition, int hubPosition, double pageWidth,
                                                    double pictureWidth);
    // Moves the report's drawings as Drawings() says.
    static void ArrangeDrawings(TFmRelMedSep& report, int piecePosition, int hubPosition);

private:
    MeasureRange readRange(const QString& filter, const char* field);

    data::Table& m_measures;
    QString m_marketClause;
    MeasureRange m_thickness, m_diameter;
};

// The developed condition of the preview, ahead of the market clause.
inline constexpr char kDevelopedCondition[] = "(DESENVOLVIDA = 1 OR DESENVOLVIDA = 6)";

} // namespace kavrin::reports
