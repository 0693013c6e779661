#pragma once

// Sorting the view of a table. Not a public header.

#include "tabledata.h"

#include <cstdint>
#include <vector>

namespace kavrin::data {

// Per field, the rank of each row's value in ascending order (0 for blank; equal values share a
// rank), built on first use and kept while the table holds the same rows.
class SortRanks {
public:
    void reset(std::size_t fieldCount);
    const std::vector<std::uint32_t>& ranks(const TableData& data, int field);
    std::uint32_t maxRank(int field) const { return m_max[std::size_t(field)]; }

private:
    std::vector<std::vector<std::uint32_t>> m_ranks;
    std::vector<std::uint32_t> m_max;
    std::vector<bool> m_built;
};

// Sorts rows (stored indices, ascending) by the fields, each ascending, stable.
void sortRows(const TableData& data, const std::vector<int>& fields, SortRanks& ranks,
              std::vector<std::uint32_t>& rows);

} // namespace kavrin::data
