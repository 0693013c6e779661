#pragma once

namespace kavrin::data {
struct CatalogueTables;
}

namespace kavrin::search {

// Runs the search screen's first fill (the markets, the manufacturer and code lists, the clear
// search) over views of its own that share the loaded rows. The columns those steps read are
// decoded on the calling thread, and the code list is kept beside the rows (PreparedCodeList), so
// the screen's own fill on the interface thread finds them ready. The views of `tables` keep their
// filters and positions; nothing else may use `tables` meanwhile.
void PrepareFirstFill(data::CatalogueTables& tables, int marketNumber);

} // namespace kavrin::search
