#pragma once

#include "tabledata.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// The filter language of the in-memory tables.
//
//   expression  := term { OR term }
//   term        := factor { AND factor }
//   factor      := "(" expression ")" | comparison | field IS [NOT] NULL
//   comparison  := field op constant | constant op field
//   op          := "=" | "<>" | "<" | ">" | "<=" | ">="
//   constant    := integer (optional sign, leading zeros allowed) | decimal with "." | 'quoted text'
//
// Words (AND, OR, IS, NOT, NULL) and field names are read in any letter case; blanks between the
// pieces are free. A quoted constant compared with a numeric field is read as a number with a
// comma or a full stop as decimal separator; with a date field as "YYYY-MM-DD[ HH:MM:SS]"; with a
// text field as the text itself (two apostrophes stand for one). Comparing a blank value is false;
// IS NULL is true for it. AND binds tighter than OR. Chains of "field = constant" joined by OR on
// one field are evaluated as one set lookup. Parentheses nest at most kMaxFilterDepth deep; chains
// of any length parse without recursion.
namespace kavrin::data {

inline constexpr int kMaxFilterDepth = 200;

class Filter {
public:
    // Parses the text against the fields (resolving names without regard to case). Throws
    // FilterError naming the character position and the reason. An empty or blank text is true
    // for every row.
    static Filter parse(std::string_view text, std::span<const FieldInfo> fields);

    Filter(Filter&&) noexcept;
    Filter& operator=(Filter&&) noexcept;
    ~Filter();

    // Keeps in rows (stored row indices, ascending) those for which the filter is true.
    void apply(const TableData& data, std::vector<std::uint32_t>& rows) const;
    // Whether the filter is true for one row.
    bool matches(const TableData& data, std::uint32_t row) const;
    // True when no row can pass, as the bounds of the columns' values read at load show without
    // decoding any column (an equality with a code below every code, say). False says nothing.
    bool matchesNoRow(const TableData& data) const;

    bool isEmpty() const;
    // The parsed tree in a canonical text form, for tests and diagnostics.
    std::string describe() const;

    struct Tree;

private:
    explicit Filter(std::unique_ptr<Tree> tree);
    std::unique_ptr<Tree> m_tree;
};

} // namespace kavrin::data
