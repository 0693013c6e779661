#pragma once

#include "table.h"

#include <optional>
#include <string>
#include <vector>

// A table's current view as `kavrin-catalog query` prints it; the Windows check prints its answers
// with the same code so that both can be compared byte for byte.
namespace kavrin::data {

// The positions of the named fields in that order, blank names skipped; every field when there is
// no list. Throws Error naming the first name the table does not have.
std::vector<int> viewColumns(const Table& table, const std::optional<std::vector<std::string>>& names);

// The view (filtered, sorted) as CSV: the columns' names, then one line per row with each value
// as the table reads it.
std::string viewAsCsv(Table& table, const std::vector<int>& columns);

} // namespace kavrin::data
