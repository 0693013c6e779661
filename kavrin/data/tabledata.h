#pragma once

#include "catalogueschema.h"
#include "columnmemory.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The rows of one table, held by column: numbers in plain arrays, texts as a dictionary of distinct
// values (contiguous bytes) with one index per row. Immutable once built; tables share it.
namespace kavrin::data {

struct FieldInfo {
    std::string name;
    FieldType type = FieldType::Int32;
    int width = 0;         // text fields: the most characters a value holds
    bool required = false; // the field may not be blank
};

// An allocator that leaves numbers uninitialised on resize: a loader fills every value anyway, and
// zeroing megabytes first only costs time.
template <typename T> struct UninitializedAllocator : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <typename U> struct rebind { using other = UninitializedAllocator<U>; };
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(columnmemory::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { columnmemory::deallocate(p, n * sizeof(T)); }
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// The storage of one column's values; resize() leaves new numbers uninitialised.
template <typename T> using ColumnVector = std::vector<T, UninitializedAllocator<T>>;

// A blank row holds a placeholder in its value array (text indices: 0, also in an empty
// dictionary), so that loops over the columns may read it before they test for blank.
struct Column {
    // One byte per row, 1 where the value is blank; empty when no row is blank.
    ColumnVector<std::uint8_t> nulls;
    ColumnVector<std::int32_t> ints;         // Int16, Int32, Bool (0 or 1)
    ColumnVector<double> floats;             // Float
    ColumnVector<std::int64_t> times;        // DateTime: seconds since 1970-01-01 00:00:00
    ColumnVector<std::uint32_t> ids;         // Text, Memo: index into the dictionary
    ColumnVector<std::uint32_t> dictOffsets; // Text, Memo: dictionary entry i is bytes [i], [i + 1]
    std::string dictBytes;
    // Text, Memo: position of each dictionary entry in the collation order; empty when the
    // dictionary is stored in that order already (the builder and the writer keep it so).
    std::vector<std::uint32_t> dictRank;

    bool isNull(std::uint32_t row) const { return !nulls.empty() && nulls[row] != 0; }
    std::uint32_t dictSize() const { return dictOffsets.empty() ? 0 : std::uint32_t(dictOffsets.size() - 1); }
    std::string_view dictEntry(std::uint32_t id) const {
        return std::string_view(dictBytes).substr(dictOffsets[id], dictOffsets[id + 1] - dictOffsets[id]);
    }
    std::string_view text(std::uint32_t row) const { return dictEntry(ids[row]); }
    std::uint32_t rankOf(std::uint32_t id) const { return dictRank.empty() ? id : dictRank[id]; }
};

// Bounds that every value stored in an integer or date column lies within (blank rows' placeholders
// included), known without decoding the column.
struct ValueRange {
    std::int64_t low = 0;
    std::int64_t high = 0;
};

// Decodes the columns of rows read from a table packet, one at a time, from bytes it keeps.
class ColumnSource {
public:
    virtual ~ColumnSource() = default;
    // The bounds of column `index`'s values when the source knows them without decoding it.
    virtual std::optional<ValueRange> valueRange(std::size_t) const { return std::nullopt; }
    // Fills `column` (empty) with the values of column `index`. Throws when it cannot (memory, or
    // bytes that no longer hold what was checked at load); `column` is then dropped.
    virtual void decode(std::size_t index, Column& column) const = 0;
};

// The columns of a table. Built in memory they are all there from the start; read from a packet
// each is decoded the first time anything reads it, once, also when threads read it at the same
// time. A Column reference stays valid for as long as the list lives.
class ColumnList {
public:
    ColumnList() = default;
    explicit ColumnList(std::size_t count); // empty columns, decoded
    ColumnList(std::size_t count, std::shared_ptr<const ColumnSource> source);
    ColumnList(ColumnList&& other) noexcept { *this = std::move(other); }
    ColumnList& operator=(ColumnList&& other) noexcept {
        m_slots = std::move(other.m_slots);
        m_count = std::exchange(other.m_count, 0);
        m_source = std::move(other.m_source);
        return *this;
    }

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Decodes the column on first use; throws what decoding throws, and the next read tries again.
    const Column& operator[](std::size_t index) const {
        Slot& slot = m_slots[index];
        if (!slot.decoded.load(std::memory_order_acquire))
            decode(slot, index);
        return slot.column;
    }
    Column& operator[](std::size_t index) { return const_cast<Column&>(std::as_const(*this)[index]); }
    bool isDecoded(std::size_t index) const { return m_slots[index].decoded.load(std::memory_order_acquire); }
    // The bounds of an integer or date column's values, where known without decoding it (columns
    // read from a packet); empty otherwise.
    std::optional<ValueRange> valueRange(std::size_t index) const {
        return m_source ? m_source->valueRange(index) : std::nullopt;
    }

private:
    struct Slot {
        std::atomic<bool> decoded{false};
        std::mutex mutex;
        Column column;
    };
    void decode(Slot& slot, std::size_t index) const;

    std::unique_ptr<Slot[]> m_slots;
    std::size_t m_count = 0;
    std::shared_ptr<const ColumnSource> m_source;
};

struct TableData {
    std::vector<FieldInfo> fields;
    ColumnList columns; // one per field, same order
    std::uint32_t rowCount = 0;

    // Index of the field with that name in any letter case, or -1.
    int findField(std::string_view name) const;
};

bool isTextType(FieldType type);
// Whether a name can be a field name: a letter (ASCII or not) or "_" first, then letters, digits
// and "_", and none of the words of the filter language (AND, OR, IS, NOT, NULL). Filter texts
// and sort orders can name every such field.
bool isValidFieldName(std::string_view name);
// The name used in CSV headers and documents: int16, int32, float, bool, datetime, memo, text(N).
std::string typeName(FieldType type, int width);

// Builds a TableData row by row. Values are checked against the field: integer range, text width
// (in characters), valid UTF-8, finite floats, required fields. Errors throw Error.
class TableBuilder {
public:
    explicit TableBuilder(std::vector<FieldInfo> fields);

    void setNull(std::size_t field);
    void setInteger(std::size_t field, std::int64_t value); // Int16, Int32, Bool (0, 1)
    void setFloat(std::size_t field, double value);
    void setText(std::size_t field, std::string_view value); // Text, Memo
    void setDateTime(std::size_t field, std::int64_t epochSeconds);
    // Completes the current row; fields not set are blank.
    void endRow();

    // The table, with its text dictionaries in collation order.
    TableData finish();

    std::size_t fieldCount() const { return m_data.fields.size(); }
    const FieldInfo& field(std::size_t index) const { return m_data.fields[index]; }

private:
    void checkField(std::size_t field) const;
    TableData m_data;
    std::vector<std::vector<std::string>> m_texts; // per text column: raw values in row order
    std::vector<bool> m_set;
};

} // namespace kavrin::data
