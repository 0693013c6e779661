/*
 * Puts a filtered and sorted view over shared, read-only rows and reads the fields of its current
 * row. The view is a list of row numbers: changes of data, filter or sort order mark it dirty and
 * rebuildView() fills it again later, so several changes can share one rebuild. Moving changes a
 * position in that list and marks the calculated values stale; the next read of a calculated field
 * runs the handler for the row. FieldRef keeps a table and a field index but no value, so it
 * follows the current row. While the handler runs, calls that move the table throw.
 */
#include "table.h"

#include "collation.h"
#include "error.h"
#include "filter.h"
#include "loadtable.h"
#include "numberformat.h"
#include "pathtext.h"
#include "tablefile.h"
#include "tablesort.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kavrin::data {

// One calculated field's value for the current row. The field's type decides which member counts,
// and a field the handler leaves alone stays null.
struct Table::CalcValue {
    bool null = true;
    std::int64_t i = 0;
    double f = 0;
    std::string s;
};

// One value of the current row, stored or calculated, for the conversions of FieldRef.
struct Table::Cell {
    FieldType type = FieldType::Int32;
    bool null = true;
    std::int64_t i = 0; // Int16, Int32, Bool; DateTime as seconds
    double f = 0;
    std::string_view s;
    const std::string* name = nullptr;
};

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool isBlankText(std::string_view text) {
    return trimmed(text).empty();
}

} // namespace

Table::Table() : m_ranks(std::make_unique<SortRanks>()) {}
// Defined here, where CalcValue and SortRanks are complete types. Moving leaves the source without
// ranks; close() checks for that and a new load makes them again.
Table::~Table() = default;
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;

// Loading ------------------------------------------------------------------------------------

void Table::loadFromBytes(std::span<const std::byte> packet, const std::string& sourceName) {
    loadFromData(std::make_shared<const TableData>(readTablePacket(packet, sourceName)));
}

void Table::loadFromFile(const std::filesystem::path& path) {
    loadFromData(readTableFile(path));
    // Set after the load, so a failed load keeps the old name.
    m_fileName = pathText(path);
}

// Replaces the rows but keeps the filter text, the sort text and the calculated fields, which are
// checked against the new fields. A sort field that the new data lacks makes the load fail.
void Table::loadFromData(std::shared_ptr<const TableData> data) {
    if (!data)
        throw TableError("no table data to load");
    requireMovable();
    // Everything that can fail comes first, so a failure leaves the table as it was.
    for (const FieldInfo& calc : m_calcFields) {
        if (data->findField(calc.name) >= 0)
            throw TableError("the calculated field '" + calc.name + "' has the name of a stored field");
    }
    std::unique_ptr<Filter> filter = m_filtered ? parseFilter(m_filterText, *data) : nullptr;
    std::vector<int> sortFields = parseSortFields(m_sortText, *data);
    auto ranks = std::make_unique<SortRanks>();
    ranks->reset(data->fields.size());

    m_data = std::move(data);
    m_filter = std::move(filter);
    m_sortFields = std::move(sortFields);
    m_ranks = std::move(ranks);
    // The old view holds row numbers of the old data; with it cleared and the position at -1, no
    // old row can be carried over.
    m_view.clear();
    m_position = -1;
    invalidateView(false);
}

// Drops the rows and what was derived from them. The filter and sort texts, the filtered flag, the
// calculated fields and the file name stay, so the next load applies the same filter and order.
void Table::close() {
    requireMovable();
    m_data.reset();
    m_filter.reset();
    m_sortFields.clear();
    if (m_ranks)
        m_ranks->reset(0);
    m_view.clear();
    m_position = -1;
    invalidateView(false);
}

bool Table::isOpen() const {
    return m_data != nullptr;
}

void Table::requireOpen() const {
    if (!m_data)
        throw TableError("the table" + (m_fileName.empty() ? std::string() : " " + m_fileName) +
                         " is not open");
}

// m_inCalcHandler is set while fillCalculated() runs the handler. A move or reload at that point
// would change the row under the cell() call that started it.
void Table::requireMovable() const {
    if (m_inCalcHandler)
        throw TableError("the calculated-field handler must not move or change the table");
}

// Filter and sort order ----------------------------------------------------------------------

std::unique_ptr<Filter> Table::parseFilter(const std::string& text, const TableData& data) const {
    if (isBlankText(text))
        return nullptr;
    return std::make_unique<Filter>(Filter::parse(text, data.fields));
}

// Gives the stored field indexes in the order written. Empty parts are skipped: "Name; ;Size;"
// gives two fields, and an empty text gives none.
std::vector<int> Table::parseSortFields(const std::string& text, const TableData& data) const {
    std::vector<int> fields;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view name = trimmed(rest.substr(0, semicolon));
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        if (name.empty())
            continue;
        const int index = data.findField(name);
        if (index < 0) {
            // Calculated values exist for the current row alone, so there is nothing to compare
            // across rows; the message tells this case from a misspelt name.
            const bool calculated =
                std::any_of(m_calcFields.begin(), m_calcFields.end(),
                            [&](const FieldInfo& f) { return equalsIgnoreCase(f.name, name); });
            throw TableError(
                calculated ? "the calculated field '" + std::string(name) + "' cannot be a sort field"
                           : "unknown field '" + std::string(name) + "' in the sort order '" + text + "'");
        }
        fields.push_back(index);
    }
    return fields;
}

// A text set while filtering is off or the table is closed is kept unparsed; its mistakes show
// when setFiltered() or a load parses it.
void Table::setFilter(std::string text) {
    requireMovable();
    if (isOpen() && m_filtered) {
        // Parsed before anything is assigned, so a bad text leaves the old filter in force.
        std::unique_ptr<Filter> filter = parseFilter(text, *m_data);
        m_filter = std::move(filter);
        m_filterText = std::move(text);
        invalidateView(false);
        return;
    }
    m_filterText = std::move(text);
}

void Table::setFiltered(bool on) {
    requireMovable();
    if (on == m_filtered)
        return;
    if (isOpen()) {
        // If the parse throws, m_filtered is still off and the view is untouched.
        m_filter = on ? parseFilter(m_filterText, *m_data) : nullptr;
        invalidateView(false);
    }
    m_filtered = on;
}

void Table::setSortFields(std::string fields) {
    requireMovable();
    if (isOpen()) {
        m_sortFields = parseSortFields(fields, *m_data);
        // A new order keeps the current row: the position moves to where that row lands.
        invalidateView(true);
    }
    m_sortText = std::move(fields);
}

void Table::invalidateView(bool keepRow) {
    // A row is kept only if all changes since the last rebuild allow it. A new filter followed by
    // a new order leaves the flag false, so the rebuild starts at the first row.
    m_keepRowOnRebuild = (m_viewDirty ? m_keepRowOnRebuild : true) && keepRow;
    m_viewDirty = true;
    m_calcDirty = true;
}

void Table::rebuildView() const {
    // Read before the view is cleared: the position is about to change meaning, while the row
    // number stays the same in any order.
    std::int64_t keptRow = -1;
    if (m_keepRowOnRebuild && m_position >= 0 && std::size_t(m_position) < m_view.size())
        keptRow = m_view[std::size_t(m_position)];
    m_view.clear();
    // A filter that no row can pass leaves the view empty without a look at the rows.
    if (m_data && !(m_filter && m_filter->matchesNoRow(*m_data))) {
        m_view.resize(m_data->rowCount);
        std::iota(m_view.begin(), m_view.end(), 0u);
        if (m_filter)
            m_filter->apply(*m_data, m_view);
        sortRows(*m_data, m_sortFields, *m_ranks, m_view);
    }
    m_position = m_view.empty() ? -1 : 0;
    m_eof = m_bof = m_view.empty();
    if (keptRow >= 0) {
        const auto found = std::find(m_view.begin(), m_view.end(), std::uint32_t(keptRow));
        if (found != m_view.end()) {
            m_position = int(found - m_view.begin());
            m_bof = m_eof = false;
        }
    }
    m_viewDirty = false;
    m_keepRowOnRebuild = false;
    m_calcDirty = true;
}

// Walk ---------------------------------------------------------------------------------------

void Table::first() {
    requireMovable();
    ensureView();
    m_position = m_view.empty() ? -1 : 0;
    // bof is set at once, while last() leaves eof false: eof comes when next() finds no further
    // row, so a loop from first() until eof() visits the last row too.
    m_bof = true;
    m_eof = m_view.empty();
    m_calcDirty = true;
}

void Table::last() {
    requireMovable();
    ensureView();
    m_position = int(m_view.size()) - 1;
    m_bof = m_eof = m_view.empty();
    m_calcDirty = true;
}

// At the end the position stays on the last row and just eof is raised, so its fields can still be
// read. With three rows at position 2, next() sets eof; prior() then goes to position 1 and clears
// it.
void Table::next() {
    requireMovable();
    ensureView();
    if (m_position >= 0 && std::size_t(m_position) + 1 < m_view.size()) {
        ++m_position;
        m_bof = m_eof = false;
        m_calcDirty = true;
    } else {
        m_eof = true;
    }
}

void Table::prior() {
    requireMovable();
    ensureView();
    if (m_position > 0) {
        --m_position;
        m_bof = m_eof = false;
        m_calcDirty = true;
    } else {
        m_bof = true;
    }
}

bool Table::eof() const {
    ensureView();
    return m_eof || m_view.empty();
}

bool Table::bof() const {
    ensureView();
    return m_bof || m_view.empty();
}

int Table::count() const {
    ensureView();
    return int(m_view.size());
}

int Table::position() const {
    ensureView();
    return m_position;
}

void Table::moveTo(int position) {
    requireMovable();
    ensureView();
    // std::clamp needs a range that is not reversed, and an empty view would give 0 to -1.
    if (m_view.empty())
        return;
    // Positions out of range go to the nearest end: with ten rows, -5 becomes 0 and 99 becomes 9.
    m_position = std::clamp(position, 0, int(m_view.size()) - 1);
    m_bof = m_eof = false;
    m_calcDirty = true;
}

std::uint32_t Table::rowId() const {
    ensureView();
    if (m_position < 0)
        throw TableError("the table has no current row");
    return m_view[std::size_t(m_position)];
}

// Searches the view from its first row, not from the current one, and makes the first match
// current. Null values match nothing. When no row matches, or the value cannot be read as the
// field's type, the result is false and the search leaves the position alone. The option matters
// for text fields only.
bool Table::locate(std::string_view field, std::string_view value, LocateOption option) {
    requireMovable();
    requireOpen();
    const int index = m_data->findField(field);
    if (index < 0)
        throw TableError(fieldIndex(field) >= 0
                             ? "cannot locate on the calculated field '" + std::string(field) + "'"
                             : "unknown field '" + std::string(field) + "'");
    ensureView();
    const Column& column = m_data->columns[std::size_t(index)];
    const FieldType type = m_data->fields[std::size_t(index)].type;
    std::vector<std::uint8_t> pass; // text fields: per dictionary entry
    std::int64_t wantInt = 0;
    double wantFloat = 0;
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        // Each dictionary entry is compared once, here; the loop over the rows then just looks up
        // the result for the row's entry. A thousand rows over five entries need five text
        // comparisons.
        pass.resize(column.dictSize());
        for (std::uint32_t id = 0; id < pass.size(); ++id) {
            const std::string_view text = column.dictEntry(id);
            pass[id] =
                (option == LocateOption::CaseInsensitive ? equalsIgnoreCase(text, value) : text == value);
        }
        break;
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Bool: {
        // The words pass in any letter case, whatever the option; other texts are read as
        // integers, so "1" means the same as "true".
        if (type == FieldType::Bool &&
            (equalsIgnoreCase(value, "true") || equalsIgnoreCase(value, "false"))) {
            wantInt = equalsIgnoreCase(value, "true") ? 1 : 0;
            break;
        }
        const auto parsed = parseInteger(value);
        if (!parsed)
            return false;
        wantInt = *parsed;
        break;
    }
    case FieldType::Float: {
        // Read in the user's notation and compared below for exact equality, with no tolerance.
        const auto parsed = parseDecimal(value, decimalSeparator());
        if (!parsed)
            return false;
        wantFloat = *parsed;
        break;
    }
    case FieldType::DateTime: {
        const auto parsed = parseDateTime(trimmed(value));
        if (!parsed)
            return false;
        wantInt = toEpochSeconds(*parsed);
        break;
    }
    }
    for (std::size_t position = 0; position < m_view.size(); ++position) {
        const std::uint32_t row = m_view[position];
        if (column.isNull(row))
            continue;
        bool match = false;
        switch (type) {
        case FieldType::Text:
        case FieldType::Memo:
            match = pass[column.ids[row]] != 0;
            break;
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Bool:
            match = column.ints[row] == wantInt;
            break;
        case FieldType::Float:
            match = column.floats[row] == wantFloat;
            break;
        case FieldType::DateTime:
            match = column.times[row] == wantInt;
            break;
        }
        if (match) {
            m_position = int(position);
            m_bof = m_eof = false;
            m_calcDirty = true;
            return true;
        }
    }
    return false;
}

// Fields -------------------------------------------------------------------------------------

int Table::storedFieldCount() const {
    // Zero while closed, so the calculated fields then start at index 0; they move up when data is
    // loaded.
    return m_data ? int(m_data->fields.size()) : 0;
}

int Table::fieldCount() const {
    return storedFieldCount() + int(m_calcFields.size());
}

const FieldInfo& Table::fieldInfo(int index) const {
    if (index < 0 || index >= fieldCount())
        throw TableError("field index " + std::to_string(index) + " out of range");
    // Stored fields come first and calculated ones follow: with five stored fields, index 6 is the
    // second calculated field.
    const int stored = storedFieldCount();
    return index < stored ? m_data->fields[std::size_t(index)] : m_calcFields[std::size_t(index - stored)];
}

int Table::fieldIndex(std::string_view name) const {
    if (m_data) {
        if (const int index = m_data->findField(name); index >= 0)
            return index;
    }
    for (std::size_t i = 0; i < m_calcFields.size(); ++i) {
        if (equalsIgnoreCase(m_calcFields[i].name, name))
            return storedFieldCount() + int(i);
    }
    return -1;
}

FieldRef Table::field(std::string_view name) const {
    requireOpen();
    const int index = fieldIndex(name);
    if (index < 0)
        throw TableError("unknown field '" + std::string(name) + "'" +
                         (m_fileName.empty() ? std::string() : " in the table " + m_fileName));
    // The reference points at this table object, so it must not outlive it, and it does not follow
    // the contents when the table is moved from.
    return FieldRef(this, index);
}

FieldRef Table::field(int index) const {
    requireOpen();
    fieldInfo(index); // checks the range
    return FieldRef(this, index);
}

// Reads one field of the current row for the FieldRef conversions. For a stored field just the
// member that suits its type is filled. With no current row the cell is null but still has its
// type and name.
Table::Cell Table::cell(int index) const {
    requireOpen();
    ensureView();
    Cell c;
    const FieldInfo& info = fieldInfo(index);
    c.type = info.type;
    c.name = &info.name;
    if (m_position < 0)
        return c;
    const int stored = storedFieldCount();
    if (index >= stored) {
        // May run the handler. If the handler itself reads a calculated field, it gets the value
        // set so far.
        fillCalculated();
        const CalcValue& v = m_calcValues[std::size_t(index - stored)];
        c.null = v.null;
        c.i = v.i;
        c.f = v.f;
        c.s = v.s;
        return c;
    }
    const Column& column = m_data->columns[std::size_t(index)];
    const std::uint32_t row = m_view[std::size_t(m_position)];
    if (column.isNull(row))
        return c;
    c.null = false;
    switch (info.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Bool:
        c.i = column.ints[row];
        break;
    case FieldType::Float:
        c.f = column.floats[row];
        break;
    case FieldType::DateTime:
        c.i = column.times[row];
        break;
    case FieldType::Text:
    case FieldType::Memo:
        c.s = column.text(row);
        break;
    }
    return c;
}

// Calculated fields --------------------------------------------------------------------------

void Table::addCalculatedField(FieldInfo field) {
    // fieldIndex() looks at stored and calculated fields. With a closed table there are no stored
    // names to check, so loadFromData() checks again.
    if (field.name.empty() || fieldIndex(field.name) >= 0)
        throw TableError("the calculated field '" + field.name + "' needs a name no other field has");
    m_calcFields.push_back(std::move(field));
    m_calcDirty = true;
}

void Table::setCalcHandler(std::function<void(Table&)> handler) {
    m_calcHandler = std::move(handler);
    m_calcDirty = true;
}

// Brings the calculated values up to date with the current row: it clears them, then lets the
// handler set them through setCalculated(). Until something marks them stale again, further reads
// do not run the handler.
void Table::fillCalculated() const {
    if (!m_calcDirty)
        return;
    // Null for every field first, so no value of the previous row remains.
    m_calcValues.assign(m_calcFields.size(), CalcValue{});
    // Cleared before the handler runs: a read of a calculated field inside it would otherwise
    // start the handler again without end.
    m_calcDirty = false;
    if (!m_calcHandler || m_position < 0 || m_calcFields.empty())
        return;
    // Ends the handler state on a normal return and on an exception alike; otherwise the table
    // would refuse to move after one failure.
    struct Guard {
        const Table* table;
        bool done = false;
        ~Guard() {
            table->m_inCalcHandler = false;
            if (!done)
                table->m_calcDirty = true; // a failed handler runs again on the next read
        }
    } guard{this};
    m_inCalcHandler = true;
    // The handler receives the table to read and fill; it may neither move nor change it.
    m_calcHandler(const_cast<Table&>(*this));
    guard.done = true;
}

namespace {

// The index counts calculated fields alone, unlike that of fieldIndex(), and fits both
// m_calcFields and m_calcValues.
int calcFieldIndex(const std::vector<FieldInfo>& fields, std::string_view name) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (equalsIgnoreCase(fields[i].name, name))
            return int(i);
    }
    throw TableError("unknown calculated field '" + std::string(name) + "'");
}

} // namespace

void Table::setCalculated(std::string_view field, std::int64_t value) {
    // Inside the handler fillCalculated() has already sized m_calcValues for the calculated
    // fields, which the index below relies on.
    if (!m_inCalcHandler)
        throw TableError("calculated values are set only by the calculated-field handler");
    const auto index = std::size_t(calcFieldIndex(m_calcFields, field));
    CalcValue& v = m_calcValues[index];
    switch (m_calcFields[index].type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Bool:
        v.i = value;
        break;
    case FieldType::Float:
        v.f = double(value);
        break;
    case FieldType::Text:
    case FieldType::Memo:
        v.s = std::to_string(value);
        break;
    case FieldType::DateTime:
        throw TableError("the calculated field '" + std::string(field) + "' holds dates");
    }
    // Set last, so a refused value leaves the field as it was.
    v.null = false;
}

void Table::setCalculated(std::string_view field, double value) {
    if (!m_inCalcHandler)
        throw TableError("calculated values are set only by the calculated-field handler");
    const auto index = std::size_t(calcFieldIndex(m_calcFields, field));
    CalcValue& v = m_calcValues[index];
    switch (m_calcFields[index].type) {
    case FieldType::Float:
        v.f = value;
        break;
    case FieldType::Text:
    case FieldType::Memo:
        // Written with the user's decimal separator, which asFloat() expects when it reads a text
        // field: 2.5 becomes "2,5" under a comma.
        v.s = formatFloat(value);
        break;
    default:
        throw TableError("the calculated field '" + std::string(field) + "' takes no float");
    }
    v.null = false;
}

void Table::setCalculated(std::string_view field, std::string value) {
    if (!m_inCalcHandler)
        throw TableError("calculated values are set only by the calculated-field handler");
    const auto index = std::size_t(calcFieldIndex(m_calcFields, field));
    if (!isTextType(m_calcFields[index].type))
        throw TableError("the calculated field '" + std::string(field) + "' takes no text");
    m_calcValues[index].s = std::move(value);
    m_calcValues[index].null = false;
}

void Table::setCalculatedNull(std::string_view field) {
    if (!m_inCalcHandler)
        throw TableError("calculated values are set only by the calculated-field handler");
    m_calcValues[std::size_t(calcFieldIndex(m_calcFields, field))] = CalcValue{};
}

// FieldRef -----------------------------------------------------------------------------------

const std::string& FieldRef::name() const {
    return m_table->fieldInfo(m_index).name;
}

FieldType FieldRef::type() const {
    return m_table->fieldInfo(m_index).type;
}

bool FieldRef::isCalculated() const {
    return m_index >= m_table->storedFieldCount();
}

bool FieldRef::isNull() const {
    return m_table->cell(m_index).null;
}

std::string FieldRef::asText() const {
    const Table::Cell c = m_table->cell(m_index);
    // Null gives an empty text, the same as a stored empty one; isNull() tells them apart.
    if (c.null)
        return {};
    switch (c.type) {
    case FieldType::Int16:
    case FieldType::Int32:
        return std::to_string(c.i);
    case FieldType::Bool:
        return c.i ? "True" : "False";
    case FieldType::Float:
        return formatFloat(c.f);
    case FieldType::DateTime:
        return formatDateTime(fromEpochSeconds(c.i));
    case FieldType::Text:
    case FieldType::Memo:
        return std::string(c.s);
    }
    return {};
}

std::int64_t FieldRef::asInteger() const {
    const Table::Cell c = m_table->cell(m_index);
    if (c.null)
        return 0;
    switch (c.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Bool:
        return c.i;
    case FieldType::Float: {
        const double rounded = std::nearbyint(c.f); // half to even
        // The limit is a little under 2^63, so the cast below cannot overflow. The negated test
        // also catches NaN, for which the comparison is false.
        if (!(std::abs(rounded) < 9.2e18))
            throw ConversionError("'" + formatFloat(c.f) + "' is out of the integer range");
        return std::int64_t(rounded);
    }
    case FieldType::Text:
    case FieldType::Memo:
        if (const auto v = parseInteger(c.s))
            return *v;
        throw ConversionError("'" + std::string(c.s) + "' is not a valid integer value");
    case FieldType::DateTime:
        break;
    }
    throw ConversionError("the date field '" + *c.name + "' has no integer value");
}

double FieldRef::asFloat() const {
    const Table::Cell c = m_table->cell(m_index);
    if (c.null)
        return 0;
    switch (c.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Bool:
        return double(c.i);
    case FieldType::Float:
        return c.f;
    case FieldType::Text:
    case FieldType::Memo:
        // The text is read in the user's notation: under a comma "2,5" gives 2.5 and "2.5" throws.
        if (const auto v = parseDecimal(c.s, decimalSeparator()))
            return *v;
        throw ConversionError("'" + std::string(c.s) + "' is not a valid floating point value");
    case FieldType::DateTime:
        break;
    }
    throw ConversionError("the date field '" + *c.name + "' has no floating point value");
}

DateTime FieldRef::asDate() const {
    const Table::Cell c = m_table->cell(m_index);
    if (c.null)
        return {};
    if (c.type == FieldType::DateTime)
        return fromEpochSeconds(c.i);
    if (isTextType(c.type)) {
        if (const auto v = parseDateTime(trimmed(c.s)))
            return *v;
        throw ConversionError("'" + std::string(c.s) + "' is not a valid date");
    }
    throw ConversionError("the field '" + *c.name + "' holds no date");
}

bool FieldRef::asBool() const {
    const Table::Cell c = m_table->cell(m_index);
    if (c.null)
        return false;
    switch (c.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Bool:
        return c.i != 0;
    case FieldType::Float:
        // No rounding here: 0.4 is true, while asInteger() gives 0 for it.
        return c.f != 0;
    case FieldType::Text:
    case FieldType::Memo:
        // Only these two words are accepted, in any letter case; "1" or an empty text throws.
        if (equalsIgnoreCase(c.s, "true"))
            return true;
        if (equalsIgnoreCase(c.s, "false"))
            return false;
        throw ConversionError("'" + std::string(c.s) + "' is not a valid boolean value");
    case FieldType::DateTime:
        break;
    }
    throw ConversionError("the date field '" + *c.name + "' holds no boolean value");
}

} // namespace kavrin::data
