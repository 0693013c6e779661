#pragma once

#include "catalogueschema.h"
#include "datetime.h"
#include "tabledata.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::data {

class Filter;
class SortRanks;
class Table;

// A field of a table, bound to the table's current row. Cheap to copy; valid while the table
// keeps its fields (until the next load or close).
class FieldRef {
public:
    const std::string& name() const;
    FieldType type() const;
    bool isCalculated() const;

    bool isNull() const;
    // Blank reads as the empty text, 0, 0.0 and an all-zero date. A float reads as text with up
    // to 15 significant digits, no trailing zeros and the decimal separator of numberformat.h.
    std::string asText() const;
    std::int64_t asInteger() const; // floats round half to even; texts must hold an integer
    double asFloat() const;         // texts must hold a number in the user's notation
    DateTime asDate() const;        // texts must hold "YYYY-MM-DD[ HH:MM:SS]"
    bool asBool() const;

private:
    friend class Table;
    FieldRef(const Table* table, int index) : m_table(table), m_index(index) {}
    const Table* m_table;
    int m_index; // stored fields first, then calculated fields
};

enum class LocateOption { Exact, CaseInsensitive };

// An in-memory table: the rows of one table file, a filter text with an on/off switch, a sort
// order, a current row, and calculated fields filled per row by a handler.
//
// The filter and the sort order define the view: the rows for which the filter is true (all
// rows while the filter is off), in the sort order (stored order when none). Walking, counting,
// locating and field reads all work on the view. Setting a filter text while the filter is on,
// switching it on, and loading a table with the filter on parse the text and throw FilterError
// when it is not valid; the table then keeps its previous state. A changed filter makes the
// first row of the view current; a changed sort order keeps the current row.
//
// Not thread-safe: one thread uses a table at a time.
class Table {
public:
    Table();
    ~Table();
    Table(Table&&) noexcept;
    Table& operator=(Table&&) noexcept;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Loading. A data packet without the data tag (see loadtable.h for table files). When the
    // bytes are not a valid packet, or the filter or a calculated field does not fit the new
    // fields, throws and the table stays exactly as it was (open with its rows, or closed).
    void loadFromBytes(std::span<const std::byte> packet, const std::string& sourceName = "data packet");
    // A table file: the data tag, when the file opens with it, and the packet (as LoadTable does).
    // Records the path as the file name.
    void loadFromFile(const std::filesystem::path& path);
    // Takes rows already in memory (shared with other tables that hold the same data).
    void loadFromData(std::shared_ptr<const TableData> data);
    void close();
    bool isOpen() const;
    // The file the rows came from (set by LoadTable), empty otherwise.
    const std::string& fileName() const { return m_fileName; }
    void setFileName(std::string fileName) { m_fileName = std::move(fileName); }

    // Filter.
    void setFilter(std::string text);
    const std::string& filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    // Sort order: field names joined by ";", each ascending; empty for stored order. Texts sort in
    // the collation order of collation.h, blanks first. Throws TableError for an unknown field.
    void setSortFields(std::string fields);
    const std::string& sortFields() const { return m_sortText; }

    // Walk over the view.
    void first();
    void last();  // eof() stays false unless the view is empty
    void next();  // at the last row: eof() becomes true and the row stays current
    void prior(); // at the first row: bof() becomes true
    bool eof() const;
    bool bof() const;
    int count() const;
    bool isEmpty() const { return count() == 0; }
    int position() const;        // 0-based place of the current row in the view; -1 when the view is empty
    void moveTo(int position);   // clamps to the view
    std::uint32_t rowId() const; // stored index of the current row (stable across filters and sorts)

    // Makes current the first row of the view, in sort order, whose field reads as that text,
    // exactly or without regard to letter case. A blank field matches nothing. Returns false and
    // keeps the current row when no row matches. Numeric fields compare as numbers.
    bool locate(std::string_view field, std::string_view value, LocateOption option = LocateOption::Exact);

    // Fields: stored fields in file order, then calculated fields. Names in any letter case.
    int fieldCount() const;
    const FieldInfo& fieldInfo(int index) const;
    int fieldIndex(std::string_view name) const; // -1 when there is no such field
    FieldRef field(std::string_view name) const; // throws TableError for an unknown name
    FieldRef field(int index) const;
    // Shorthands for field(name).asText() and so on.
    std::string text(std::string_view name) const { return field(name).asText(); }
    std::int64_t integer(std::string_view name) const { return field(name).asInteger(); }
    double number(std::string_view name) const { return field(name).asFloat(); }

    // Calculated fields: declared before or after loading and kept across loads; not usable in
    // filters or sort orders. Each time a row becomes current its calculated values are reset to
    // blank; the first read of one of them calls the handler, which reads the row's stored fields
    // and fills the values through setCalculated. The handler must not move the table, and
    // setCalculated works only inside the handler (both throw TableError otherwise).
    void addCalculatedField(FieldInfo field);
    void setCalcHandler(std::function<void(Table&)> handler);
    void setCalculated(std::string_view field, std::int64_t value);
    void setCalculated(std::string_view field, double value);
    void setCalculated(std::string_view field, std::string value);
    void setCalculated(std::string_view field, int value) { setCalculated(field, std::int64_t(value)); }
    void setCalculated(std::string_view field, const char* value) {
        setCalculated(field, std::string(value));
    }
    void setCalculatedNull(std::string_view field);

    // The rows, for code that reads columns directly (reports, the tool).
    const TableData* data() const { return m_data.get(); }
    // The same rows, kept alive by the caller (indexes built from them hold on to what they read).
    std::shared_ptr<const TableData> sharedData() const { return m_data; }

private:
    friend class FieldRef;
    struct CalcValue;
    struct Cell;

    void requireOpen() const;
    void requireMovable() const;
    void ensureView() const {
        if (m_viewDirty)
            rebuildView();
    }
    void rebuildView() const;
    void invalidateView(bool keepRow);
    void fillCalculated() const;
    std::unique_ptr<Filter> parseFilter(const std::string& text, const TableData& data) const;
    std::vector<int> parseSortFields(const std::string& text, const TableData& data) const;
    int storedFieldCount() const;
    Cell cell(int index) const;

    std::shared_ptr<const TableData> m_data;
    std::string m_fileName;
    std::string m_filterText;
    bool m_filtered = false;
    std::unique_ptr<Filter> m_filter; // the parsed text while open and filtered (null: all rows)
    std::string m_sortText;
    std::vector<int> m_sortFields;

    std::vector<FieldInfo> m_calcFields;
    std::function<void(Table&)> m_calcHandler;

    // View and cursor, rebuilt on first use after a change of rows, filter or sort order.
    mutable std::vector<std::uint32_t> m_view;
    mutable bool m_viewDirty = true;
    mutable bool m_keepRowOnRebuild = false;
    mutable int m_position = -1;
    mutable bool m_eof = true;
    mutable bool m_bof = true;
    mutable std::vector<CalcValue> m_calcValues;
    mutable bool m_calcDirty = true;
    mutable bool m_inCalcHandler = false;
    mutable std::unique_ptr<SortRanks> m_ranks;
};

} // namespace kavrin::data
