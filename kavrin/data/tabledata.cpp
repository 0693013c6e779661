/*
 * Holds table rows by column and builds them row by row in memory. TableBuilder keeps one open row
 * at the end of every column: the setters check a value and write it there, endRow freezes that
 * row and opens a blank one, and finish drops the open row and turns the collected texts into
 * sorted dictionaries. The resulting TableData carries a ColumnList whose columns are complete
 * from the start, while a list made with a ColumnSource fills each column under its slot's lock on
 * first read. The field name and type helpers serve the builder's checks and messages.
 */
#include "tabledata.h"

#include "collation.h"
#include "datetime.h"
#include "error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace kavrin::data {

// Without a source there is nothing to decode from, so every slot is marked decoded here and
// operator[] never reaches decode(). Relaxed order is enough because no other thread can see the
// slots during construction.
ColumnList::ColumnList(std::size_t count) : m_slots(std::make_unique<Slot[]>(count)), m_count(count) {
    for (std::size_t i = 0; i < count; ++i)
        m_slots[i].decoded.store(true, std::memory_order_relaxed);
}

// The slots start with decoded false, so the first operator[] on each one calls the source, which
// the list keeps alive through its shared pointer.
ColumnList::ColumnList(std::size_t count, std::shared_ptr<const ColumnSource> source)
    : m_slots(std::make_unique<Slot[]>(count))
    , m_count(count)
    , m_source(std::move(source)) {}

// Slow path of operator[]. The lock is per slot, so threads reading different columns do not wait
// for each other here.
void ColumnList::decode(Slot& slot, std::size_t index) const {
    const std::lock_guard lock(slot.mutex);
    // Another thread may have finished the column while this one waited for the lock. The mutex
    // already orders that thread's writes before this read, so relaxed is enough.
    if (slot.decoded.load(std::memory_order_relaxed))
        return;
    // Into a column of its own first: a decoding that throws leaves nothing half filled.
    Column column;
    m_source->decode(index, column);
    slot.column = std::move(column);
    // Must come after the column is in place: the release pairs with the acquire load in
    // operator[], which reads the column without the lock. If decode throws, the flag stays false
    // and a later read tries again.
    slot.decoded.store(true, std::memory_order_release);
}

int TableData::findField(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (equalsIgnoreCase(fields[i].name, name))
            return int(i);
    }
    return -1;
}

bool isValidFieldName(std::string_view name) {
    // UTF-8 is checked for the whole name first, so the byte loop below can accept every byte from
    // 0x80 up as part of a valid character.
    if (name.empty() || (name.front() >= '0' && name.front() <= '9') || !isValidUtf8(name))
        return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!(u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
              u == '_'))
            return false;
    }
    // Only a whole name equal to a word is refused: "not" fails, "notes" passes.
    for (std::string_view word : {"AND", "OR", "IS", "NOT", "NULL"}) {
        if (equalsIgnoreCase(name, word))
            return false;
    }
    return true;
}

bool isTextType(FieldType type) {
    return type == FieldType::Text || type == FieldType::Memo;
}

std::string typeName(FieldType type, int width) {
    switch (type) {
    case FieldType::Int16:
        return "int16";
    case FieldType::Int32:
        return "int32";
    case FieldType::Float:
        return "float";
    case FieldType::Text:
        return "text(" + std::to_string(width) + ")";
    case FieldType::Bool:
        return "bool";
    case FieldType::DateTime:
        return "datetime";
    case FieldType::Memo:
        return "memo";
    }
    return "unknown";
}

TableBuilder::TableBuilder(std::vector<FieldInfo> fields) {
    m_data.fields = std::move(fields);
    m_data.columns = ColumnList(m_data.fields.size());
    m_texts.resize(m_data.fields.size());
    m_set.assign(m_data.fields.size(), false);
    for (std::size_t i = 0; i < m_data.fields.size(); ++i) {
        const FieldInfo& f = m_data.fields[i];
        if (!isValidFieldName(f.name))
            throw Error("field " + std::to_string(i + 1) + " has the name '" + f.name +
                        "', but a field name is a letter or _ followed by letters, digits and _");
        // Names are looked up without regard to case, so "Code" and "CODE" count as the same
        // field.
        for (std::size_t j = 0; j < i; ++j) {
            if (equalsIgnoreCase(m_data.fields[j].name, f.name))
                throw Error("field name '" + f.name + "' appears twice");
        }
        if (f.type == FieldType::Text && (f.width < 1 || f.width > 65535))
            throw Error("text field '" + f.name + "' needs a width from 1 to 65535");
    }
    // Each column holds the current row's value at its end, blank until set.
    for (std::size_t i = 0; i < m_data.fields.size(); ++i)
        setNull(i);
}

void TableBuilder::checkField(std::size_t field) const {
    if (field >= m_data.fields.size())
        throw Error("field index " + std::to_string(field) + " out of range");
}

// Also used by the constructor and endRow to open a row, so it grows the arrays as well as
// blanking the value. The other setters index the open row without resizing and depend on this
// having run.
void TableBuilder::setNull(std::size_t field) {
    checkField(field);
    Column& c = m_data.columns[field];
    const std::uint32_t row = m_data.rowCount;
    if (c.nulls.size() <= row)
        c.nulls.resize(row + 1, 0);
    c.nulls[row] = 1;
    switch (m_data.fields[field].type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Bool:
        c.ints.resize(row + 1);
        // Numeric column storage is left uninitialised by resize, so the placeholder has to be
        // written explicitly.
        c.ints[row] = 0;
        break;
    case FieldType::Float:
        c.floats.resize(row + 1);
        c.floats[row] = 0;
        break;
    case FieldType::DateTime:
        c.times.resize(row + 1);
        c.times[row] = 0;
        break;
    case FieldType::Text:
    case FieldType::Memo:
        m_texts[field].resize(row + 1);
        m_texts[field][row].clear();
        break;
    }
}

// Checks come before any write, so a refused value leaves the field as it was. The range cases
// also make the narrowing to 32 bits below lossless; a Float field goes through setFloat instead.
void TableBuilder::setInteger(std::size_t field, std::int64_t value) {
    checkField(field);
    const FieldInfo& f = m_data.fields[field];
    Column& c = m_data.columns[field];
    switch (f.type) {
    case FieldType::Int16:
        if (value < std::numeric_limits<std::int16_t>::min() ||
            value > std::numeric_limits<std::int16_t>::max())
            throw Error("field '" + f.name + "': " + std::to_string(value) + " is out of the int16 range");
        break;
    case FieldType::Int32:
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            throw Error("field '" + f.name + "': " + std::to_string(value) + " is out of the int32 range");
        break;
    case FieldType::Bool:
        if (value != 0 && value != 1)
            throw Error("field '" + f.name + "': a bool is 0 or 1");
        break;
    case FieldType::Float:
        setFloat(field, double(value));
        return;
    default:
        throw Error("field '" + f.name + "' of type " + typeName(f.type, f.width) + " takes no integer");
    }
    c.ints[m_data.rowCount] = std::int32_t(value);
    c.nulls[m_data.rowCount] = 0;
}

void TableBuilder::setFloat(std::size_t field, double value) {
    checkField(field);
    const FieldInfo& f = m_data.fields[field];
    if (f.type != FieldType::Float)
        throw Error("field '" + f.name + "' of type " + typeName(f.type, f.width) + " takes no float");
    if (!std::isfinite(value))
        throw Error("field '" + f.name + "': a float must be finite");
    Column& c = m_data.columns[field];
    c.floats[m_data.rowCount] = value == 0 ? 0.0 : value; // no negative zero
    c.nulls[m_data.rowCount] = 0;
}

void TableBuilder::setText(std::size_t field, std::string_view value) {
    checkField(field);
    const FieldInfo& f = m_data.fields[field];
    if (!isTextType(f.type))
        throw Error("field '" + f.name + "' of type " + typeName(f.type, f.width) + " takes no text");
    if (!isValidUtf8(value))
        throw Error("field '" + f.name + "': the text is not valid UTF-8");
    // The width counts characters, not bytes, and a Memo has no limit. An empty text is stored as
    // a value, distinct from a blank.
    if (f.type == FieldType::Text && utf8Length(value) > std::size_t(f.width))
        throw Error("field '" + f.name + "': the text '" + std::string(value) + "' has " +
                    std::to_string(utf8Length(value)) + " characters, more than the width " +
                    std::to_string(f.width));
    m_texts[field][m_data.rowCount].assign(value);
    m_data.columns[field].nulls[m_data.rowCount] = 0;
}

void TableBuilder::setDateTime(std::size_t field, std::int64_t epochSeconds) {
    checkField(field);
    const FieldInfo& f = m_data.fields[field];
    if (f.type != FieldType::DateTime)
        throw Error("field '" + f.name + "' of type " + typeName(f.type, f.width) + " takes no date");
    if (!isValidEpochSeconds(epochSeconds))
        throw Error("field '" + f.name + "': the date is outside the years 1 to 9999");
    m_data.columns[field].times[m_data.rowCount] = epochSeconds;
    m_data.columns[field].nulls[m_data.rowCount] = 0;
}

void TableBuilder::endRow() {
    // The open row lies one past the finished ones, so stopping here keeps row + 1 in setNull
    // within 32 bits.
    if (m_data.rowCount == std::numeric_limits<std::uint32_t>::max() - 1)
        throw Error("too many rows");
    // Runs before the row is counted: after a throw the row is still open, and the caller can set
    // the field and call endRow again.
    for (std::size_t i = 0; i < m_data.fields.size(); ++i) {
        if (m_data.fields[i].required && m_data.columns[i].nulls[m_data.rowCount])
            throw Error("field '" + m_data.fields[i].name + "' is required but blank");
    }
    ++m_data.rowCount;
    for (std::size_t i = 0; i < m_data.fields.size(); ++i)
        setNull(i);
}

// Values set since the last endRow are discarded. Afterwards the builder has no fields, so every
// setter throws.
TableData TableBuilder::finish() {
    TableData result = std::move(m_data);
    const std::uint32_t rows = result.rowCount;
    for (std::size_t i = 0; i < result.fields.size(); ++i) {
        Column& c = result.columns[i];
        // Drop the open row the setters prepared.
        c.nulls.resize(rows);
        // Only the array that matches the field's type was ever filled; the others stay empty
        // instead of growing to the row count.
        if (!c.ints.empty())
            c.ints.resize(rows);
        if (!c.floats.empty())
            c.floats.resize(rows);
        if (!c.times.empty())
            c.times.resize(rows);
        // Searched only after the open row is cut off, since its blank marks would otherwise
        // count. An empty array means no blanks, and isNull reads it that way.
        if (std::find(c.nulls.begin(), c.nulls.end(), 1) == c.nulls.end())
            c.nulls.clear();
        if (!isTextType(result.fields[i].type))
            continue;
        std::vector<std::string>& texts = m_texts[i];
        texts.resize(rows);
        // Dictionary of the distinct texts in collation order.
        std::unordered_map<std::string_view, std::uint32_t> index;
        // Both the map keys and this list are views into texts, which must therefore stay
        // unchanged until the ids are written.
        std::vector<std::string_view> distinct;
        for (std::uint32_t r = 0; r < rows; ++r) {
            if (c.isNull(r))
                continue;
            if (index.emplace(texts[r], 0).second)
                distinct.push_back(texts[r]);
        }
        std::sort(distinct.begin(), distinct.end(),
                  [](std::string_view a, std::string_view b) { return collate(a, b) < 0; });
        // With rows "pear", blank, "apple", "pear" and apple collating first, the bytes become
        // "applepear", the offsets 0, 5, 9 and the ids 1, 0, 0, 1, where the blank row's 0 is a
        // placeholder. dictRank stays empty because an id is already its rank.
        c.dictOffsets.assign(1, 0);
        for (std::uint32_t id = 0; id < distinct.size(); ++id) {
            index[distinct[id]] = id;
            c.dictBytes += distinct[id];
            if (c.dictBytes.size() > std::numeric_limits<std::uint32_t>::max())
                throw Error("field '" + result.fields[i].name + "': more than 4 GB of text");
            c.dictOffsets.push_back(std::uint32_t(c.dictBytes.size()));
        }
        c.ids.assign(rows, 0);
        for (std::uint32_t r = 0; r < rows; ++r) {
            if (!c.isNull(r))
                c.ids[r] = index[texts[r]];
        }
        texts = {};
    }
    m_data = TableData{};
    return result;
}

} // namespace kavrin::data
