#pragma once

#include <QString>

namespace kavrin::data {
class Table;
}

// The print of search results without widgets: the single-part title and the order of the grid.
namespace kavrin::reports {

class TFmRelAplica;

// The order of the results grid, which the print keeps.
inline constexpr char kResultsOrder[] = "codMercado;Montadora;TipoPeca;Veiculo;CodModelo";

// Off the page, where the single-part title moves the right drawing and one legend.
inline constexpr double kMovedAwayX = -1111;

// The title of a print whose search named one part: the technical table (loaded by the caller)
// filtered to the product code; the drawing of its first row's drawing code (1 to 26) replaces
// the left drawing, which is placed in the middle of the page; the right drawing moves away, and
// so does the drum legend for a disc (piece type 1) or the disc legend for anything else, a
// tuning disc and a missing row included.
void ArrangeSinglePartTitle(TFmRelAplica& form, data::Table& technical, const QString& productCode);

} // namespace kavrin::reports
