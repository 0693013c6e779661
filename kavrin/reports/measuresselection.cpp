#include "measuresselection.h"

#include "kavrin/data/table.h"
#include "relmedsep.h"

#include <cmath>

namespace kavrin::reports {

namespace {
int roundHalfEven(double value) {
    return int(std::nearbyint(value));
}
} // namespace

MeasureRange FindMeasureRange(data::Table& measures, const QString& marketClause, const char* field) {
    measures.setFiltered(false);
    const QString filter = marketClause + QLatin1String(" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND ") +
                           QLatin1String(field) + QLatin1String(" > 0");
    measures.setFilter(filter.toStdString());
    measures.setSortFields(field);
    measures.setFiltered(true);
    MeasureRange range;
    if (measures.isEmpty())
        return range;
    measures.first();
    range.lowest = roundHalfEven(measures.number(field));
    measures.last();
    range.highest = roundHalfEven(measures.number(field));
    return range;
}

QString MeasuresFilter(const QString& marketClause, bool drum, const MeasureRange& range) {
    const QString field = drum ? QStringLiteral("DIAM") : QStringLiteral("TH");
    return QLatin1String("(DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND ") + marketClause +
           (drum ? QLatin1String(" AND TIPOPECA = 2 AND ") : QLatin1String(" AND TIPOPECA = 1 AND ")) +
           field + QLatin1String(" >= ") + QString::number(range.lowest - 2) + QLatin1String(" AND ") +
           field + QLatin1String(" <= ") + QString::number(range.highest + 2);
}

const char* MeasuresOrder(bool drum) {
    return drum ? "CODKAVRIN;DIAM" : "CODKAVRIN;TH";
}

double centredX(double pageWidth, double pictureWidth) {
    return std::nearbyint(pageWidth / 2) - std::nearbyint(pictureWidth / 2);
}

void ArrangeMeasureDrawings(TFmRelMedSep& form, bool drum, int hubPosition) {
    Report& r = form.qrMedSep;
    const auto hide = [&r](const char* name) { r.element(QLatin1String(name))->x = kHiddenX; };
    const auto place = [&r](const char* name) {
        Element* e = r.element(QLatin1String(name));
        e->x = centredX(r.page.widthPx, e->width);
    };
    const char* withHub = drum ? kDrumHubDrawing : kDiscHubDrawing;
    const char* withoutHub = drum ? kDrumNoHubDrawing : kDiscNoHubDrawing;
    hide(drum ? kDiscHubDrawing : kDrumHubDrawing);
    hide(drum ? kDiscNoHubDrawing : kDrumNoHubDrawing);
    if (hubPosition == 1) {
        hide(withoutHub);
        place(withHub);
    } else if (hubPosition == 2) {
        hide(withHub);
        place(withoutHub);
    }
}

} // namespace kavrin::reports
