/*
 * Turns the choices of the measures screen into filters, sort orders and picture positions, and
 * holds the thickness and diameter ranges. FindRanges and ApplyPreview work on the one measures
 * table given to the constructor, and each leaves its own filter and order on it, so the view is
 * that of the last call. Drawings only works out positions; ArrangeDrawings writes them into the
 * elements of a report.
 */
#include "measuresselection.h"

#include "kavrin/data/table.h"
#include "relmedsep.h"

#include <cmath>

namespace kavrin::reports {

int RoundHalfEven(double value) {
    // nearbyint rounds in the current mode, which is to nearest with ties to even.
    return int(std::nearbyint(value));
}

// Only the upper bound gives way: 12 to 8 becomes 12 to 12. The allowed extremes are not looked at
// here.
void KeepRangeConsistent(MeasureRange& range) {
    if (range.upper < range.lower)
        range.upper = range.lower;
}

int SelectionPictureCode(int piecePosition, int hubPosition, int trackPosition) {
    const bool hub = hubPosition == 1;
    const bool solid = trackPosition == 1;
    // The track plays no part for a drum, which has one picture with hub and one without.
    if (piecePosition == 1)
        return hub ? 3 : 6;
    if (hub)
        return solid ? 13 : 7;
    return solid ? 4 : 1;
}

MeasuresSelection::MeasuresSelection(data::Table& measures, QString marketClause)
    : m_measures(measures)
    , m_marketClause(std::move(marketClause)) {}

// Without TH > 0, a part with a thickness of zero would pull the lowest allowed value down to 0.
QString MeasuresSelection::thicknessRangeFilter() const {
    return m_marketClause + QLatin1String(" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND TH > 0");
}

QString MeasuresSelection::diameterRangeFilter() const {
    return m_marketClause + QLatin1String(" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND DIAM > 0");
}

MeasureRange MeasuresSelection::readRange(const QString& filter, const char* field) {
    // The filter is off while its text and the order change, so no filtered view stands with the
    // new text and the old order.
    m_measures.setFiltered(false);
    m_measures.setFilter(filter.toStdString());
    m_measures.setSortFields(field);
    m_measures.setFiltered(true);
    double lowest = 0, highest = 0;
    if (!m_measures.isEmpty()) {
        // One reference serves both reads: it gives the value of the row the table stands on, so
        // it is read again after each move.
        const data::FieldRef value = m_measures.field(field);
        m_measures.first();
        lowest = value.isNull() ? 0 : value.asFloat();
        m_measures.last();
        highest = value.isNull() ? 0 : value.asFloat();
    }
    MeasureRange range;
    // Rounding can cut into the range, as a highest of 22.4 gives 22; the 2 mm that previewFilter
    // adds at each end still takes that part in.
    range.lowest = range.lower = RoundHalfEven(lowest);
    range.highest = range.upper = RoundHalfEven(highest);
    return range;
}

void MeasuresSelection::FindRanges() {
    m_thickness = readRange(thicknessRangeFilter(), "TH");
    m_diameter = readRange(diameterRangeFilter(), "DIAM");
}

QString MeasuresSelection::previewFilter(int piecePosition, int lower, int upper) const {
    QString filter = QLatin1String(kDevelopedCondition) + QLatin1String(" AND ") + m_marketClause;
    const char* field =
        piecePosition == 0 ? " AND TIPOPECA = 1 AND TH >= " : " AND TIPOPECA = 2 AND DIAM >= ";
    const char* upperField = piecePosition == 0 ? " AND TH <= " : " AND DIAM <= ";
    // Bounds of 10 and 12 on a disc give TH >= 8 AND TH <= 14.
    filter += QLatin1String(field) + QString::number(lower - 2) + QLatin1String(upperField) +
              QString::number(upper + 2);
    return filter;
}

QString MeasuresSelection::previewOrder(int piecePosition) {
    return piecePosition == 0 ? QStringLiteral("CODKAVRIN;TH") : QStringLiteral("CODKAVRIN;DIAM");
}

int MeasuresSelection::ApplyPreview(int piecePosition, int lower, int upper) {
    m_measures.setFiltered(false);
    m_measures.setFilter(previewFilter(piecePosition, lower, upper).toStdString());
    m_measures.setSortFields(previewOrder(piecePosition).toStdString());
    m_measures.setFiltered(true);
    return m_measures.count();
}

std::array<DrawingPlacement, 4> MeasuresSelection::Drawings(int piecePosition, int hubPosition,
                                                            double pageWidth, double pictureWidth) {
    // Each half is rounded by itself: a page of 718 and a picture of 320 give 359 - 160 = 199.
    const double middle = RoundHalfEven(pageWidth / 2) - RoundHalfEven(pictureWidth / 2);
    const bool disc = piecePosition == 0;
    // The two drawings of the chosen kind: with hub, without hub.
    const char* withHub = disc ? TFmRelMedSep::kDiscHub : TFmRelMedSep::kDrumHub;
    const char* withoutHub = disc ? TFmRelMedSep::kDiscNoHub : TFmRelMedSep::kDrumNoHub;
    const char* otherWith = disc ? TFmRelMedSep::kDrumHub : TFmRelMedSep::kDiscHub;
    const char* otherWithout = disc ? TFmRelMedSep::kDrumNoHub : TFmRelMedSep::kDiscNoHub;
    // Both stay empty for a hub position other than 1 or 2, and ArrangeDrawings then leaves these
    // two drawings where they are.
    std::optional<double> with, without;
    if (hubPosition == 1) {
        with = middle;
        without = kHiddenPictureX;
    } else if (hubPosition == 2) {
        with = kHiddenPictureX;
        without = middle;
    }
    return {DrawingPlacement{otherWith, kHiddenPictureX}, DrawingPlacement{otherWithout, kHiddenPictureX},
            DrawingPlacement{withHub, with}, DrawingPlacement{withoutHub, without}};
}

void MeasuresSelection::ArrangeDrawings(TFmRelMedSep& report, int piecePosition, int hubPosition) {
    Report& r = report.qrMedSep;
    // Every drawing of the layout is 320 wide; the placed one gives the width.
    const char* chosen = piecePosition == 0
                             ? (hubPosition == 2 ? TFmRelMedSep::kDiscNoHub : TFmRelMedSep::kDiscHub)
                             : (hubPosition == 2 ? TFmRelMedSep::kDrumNoHub : TFmRelMedSep::kDrumHub);
    const Element* picture = r.element(QLatin1String(chosen));
    const double width = picture ? picture->width : 320;
    for (const DrawingPlacement& d : Drawings(piecePosition, hubPosition, r.page.widthPx, width)) {
        if (!d.x)
            continue;
        if (Element* e = r.element(QLatin1String(d.name)))
            e->x = *d.x;
    }
}

} // namespace kavrin::reports
