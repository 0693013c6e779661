#pragma once

#include "crossref.h"
#include "searchlogic.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kavrin::data {
struct TableData;
}

// The nearest parts list of the dimension mode, without widgets: the query from the dimension
// panel's inputs and the list's rows with each part's main measures.
namespace kavrin::search {

// The query for the panel's inputs as they stand: piece, hub and track positions, and every
// measure box that holds a number in the user's notation other than zero (the dimension search
// ignores the others too). Empty optional when no box holds one.
std::optional<NearestQuery> NearestQueryFor(const DimensionInputs& inputs, const QString& marketClause,
                                            int count = 10);

// The list's columns: Kavrin code, deviation, then the main measures of the piece type: a disc's
// A, TH, B, C and E, a drum's Ø, A, B, C, D and E.
QStringList NearestHeader(int piecePosition, int languageNumber);

// One row per part, in the order given: display code, deviation in mm with one decimal, then the
// measures of NearestHeader as the measure format shows them ("-" where the part has none), read
// from the measures table's row that gave the part's deviation.
struct NearestRow {
    int productCode = 0;
    QStringList cells;
};
std::vector<NearestRow> NearestRows(const data::TableData& measures, const std::vector<NearestPart>& parts,
                                    int piecePosition);

} // namespace kavrin::search
