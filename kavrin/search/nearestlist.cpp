/*
 * Prepares the query for a nearest-parts search and turns its results into table text.
 * NearestQueryFor() cleans the entered dimensions into a query or reports that there is nothing to
 * search by. NearestHeader() and NearestRows() then build the headings and cells for the parts
 * found. Both take their measure columns from columnsFor(), so they line up as long as they are
 * given the same piece position.
 */
#include "nearestlist.h"

#include "kavrin/data/measureformat.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/data/tabledata.h"
#include "kavrin/i18n/texts.h"

#include <cmath>

namespace kavrin::search {

namespace {

constexpr int kCodeColumnText = 7;

// One measure column: the heading shown to the user and the name of the table field it is read
// from.
struct MeasureColumn {
    const char* letter;
    const char* field;
    bool count; // the number of holes: shown as stored
};
constexpr MeasureColumn kDiscColumns[] = {{"A", "DiamA", false},
                                          {"TH", "TH", false},
                                          {"B", "AltB", false},
                                          {"C", "DiamC1", false},
                                          {"E", "QtdeE", true}};
constexpr MeasureColumn kDrumColumns[] = {{"\u00D8", "Diam", false}, {"A", "DiamA", false},
                                          {"B", "AltB", false},      {"C", "DiamC1", false},
                                          {"D", "LargD", false},     {"E", "QtdeE", true}};

// Position 1 selects the drum columns and any other value the disc ones. The arrays have static
// lifetime, so the returned span stays valid.
std::span<const MeasureColumn> columnsFor(int piecePosition) {
    if (piecePosition == 1)
        return kDrumColumns;
    return kDiscColumns;
}

QString measureText(const data::TableData& table, int field, std::uint32_t row, bool count) {
    // The field test comes first, since a negative number cannot index the columns. A field that
    // was not found and a null value both show as a dash.
    if (field < 0 || table.columns[std::size_t(field)].isNull(row))
        return QStringLiteral("-");
    const data::Column& column = table.columns[std::size_t(field)];
    if (table.fields[std::size_t(field)].type == data::FieldType::Float) {
        const std::string text = data::formatFloat(column.floats[row]);
        // Only measures go through FormatMeasure(); a count keeps its plain number text. Integer
        // fields ignore the flag and are written as they are.
        return QString::fromStdString(count ? text : data::FormatMeasure(text));
    }
    return QString::number(column.ints[row]);
}

} // namespace

std::optional<NearestQuery> NearestQueryFor(const DimensionInputs& inputs, const QString& marketClause,
                                            int count) {
    NearestQuery query{};
    // Positions outside the known range fall back to 0: a piece position other than 1, or a hub or
    // track position of 3 or -1, all become 0.
    query.piecePosition = inputs.pieceTypePosition == 1 ? 1 : 0;
    query.hubPosition = inputs.hubPosition == 1 || inputs.hubPosition == 2 ? inputs.hubPosition : 0;
    query.trackPosition = inputs.trackPosition == 1 || inputs.trackPosition == 2 ? inputs.trackPosition : 0;
    query.marketClause = marketClause;
    query.count = count;
    bool any = false;
    for (int box = 0; box < kMeasureBoxCount; ++box) {
        // Text is read with the user's decimal separator. A box that is empty, unreadable or zero
        // does not count as a measure and leaves its entry in the query as initialised.
        const std::optional<double> value =
            data::parseDecimal(inputs.measures[std::size_t(box)].toStdString(), data::decimalSeparator());
        if (value && *value != 0.0) {
            query.measures[std::size_t(box)] = *value;
            any = true;
        }
    }
    // Without at least one measure there is nothing to compare parts with, so the caller gets no
    // query.
    if (!any)
        return std::nullopt;
    return query;
}

QStringList NearestHeader(int piecePosition, int languageNumber) {
    // Two fixed columns come before the measures, giving 7 headings for discs and 8 for drums.
    // NearestRows() appends its cells in this order, so a change here needs the same change there.
    QStringList header{i18n::GetTranslatedText(kCodeColumnText, languageNumber),
                       i18n::GetTranslatedText(i18n::kDeviationText, languageNumber) +
                           QStringLiteral(" (mm)")};
    for (const MeasureColumn& column : columnsFor(piecePosition))
        header.append(QString::fromUtf8(column.letter));
    return header;
}

std::vector<NearestRow> NearestRows(const data::TableData& measures, const std::vector<NearestPart>& parts,
                                    int piecePosition) {
    std::vector<NearestRow> rows;
    rows.reserve(parts.size());
    for (const NearestPart& part : parts) {
        NearestRow row;
        row.productCode = part.productCode;
        row.cells.append(part.displayCode);
        // One decimal in the user's notation, as the measures beside it.
        row.cells.append(FormatDeviation(part.deviationTenths)
                             .replace(QLatin1Char('.'), QChar::fromLatin1(data::decimalSeparator())));
        // The measures of the row that gave the deviation.
        const bool known = part.measuresRow < measures.rowCount;
        // Part order is kept as given. When the part's measures row lies outside the table, each
        // measure gets a dash, so the row still has as many cells as the header.
        for (const MeasureColumn& column : columnsFor(piecePosition)) {
            row.cells.append(known ? measureText(measures, measures.findField(column.field), part.measuresRow,
                                                 column.count)
                                   : QStringLiteral("-"));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace kavrin::search
