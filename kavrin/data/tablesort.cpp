/*
 * Sorts row indices by comparing integer ranks in place of the values. sortRows takes one rank
 * column per sort field from SortRanks, packs ranks and row index into one 64-bit key where they
 * fit, and otherwise compares the rank columns in turn. SortRanks keeps what it has built, so
 * reset must run before the first use and again when the rows or fields change. maxRank holds a
 * field's real maximum only once ranks has run for that field.
 */
#include "tablesort.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kavrin::data {

namespace {

// Ranks of values through their sorted distinct values.
template <typename T>
std::uint32_t rankByDistinct(const T& values, const Column& column, std::uint32_t rows,
                             std::vector<std::uint32_t>& ranks) {
    // Nulls stay out of the list and keep rank 0. Values 5, null, 9, 5 give the list 5, 9 and the
    // ranks 1, 0, 2, 1; the list's size, 2, is also the highest rank.
    std::vector<typename T::value_type> distinct;
    distinct.reserve(rows);
    for (std::uint32_t r = 0; r < rows; ++r) {
        if (!column.isNull(r))
            distinct.push_back(values[r]);
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (std::uint32_t r = 0; r < rows; ++r) {
        ranks[r] = column.isNull(r)
                       ? 0
                       : std::uint32_t(std::lower_bound(distinct.begin(), distinct.end(), values[r]) -
                                       distinct.begin()) +
                             1;
    }
    return std::uint32_t(distinct.size());
}

// Stable LSD radix sort of keys on bits [low, low + width).
void radixSort(std::vector<std::uint64_t>& keys, unsigned low, unsigned width) {
    constexpr unsigned kDigitBits = 11;
    constexpr std::size_t kBuckets = std::size_t(1) << kDigitBits;
    std::vector<std::uint64_t> buffer(keys.size());
    std::vector<std::uint32_t> counts(kBuckets);
    // Goes from the lowest digit up; a width of 25 takes passes of 11, 11 and 3 bits. Bits below
    // low are never sorted on, and a width of 0 leaves the keys as they came.
    for (unsigned shift = low; shift < low + width; shift += kDigitBits) {
        const unsigned bits = std::min(kDigitBits, low + width - shift);
        const std::uint64_t mask = (std::uint64_t(1) << bits) - 1;
        std::fill(counts.begin(), counts.end(), 0);
        for (std::uint64_t k : keys)
            ++counts[(k >> shift) & mask];
        // Turns the counts into start positions: 2, 0, 3 become 0, 0, 2.
        std::uint32_t sum = 0;
        for (std::size_t b = 0; b <= mask; ++b) {
            const std::uint32_t c = counts[b];
            counts[b] = sum;
            sum += c;
        }
        // Walking forward keeps keys with the same digit in order, without which a pass would undo
        // the ones before it.
        for (std::uint64_t k : keys)
            buffer[counts[(k >> shift) & mask]++] = k;
        keys.swap(buffer);
    }
}

} // namespace

void SortRanks::reset(std::size_t fieldCount) {
    m_ranks.assign(fieldCount, {});
    m_max.assign(fieldCount, 0);
    m_built.assign(fieldCount, false);
}

// The reference stays valid until reset, because building another field fills only that field's
// own vector. sortRows relies on this when it holds several at once.
const std::vector<std::uint32_t>& SortRanks::ranks(const TableData& data, int field) {
    const auto f = std::size_t(field);
    if (m_built[f])
        return m_ranks[f];
    const Column& column = data.columns[f];
    const std::uint32_t rows = data.rowCount;
    std::vector<std::uint32_t>& ranks = m_ranks[f];
    ranks.assign(rows, 0);
    std::uint32_t max = 0;
    switch (data.fields[f].type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Bool: {
        // high below low means that no value has been seen yet.
        std::int64_t low = 0;
        std::int64_t high = -1;
        for (std::uint32_t r = 0; r < rows; ++r) {
            if (column.isNull(r))
                continue;
            const std::int64_t v = column.ints[r];
            if (high < low) {
                low = high = v;
            } else {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
        // Values 10, 12 and null get ranks 1, 3 and 0 with maximum 3; the gap at 2 does no harm,
        // since only the order counts. The limit keeps a rank within 21 bits. A column of nulls
        // takes the other branch and gets maximum 0.
        if (high >= low && high - low < (std::int64_t(1) << 20)) {
            // A narrow range ranks by the value itself.
            for (std::uint32_t r = 0; r < rows; ++r)
                ranks[r] = column.isNull(r) ? 0 : std::uint32_t(column.ints[r] - low) + 1;
            max = std::uint32_t(high - low) + 1;
        } else {
            max = rankByDistinct(column.ints, column, rows, ranks);
        }
        break;
    }
    case FieldType::Float: {
        // Codes kept in float fields are whole numbers over a narrow range: rank them directly.
        double low = 0;
        double high = -1;
        bool whole = true;
        for (std::uint32_t r = 0; r < rows && whole; ++r) {
            if (column.isNull(r))
                continue;
            const double v = column.floats[r];
            // Below 1e15 a double holds whole numbers exactly, so v - low is exact too. NaN and
            // infinity fail the test. The first failure ends the loop, leaving low and high
            // incomplete but also unused.
            whole = v == std::floor(v) && std::abs(v) < 1e15;
            if (high < low) {
                low = high = v;
            } else {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
        if (whole && high >= low && high - low < double(1 << 20)) {
            for (std::uint32_t r = 0; r < rows; ++r)
                ranks[r] = column.isNull(r) ? 0 : std::uint32_t(column.floats[r] - low) + 1;
            max = std::uint32_t(high - low) + 1;
        } else {
            max = rankByDistinct(column.floats, column, rows, ranks);
        }
        break;
    }
    case FieldType::DateTime:
        max = rankByDistinct(column.times, column, rows, ranks);
        break;
    case FieldType::Text:
    case FieldType::Memo:
        for (std::uint32_t r = 0; r < rows; ++r)
            ranks[r] = column.isNull(r) ? 0 : column.rankOf(column.ids[r]) + 1;
        max = column.dictSize();
        break;
    }
    // Marked as built last, so a build that throws is started afresh by the next call.
    m_max[f] = max;
    m_built[f] = true;
    return ranks;
}

void sortRows(const TableData& data, const std::vector<int>& fields, SortRanks& ranks,
              std::vector<std::uint32_t>& rows) {
    if (fields.empty() || rows.size() < 2)
        return;
    std::vector<const std::uint32_t*> keyRanks;
    std::vector<unsigned> keyBits;
    unsigned totalBits = 0;
    // The ranks call must come before maxRank, which it fills in. A field takes just the bits its
    // highest rank needs: 300 takes 9, 5 takes 3, and a field of nulls takes none.
    for (int field : fields) {
        keyRanks.push_back(ranks.ranks(data, field).data());
        keyBits.push_back(unsigned(std::bit_width(ranks.maxRank(field))));
        totalBits += keyBits.back();
    }
    const unsigned rowBits = unsigned(std::bit_width(std::uint32_t(data.rowCount)));
    if (totalBits + rowBits <= 64) {
        // One number per row: the ranks side by side above the row index. Rows come ascending, so
        // a stable sort on the rank bits keeps equal rows in stored order.
        std::vector<std::uint64_t> keys(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::uint32_t row = rows[i];
            std::uint64_t key = 0;
            // The first field ends up in the highest bits and so decides first. With widths 9 and
            // 3, ranks 7 and 2 give 7 * 8 + 2 = 58; the row index then goes below that.
            for (std::size_t k = 0; k < keyRanks.size(); ++k)
                key = (key << keyBits[k]) | keyRanks[k][row];
            keys[i] = (key << rowBits) | row;
        }
        // std::sort compares the row bits as well, which settles ties by row index. This matches
        // the radix sort only because the rows come in ascending.
        if (keys.size() < 512)
            std::sort(keys.begin(), keys.end());
        else
            radixSort(keys, rowBits, totalBits);
        const std::uint64_t rowMask = (std::uint64_t(1) << rowBits) - 1;
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = std::uint32_t(keys[i] & rowMask);
        return;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
        for (const std::uint32_t* r : keyRanks) {
            if (r[a] != r[b])
                return r[a] < r[b];
        }
        return false;
    });
}

} // namespace kavrin::data
