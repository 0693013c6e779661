/*
 * Evaluates a parsed filter tree against the columns of a table. Filter::apply first checks that
 * the field types fit and asks passesNone whether the value bounds rule out all rows; if not, an
 * Evaluator walks the tree from the root and cuts the list of row indices down in place.
 * Filter::matches walks the tree for a single row and sends the leaves through the same code. Row
 * lists must stay ascending, because OR is worked out with subtract. Blank values fail comparisons
 * and set tests in keepIf.
 */
#include "collation.h"
#include "error.h"
#include "filter.h"
#include "filtertree.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace kavrin::data {

using filtertree::Kind;
using filtertree::Node;
using filtertree::Op;
using filtertree::ValueKind;

namespace {

// Calls f with the comparison functor of the operator.
template <typename F> decltype(auto) withOp(Op op, F&& f) {
    // The functors are separate types, so the operator is chosen once, outside the loop over the
    // rows. f must return the same type for all of them, since decltype(auto) allows just one.
    switch (op) {
    case Op::Eq:
        return f(std::equal_to<>());
    case Op::Ne:
        return f(std::not_equal_to<>());
    case Op::Lt:
        return f(std::less<>());
    case Op::Gt:
        return f(std::greater<>());
    case Op::Le:
        return f(std::less_equal<>());
    case Op::Ge:
        return f(std::greater_equal<>());
    }
    return f(std::equal_to<>());
}

// Keeps the rows whose value is not blank and passes the test.
template <typename Test> void keepIf(std::vector<std::uint32_t>& rows, const Column& column, Test test) {
    // Branch-free compaction: every row is written, the count moves on only for kept rows.
    std::size_t kept = 0;
    // Reading and writing share one vector: kept never passes the place being read, so no unread
    // row is overwritten. With rows 3, 5, 8 where 5 and 8 pass, 3 goes to slot 0, is replaced by
    // 5, and 8 goes to slot 1.
    std::uint32_t* out = rows.data();
    if (column.nulls.empty()) {
        for (std::uint32_t row : rows) {
            out[kept] = row;
            kept += test(row) ? 1 : 0;
        }
    } else {
        const std::uint8_t* nulls = column.nulls.data();
        for (std::uint32_t row : rows) {
            out[kept] = row;
            // The single & runs the test for blank rows too, so a test must cope with whatever the
            // slot of a blank row holds.
            kept += (!nulls[row] & test(row)) ? 1 : 0;
        }
    }
    rows.resize(kept);
}

bool inIntSet(const Node& node, std::int64_t v) {
    if (!node.bitmap.empty()) {
        // With base 100, value 170 gives bit 70, which is bit 6 of word 1. A value below the base
        // would wrap to a huge number; the first test below refuses it.
        const auto bit = std::uint64_t(v) - std::uint64_t(node.bitmapBase);
        return v >= node.bitmapBase && bit / 64 < node.bitmap.size() &&
               (node.bitmap[bit / 64] >> (bit % 64)) & 1;
    }
    return std::binary_search(node.intSet.begin(), node.intSet.end(), v);
}

// rows minus remove; both ascending.
void subtract(std::vector<std::uint32_t>& rows, const std::vector<std::uint32_t>& remove) {
    std::size_t kept = 0;
    std::size_t j = 0;
    for (std::uint32_t row : rows) {
        // j only moves forward, so one pass over both lists is enough; this is why both must be
        // ascending. Entries of remove that are not in rows are passed over.
        while (j < remove.size() && remove[j] < row)
            ++j;
        if (j < remove.size() && remove[j] == row)
            continue;
        rows[kept++] = row;
    }
    rows.resize(kept);
}

class Evaluator {
public:
    // Holds references only, so it must not outlive the tree or the table; apply and matches make
    // one for a single call.
    Evaluator(const Filter::Tree& tree, const TableData& data) : m_tree(tree), m_data(data) {}

    // Reduces rows to those that pass the node and keeps their order. The rows must be ascending
    // and lie within the table, as they index the columns without a range check.
    void select(std::uint32_t index, std::vector<std::uint32_t>& rows) {
        const Node& node = m_tree.nodes[index];
        switch (node.kind) {
        case Kind::True:
            return;
        case Kind::And:
            for (std::uint32_t child : node.children) {
                if (rows.empty())
                    return;
                select(child, rows);
            }
            return;
        case Kind::Or: {
            // Each branch is tried only on rows that no earlier branch took. With rows 1 to 4,
            // where the first branch takes 2 and the second 4, unmatched shrinks to 1, 3, 4 and
            // then 1, 3; removing those leaves 2, 4, still ascending and without duplicates.
            std::vector<std::uint32_t> unmatched = rows;
            std::vector<std::uint32_t> part;
            for (std::uint32_t child : node.children) {
                if (unmatched.empty())
                    break;
                part = unmatched;
                select(child, part);
                subtract(unmatched, part);
            }
            subtract(rows, unmatched);
            return;
        }
        case Kind::IsNull:
        case Kind::NotNull: {
            const Column& column = m_data.columns[std::size_t(node.field)];
            const bool wantNull = node.kind == Kind::IsNull;
            // An empty nulls vector means the column has no blanks, so IS NULL clears the list and
            // IS NOT NULL keeps it whole.
            if (column.nulls.empty()) {
                if (wantNull)
                    rows.clear();
                return;
            }
            std::size_t kept = 0;
            for (std::uint32_t row : rows) {
                if ((column.nulls[row] != 0) == wantNull)
                    rows[kept++] = row;
            }
            rows.resize(kept);
            return;
        }
        case Kind::Compare:
            compare(node, rows);
            return;
        case Kind::InSet:
            inSet(node, rows);
            return;
        }
    }

    bool matches(std::uint32_t index, std::uint32_t row) {
        const Node& node = m_tree.nodes[index];
        switch (node.kind) {
        case Kind::True:
            return true;
        case Kind::And:
            return std::all_of(node.children.begin(), node.children.end(),
                               [&](std::uint32_t child) { return matches(child, row); });
        case Kind::Or:
            return std::any_of(node.children.begin(), node.children.end(),
                               [&](std::uint32_t child) { return matches(child, row); });
        // Leaves run through select on a list of one row, so apply and matches share the same
        // comparisons and the same treatment of blanks.
        default: {
            std::vector<std::uint32_t> one{row};
            select(index, one);
            return !one.empty();
        }
        }
    }

private:
    void compare(const Node& node, std::vector<std::uint32_t>& rows) {
        const Column& column = m_data.columns[std::size_t(node.field)];
        switch (m_tree.fields[std::size_t(node.field)].type) {
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Bool: {
            const std::int32_t* values = column.ints.data();
            // Whole constants are compared in 64 bits, so one beyond the int32 range, such as
            // 3000000000, is not cut down. Others, such as 2.5, are compared as double, which
            // holds every int32 exactly.
            if (node.valueKind == ValueKind::Int) {
                const std::int64_t c = node.intValue;
                withOp(node.op, [&](auto op) {
                    keepIf(rows, column, [&](std::uint32_t r) { return op(std::int64_t(values[r]), c); });
                });
            } else {
                const double c = node.floatValue;
                withOp(node.op, [&](auto op) {
                    keepIf(rows, column, [&](std::uint32_t r) { return op(double(values[r]), c); });
                });
            }
            return;
        }
        case FieldType::Float: {
            const double* values = column.floats.data();
            const double c = node.floatValue;
            withOp(node.op,
                   [&](auto op) { keepIf(rows, column, [&](std::uint32_t r) { return op(values[r], c); }); });
            return;
        }
        case FieldType::DateTime: {
            const std::int64_t* values = column.times.data();
            const std::int64_t c = node.intValue;
            withOp(node.op,
                   [&](auto op) { keepIf(rows, column, [&](std::uint32_t r) { return op(values[r], c); }); });
            return;
        }
        case FieldType::Text:
        case FieldType::Memo: {
            // Decide once per distinct text, then look each row's text up.
            std::vector<std::uint8_t> pass(
                std::max<std::uint32_t>(column.dictSize(), 1)); // blank rows index 0
            const std::string& c = node.textValue;
            withOp(node.op, [&](auto op) {
                for (std::uint32_t id = 0; id < column.dictSize(); ++id) {
                    const std::string_view text = column.dictEntry(id);
                    // Equality needs only the bytes, as collate is zero only for identical texts.
                    // The ordering operators use collate, so that they agree with the sort order.
                    // Either way op compares the resulting sign with 0.
                    const int order =
                        (node.op == Op::Eq || node.op == Op::Ne) ? text.compare(c) : collate(text, c);
                    pass[id] = op(order, 0) ? 1 : 0;
                }
            });
            const std::uint32_t* ids = column.ids.data();
            keepIf(rows, column, [&](std::uint32_t r) { return pass[ids[r]] != 0; });
            return;
        }
        }
    }

    void inSet(const Node& node, std::vector<std::uint32_t>& rows) {
        const Column& column = m_data.columns[std::size_t(node.field)];
        switch (m_tree.fields[std::size_t(node.field)].type) {
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Bool: {
            const std::int32_t* values = column.ints.data();
            if (!node.bitmap.empty()) {
                const std::int64_t base = node.bitmapBase;
                const std::uint64_t* bits = node.bitmap.data();
                const std::uint64_t span = node.bitmap.size() * 64;
                keepIf(rows, column, [&](std::uint32_t r) {
                    // Unsigned: a set based near the lowest integer spans more than int64 holds.
                    const auto bit = std::uint64_t(std::int64_t(values[r])) - std::uint64_t(base);
                    // A value below the base wraps to a number far above span, so this one test
                    // covers both ends: base 10 and value 7 give 2^64 - 3.
                    return bit < span && ((bits[bit / 64] >> (bit % 64)) & 1) != 0;
                });
            } else {
                keepIf(rows, column, [&](std::uint32_t r) { return inIntSet(node, values[r]); });
            }
            return;
        }
        case FieldType::Float: {
            const double* values = column.floats.data();
            keepIf(rows, column, [&](std::uint32_t r) {
                return std::binary_search(node.floatSet.begin(), node.floatSet.end(), values[r]);
            });
            return;
        }
        case FieldType::DateTime: {
            const std::int64_t* values = column.times.data();
            keepIf(rows, column, [&](std::uint32_t r) { return inIntSet(node, values[r]); });
            return;
        }
        case FieldType::Text:
        case FieldType::Memo: {
            std::vector<std::uint8_t> pass(
                std::max<std::uint32_t>(column.dictSize(), 1)); // blank rows index 0
            for (std::uint32_t id = 0; id < column.dictSize(); ++id) {
                const std::string_view text = column.dictEntry(id);
                // textSet must be sorted by bytes, not by collate, to match std::less. The
                // transparent std::less<> compares the view directly, without building a string
                // for each entry.
                pass[id] =
                    std::binary_search(node.textSet.begin(), node.textSet.end(), text, std::less<>()) ? 1 : 0;
            }
            const std::uint32_t* ids = column.ids.data();
            keepIf(rows, column, [&](std::uint32_t r) { return pass[ids[r]] != 0; });
            return;
        }
        }
    }

    const Filter::Tree& m_tree;
    const TableData& m_data;
};

// Whether no row can pass the node, told from the bounds of the columns' values alone, without
// decoding a column: an equality (or a set) of integers that all lie outside a column's values, a
// conjunction with such a part, a disjunction of only such parts.
bool passesNone(const Filter::Tree& tree, const TableData& data, std::uint32_t index) {
    const Node& node = tree.nodes[index];
    const auto part = [&](std::uint32_t child) { return passesNone(tree, data, child); };
    switch (node.kind) {
    case Kind::And:
        return std::any_of(node.children.begin(), node.children.end(), part);
    case Kind::Or:
        return !node.children.empty() && std::all_of(node.children.begin(), node.children.end(), part);
    case Kind::Compare:
    case Kind::InSet: {
        // Other operators are not judged from the bounds; false only means that the rows have to
        // be looked at.
        if (node.kind == Kind::Compare && node.op != Op::Eq)
            return false;
        const FieldType type = tree.fields[std::size_t(node.field)].type;
        // The bounds are compared with intValue or intSet, so the constant must be of the column's
        // own kind: an integer column with a decimal constant gives up here.
        const bool integers =
            (type == FieldType::Int16 || type == FieldType::Int32 || type == FieldType::Bool)
                ? node.valueKind == ValueKind::Int
                : type == FieldType::DateTime && node.valueKind == ValueKind::Time;
        if (!integers)
            return false;
        const std::optional<ValueRange> range = data.columns.valueRange(std::size_t(node.field));
        if (!range)
            return false;
        if (node.kind == Kind::Compare)
            return node.intValue < range->low || node.intValue > range->high;
        // Finds the smallest set value not below low; if that is above high, none lies inside. For
        // bounds 10 to 20, the set 3, 25 yields 25, so no row passes, while 3, 15 yields 15, so
        // rows may. Only intSet is read, so it must be complete and ascending even where a bitmap
        // exists.
        const auto inside = std::lower_bound(node.intSet.begin(), node.intSet.end(), range->low);
        return inside == node.intSet.end() || *inside > range->high;
    }
    default:
        return false;
    }
}

void checkFits(const Filter::Tree& tree, const TableData& data) {
    // Fields are compared by position and type, not by name. The sizes come first so that the loop
    // stays within data.fields. The evaluator picks a column's value array by the tree's field
    // type, so a mismatch must stop here.
    bool fits = tree.fields.size() == data.fields.size() && data.columns.size() == data.fields.size();
    for (std::size_t i = 0; fits && i < tree.fields.size(); ++i)
        fits = tree.fields[i].type == data.fields[i].type;
    if (!fits)
        throw Error("the filter was parsed for other fields than the table's");
}

} // namespace

void Filter::apply(const TableData& data, std::vector<std::uint32_t>& rows) const {
    // This call also runs checkFits, so a filter made for other fields throws before rows is
    // changed.
    if (matchesNoRow(data)) {
        rows.clear();
        return;
    }
    Evaluator(*m_tree, data).select(m_tree->root, rows);
}

bool Filter::matches(const TableData& data, std::uint32_t row) const {
    // No look at the columns' bounds here: a caller asks row by row, and the row's own values
    // answer as fast.
    checkFits(*m_tree, data);
    // A row past the end is no match rather than an error, but a table of the wrong shape has
    // already thrown above.
    if (row >= data.rowCount)
        return false;
    return Evaluator(*m_tree, data).matches(m_tree->root, row);
}

bool Filter::matchesNoRow(const TableData& data) const {
    checkFits(*m_tree, data);
    return passesNone(*m_tree, data, m_tree->root);
}

} // namespace kavrin::data
