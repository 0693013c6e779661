#pragma once

#include <QString>

namespace kavrin::data {
class Table;
}

// The measures mode of the report selection without widgets: the ranges found at show time, the
// preview's filter and order, and the drawings of the report's title.
namespace kavrin::reports {

class TFmRelMedSep;

// A whole-millimetre range, each end the nearest integer of the measure (a half goes to the even
// neighbour: 10.5 gives 10, 11.5 gives 12).
struct MeasureRange {
    int lowest = 0;
    int highest = 0;
};

// Filters the measures table to the markets' developed parts with the field above 0, ordered by
// it, and reads the range from its first and last row; 0 to 0 when none. field is "TH" or "DIAM".
// The table keeps that filter and order.
MeasureRange FindMeasureRange(data::Table& measures, const QString& marketClause, const char* field);

// The preview's filter: the developed filter, the market clause, the piece type and the range
// widened by 2 at both ends.
QString MeasuresFilter(const QString& marketClause, bool drum, const MeasureRange& range);
const char* MeasuresOrder(bool drum); // "CODKAVRIN;TH" or "CODKAVRIN;DIAM"

// Hides the other kind's drawings and, for hub position 1 (with hub) or 2 (without), hides the
// other drawing of the kind and places the chosen one in the middle of the page; the empty hub
// item (0) leaves both drawings of the kind where the layout puts them.
void ArrangeMeasureDrawings(TFmRelMedSep& form, bool drum, int hubPosition);

// Off the page, and the middle of the 794-pixel page for a 320-pixel drawing.
inline constexpr double kHiddenX = -9999;
double centredX(double pageWidth, double pictureWidth);

} // namespace kavrin::reports
