/*
 * Turns tables of typed columns into a little-endian packet and back, and moves such packets to
 * and from files. A packet is a 16-byte header, the field descriptions, one length-prefixed block
 * per column and a closing CRC-32. Writing picks the narrowest storage for each column, then
 * encodes again with wider storage if the limits on the reading side would refuse the result.
 * Reading checks the whole packet at once but keeps only the place of each column. A shared column
 * source holds the bytes and runs the same checks again when it decodes a column. Packet errors
 * surface as TableFileError carrying the source name.
 */
#include "tablefile.h"

#include "collation.h"
#include "datetime.h"
#include "error.h"
#include "pathtext.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <zlib.h>

namespace kavrin::data {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'T', 'B'};
constexpr std::size_t kHeaderSize = 16; // magic, version, flags, field count, row count
constexpr std::size_t kCrcSize = 4;
// Also bounds the pairwise comparison of field names at load, to about 8.4 million pairs.
constexpr std::uint32_t kMaxFields = 4096;
constexpr std::uint32_t kMaxNameLength = 1024;
// Both sides depend on this: the writer tries no more decimals and the reader refuses more, so
// lowering it makes existing packets unreadable.
constexpr int kMaxDecimalDigits = 9;
constexpr std::int64_t kMinEpochSeconds = -62135596800LL; // 0001-01-01
constexpr std::int64_t kMaxEpochSeconds = 253402300799LL; // 9999-12-31 23:59:59
// Scaled floats stay within this on both sides, because past it a double skips integers and the
// round trip through an integer would no longer be exact.
constexpr double kMaxExactInteger = 9007199254740992.0;   // 2^53: every integer up to it is a double
// The memory a packet's columns may take, in proportion to its size: a stored value takes at least
// one byte of the packet once its column is not a constant one, and at most 8 bytes of memory and
// 1 for its blank mark; constant columns take no bytes per row, so a small allowance covers tables
// of those.
constexpr std::uint64_t kMemoryPerPacketByte = 16;
// The flat 8 MiB applies to packets of up to 512 KiB, where 16 bytes per packet byte reaches the
// same sum. A packet of 1 MiB may take 16 MiB.
constexpr std::uint64_t kFreeMemory = std::uint64_t(8) << 20;

std::uint64_t memoryBudget(std::size_t packetSize) {
    return std::max(kFreeMemory, kMemoryPerPacketByte * std::uint64_t(packetSize));
}

// These numbers are stored in packets, so a changed one would make existing packets read as
// another type or fail. New types need new numbers.
enum TypeCode : std::uint8_t { Int16 = 1, Int32 = 2, Float = 3, Text = 4, Bool = 5, DateTime = 6, Memo = 7 };

std::uint8_t typeCode(FieldType type) {
    switch (type) {
    case FieldType::Int16:
        return Int16;
    case FieldType::Int32:
        return Int32;
    case FieldType::Float:
        return Float;
    case FieldType::Text:
        return Text;
    case FieldType::Bool:
        return Bool;
    case FieldType::DateTime:
        return DateTime;
    case FieldType::Memo:
        return Memo;
    }
    // Reached only for a value outside the cases above. 0 is no type code, so fieldTypeOf refuses
    // a packet that carries it.
    return 0;
}

// The inverse of typeCode. On an unknown code it leaves type as it was, so the caller has to act
// on the false result.
bool fieldTypeOf(std::uint8_t code, FieldType& type) {
    switch (code) {
    case Int16:
        type = FieldType::Int16;
        return true;
    case Int32:
        type = FieldType::Int32;
        return true;
    case Float:
        type = FieldType::Float;
        return true;
    case Text:
        type = FieldType::Text;
        return true;
    case Bool:
        type = FieldType::Bool;
        return true;
    case DateTime:
        type = FieldType::DateTime;
        return true;
    case Memo:
        type = FieldType::Memo;
        return true;
    default:
        return false;
    }
}

// Bytes per dictionary index: the fewest that hold every index of a dictionary of that size.
std::size_t idWidth(std::uint32_t dictSize) {
    // The width is not stored: writer and reader each derive it from the dictionary size, so they
    // must share this rule. 256 texts have 255 as the highest index and fit one byte; 257 texts
    // need two.
    return dictSize <= 0x100 ? 1 : (dictSize <= 0x10000 ? 2 : 4);
}

// crc32_z takes a size_t length, so one call covers the whole buffer whatever its size.
std::uint32_t crc32Of(const std::byte* data, std::size_t size) {
    return std::uint32_t(::crc32_z(0, reinterpret_cast<const Bytef*>(data), size));
}

// Appends to one growing buffer, low byte first on every host, so packets do not depend on the
// machine that wrote them.
class Writer {
public:
    // Whether a column whose values are all equal may store no offsets at all (width 0).
    bool allowEmptyWidth = true;

    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::byte*>(data);
        m_out.insert(m_out.end(), p, p + size);
    }
    template <typename T> void value(T v) {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        // Shifting the unsigned form gives the two's complement bytes of negative numbers: -2 as a
        // 16-bit value goes out as FE FF.
        U u = U(v);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            m_out.push_back(std::byte(u & 0xFF));
            u = U(u >> 8);
        }
    }
    // An array of little-endian numbers of width sizeof(Stored), taken from values of type T.
    template <typename Stored, typename Vector> void array(const Vector& values) {
        using T = typename Vector::value_type;
        // The buffer grows once for the whole array. The output pointer is taken after the resize,
        // since growing may move the buffer.
        const std::size_t at = m_out.size();
        m_out.resize(at + values.size() * sizeof(Stored));
        std::byte* out = m_out.data() + at;
        for (const T& v : values) {
            // This narrows without a check; the caller must have picked a width that holds every
            // value.
            const Stored s = Stored(v);
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(out, &s, sizeof s);
                out += sizeof s;
            } else {
                using U = std::make_unsigned_t<
                    std::conditional_t<std::is_floating_point_v<Stored>, std::int64_t, Stored>>;
                // make_unsigned has no form for floating types, so a double travels as the 64-bit
                // integer with the same bits.
                U u;
                if constexpr (std::is_floating_point_v<Stored>)
                    u = std::bit_cast<U>(s);
                else
                    u = U(s);
                for (std::size_t i = 0; i < sizeof(Stored); ++i) {
                    *out++ = std::byte(u & 0xFF);
                    u = U(u >> 8);
                }
            }
        }
    }
    std::size_t size() const { return m_out.size(); }
    // Overwrites four bytes already written. A column's length is known only after its data, so a
    // placeholder goes first and is filled in here.
    void patch32(std::size_t at, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i)
            m_out[at + i] = std::byte((v >> (8 * i)) & 0xFF);
    }
    // Moves the buffer out, so it has to be the last call on a writer.
    std::vector<std::byte> take() { return std::move(m_out); }

private:
    std::vector<std::byte> m_out;
};

// A cursor over the packet with a movable end. It keeps m_at <= m_end, on which the subtractions
// in its checks rely, and counts the memory asked for so far.
class Reader {
public:
    Reader(std::span<const std::byte> bytes, const std::string& source)
        : m_bytes(bytes)
        , m_source(source)
        , m_budget(memoryBudget(bytes.size())) {}

    [[noreturn]] void fail(const std::string& reason) const { throw TableFileError(m_source, reason); }

    // Takes the memory of values about to be allocated from the packet's budget.
    void charge(std::uint64_t count, std::uint64_t size, const std::string& field) {
        // The test compares with what is left of the budget, which cannot wrap since m_charged
        // never passes m_budget. Charges are never given back, so they add up over all columns
        // read with one reader. A caller charges before it allocates.
        const std::uint64_t bytes = count * size; // count < 2^33, size <= 8
        if (bytes > m_budget - m_charged)
            fail("field '" + field + "': the values ask for more memory than a packet of " +
                 std::to_string(m_bytes.size()) + " bytes may");
        m_charged += bytes;
    }

    void need(std::size_t size, const char* what) const {
        // Comparing with the bytes that remain, not adding size to the position, keeps a huge size
        // from wrapping past the test.
        if (size > m_end - m_at)
            fail(std::string("truncated: ") + what + " needs " + std::to_string(size) + " bytes at offset " +
                 std::to_string(m_at) + ", " + std::to_string(m_end - m_at) + " remain");
    }
    template <typename T> T value(const char* what) {
        need(sizeof(T), what);
        // Gathers the bytes in the unsigned type; the final conversion restores the sign of
        // negative values. The text in what names the missing piece in the error message.
        std::make_unsigned_t<T> u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            u = decltype(u)(u | (decltype(u)(std::to_integer<unsigned>(m_bytes[m_at + i])) << (8 * i)));
        m_at += sizeof(T);
        return T(u);
    }
    std::span<const std::byte> take(std::size_t size, const char* what) {
        need(size, what);
        const auto result = m_bytes.subspan(m_at, size);
        m_at += size;
        return result;
    }
    // The bytes of count numbers of that width.
    std::span<const std::byte> takeArray(std::size_t count, std::size_t width, const char* what) {
        // Dividing avoids the overflow that count * width could have here. The width must not be
        // 0.
        if (count > (m_end - m_at) / width)
            need(count * width, what); // fails, naming the shortfall
        return take(count * width, what);
    }
    std::size_t at() const { return m_at; }
    void seek(std::size_t at) { m_at = at; }
    // Narrows or widens the part that may be read. An end below the current position would break
    // the subtraction in need.
    void setEnd(std::size_t end) { m_end = end; }
    std::size_t end() const { return m_end; }

private:
    std::span<const std::byte> m_bytes;
    // Held by reference, so the string passed in must outlive the reader.
    const std::string& m_source;
    std::size_t m_at = 0;
    // Starts at 0, so any read of a byte fails until setEnd has been called.
    std::size_t m_end = 0;
    std::uint64_t m_budget;
    std::uint64_t m_charged = 0;
};

// Integers as base and offset: the smallest value of the column, then each value minus it in
// the fewest bytes (0, 1, 2, 4 or 8) that hold the largest offset. Blank rows store offset 0.
template <typename Vector> void writeIntegers(Writer& w, const Vector& values, const Column& c) {
    // Stays false when no row has a value. Base and span are then both 0, and 0 lies in the range
    // of every field type that readIntegers serves.
    bool any = false;
    std::int64_t low = 0;
    std::int64_t high = 0;
    for (std::size_t r = 0; r < values.size(); ++r) {
        // Whatever number lies under a blank mark must not widen the span, so blank rows take no
        // part in the bounds.
        if (c.isNull(std::uint32_t(r)))
            continue;
        const auto v = std::int64_t(values[r]);
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    }
    // Unsigned subtraction gives the right distance even where a signed one would overflow. Values
    // 1000, 1003 and 1200 have base 1000 and span 200, so one byte each stores 0, 3 and 200.
    const std::uint64_t span = std::uint64_t(high) - std::uint64_t(low);
    const std::uint8_t width = span == 0             ? (w.allowEmptyWidth ? 0 : 1)
                               : span <= 0xFF        ? 1
                               : span <= 0xFFFF      ? 2
                               : span <= 0xFFFFFFFFu ? 4
                                                     : 8;
    w.value<std::uint8_t>(width);
    w.value<std::int64_t>(low);
    std::vector<std::uint64_t> offsets(values.size(), 0);
    for (std::size_t r = 0; r < values.size(); ++r) {
        if (!c.isNull(std::uint32_t(r)))
            offsets[r] = std::uint64_t(std::int64_t(values[r])) - std::uint64_t(low);
    }
    // The offsets fit the chosen width because none exceeds the span.
    switch (width) {
    case 1:
        w.array<std::uint8_t>(offsets);
        break;
    case 2:
        w.array<std::uint16_t>(offsets);
        break;
    case 4:
        w.array<std::uint32_t>(offsets);
        break;
    case 8:
        w.array<std::uint64_t>(offsets);
        break;
    // Width 0: the base alone says every value, and no bytes per row follow.
    default:
        break;
    }
}

// Powers of ten up to 10^22 are exact doubles, so the loop has no rounding error for the digits
// used here. Writer and reader must get the same scale, or the exactness tested at writing would
// not hold at reading.
double powerOfTen(int digits) {
    double p = 1;
    for (int i = 0; i < digits; ++i)
        p *= 10;
    return p;
}

// Floats that are decimal numbers of few digits (measures, codes) are stored as integers with the
// count of decimals, when dividing gives back exactly the same double; others as raw doubles.
void writeFloats(Writer& w, const Column& c) {
    // The first count of decimals that suits every row wins. For 2.5 and 0.25, none gives 2, one
    // decimal suits only 2.5, and two give 250 and 25, stored as base 25 with offsets 225 and 0 in
    // one byte each.
    for (int digits = 0; digits <= kMaxDecimalDigits; ++digits) {
        const double scale = powerOfTen(digits);
        std::vector<std::int64_t> scaled(c.floats.size(), 0);
        bool exact = true;
        for (std::size_t r = 0; r < c.floats.size() && exact; ++r) {
            if (c.isNull(std::uint32_t(r)))
                continue;
            const double m = std::nearbyint(c.floats[r] * scale);
            // The size test comes first because converting a double beyond the range of int64 is
            // undefined. NaN fails it too. The division is the one the reader will do, so equality
            // here means the reader gets the same double.
            exact = std::abs(m) <= kMaxExactInteger && double(std::int64_t(m)) / scale == c.floats[r];
            scaled[r] = exact ? std::int64_t(m) : 0;
        }
        if (exact) {
            w.value<std::uint8_t>(1);
            w.value<std::uint8_t>(std::uint8_t(digits));
            writeIntegers(w, scaled, c);
            return;
        }
    }
    // Raw doubles include those of blank rows as they stand, and the reader's test for finite
    // values covers blank rows too.
    w.value<std::uint8_t>(0);
    w.array<double>(c.floats);
}

// A column is a null flag, a bitmap if the flag is 1, then the values in the form of the type.
// readColumn takes the parts in the same order, so a change here needs its match there.
void writeColumn(Writer& w, const FieldInfo& field, const Column& c, std::uint32_t rows) {
    w.value<std::uint8_t>(c.nulls.empty() ? 0 : 1);
    if (!c.nulls.empty()) {
        // One bit per row, lowest bit first: with 10 rows the bitmap has 2 bytes, and row 10
        // counted from 0 would already be past them, while row 9 is bit 1 of byte 1.
        std::vector<std::uint8_t> bitmap((rows + 7) / 8, 0);
        for (std::uint32_t r = 0; r < rows; ++r) {
            if (c.nulls[r])
                bitmap[r / 8] = std::uint8_t(bitmap[r / 8] | (1u << (r % 8)));
        }
        w.bytes(bitmap.data(), bitmap.size());
    }
    switch (field.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Bool:
        writeIntegers(w, c.ints, c);
        break;
    case FieldType::Float:
        writeFloats(w, c);
        break;
    case FieldType::DateTime:
        writeIntegers(w, c.times, c);
        break;
    case FieldType::Text:
    case FieldType::Memo: {
        // Texts are stored once in a dictionary, followed by one index per row. The parts are the
        // count of texts, their total length, the offsets, the joined texts and the indices.
        const std::uint32_t dictSize = c.dictSize();
        w.value<std::uint32_t>(dictSize);
        w.value<std::uint32_t>(std::uint32_t(c.dictBytes.size()));
        // The format has one offset more than texts, so an empty dictionary still needs its single
        // 0, without relying on what dictOffsets holds.
        if (dictSize == 0)
            w.value<std::uint32_t>(0);
        else
            w.array<std::uint32_t>(c.dictOffsets);
        w.bytes(c.dictBytes.data(), c.dictBytes.size());
        switch (idWidth(dictSize)) {
        case 1:
            w.array<std::uint8_t>(c.ids);
            break;
        case 2:
            w.array<std::uint16_t>(c.ids);
            break;
        default:
            w.array<std::uint32_t>(c.ids);
            break;
        }
        break;
    }
    }
}

template <typename U> U loadLittle(const std::byte* p) {
    U u;
    if constexpr (std::endian::native == std::endian::little) {
        // Copied rather than read through a cast pointer, because numbers in a packet need not be
        // aligned.
        std::memcpy(&u, p, sizeof u);
    } else {
        u = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i)
            u = U(u | (U(std::to_integer<unsigned>(p[i])) << (8 * i)));
    }
    return u;
}

// A column is read in one of two ways, with the same checks in the same order: checked only,
// keeping nothing (at load), or checked and decoded into a Column (on first use).

// The blank marks of a column: its bitmap, empty when no row is blank.
struct Blanks {
    // A view into the packet, valid only while the packet's bytes are.
    std::span<const std::byte> bitmap;

    bool any() const { return !bitmap.empty(); }
    // The row must be below the row count the bitmap was read for; this is not tested here.
    bool at(std::uint32_t row) const {
        return !bitmap.empty() && ((std::to_integer<unsigned>(bitmap[row / 8]) >> (row % 8)) & 1u) != 0;
    }
};

// Returns no marks both for flag 0 and for a bitmap without a set bit for a real row, so such a
// column counts as having no blanks. c may be null for a check without decoding.
Blanks readNulls(Reader& r, Column* c, std::uint32_t rows, const std::string& field) {
    const auto flag = r.value<std::uint8_t>("null flag");
    if (flag > 1)
        r.fail("field '" + field + "': bad null flag " + std::to_string(flag));
    if (flag == 0)
        return {};
    const auto bitmap = r.take((std::size_t(rows) + 7) / 8, "null bitmap");
    // Charged at the size of the byte-per-row array below, with its 7 spare bytes, not at the size
    // of the bitmap. memoryToRead counts the same.
    r.charge(std::uint64_t(rows) + 7, 1, field);
    // Bits past the last row do not count.
    bool any = false;
    for (std::size_t i = 0; i < bitmap.size() && !any; ++i) {
        unsigned bits = std::to_integer<unsigned>(bitmap[i]);
        // With 10 rows the last byte holds rows 8 and 9, so the mask is 3. When rows is a multiple
        // of 8 the whole last byte counts.
        if (i + 1 == bitmap.size() && rows % 8 != 0)
            bits &= (1u << (rows % 8)) - 1;
        any = bits != 0;
    }
    if (!any)
        return {};
    if (c) {
        // Whole bytes can then be unpacked without a test per bit: 10 rows make 17 places, and the
        // 2 bitmap bytes fill 16 of them.
        c->nulls.assign(std::size_t(rows) + 7, 0); // room for the last whole byte
        for (std::size_t i = 0; i < bitmap.size(); ++i) {
            const unsigned bits = std::to_integer<unsigned>(bitmap[i]);
            if (bits == 0)
                continue;
            for (unsigned b = 0; b < 8; ++b)
                c->nulls[i * 8 + b] = std::uint8_t((bits >> b) & 1u);
        }
        // Cuts off the spare places, and with them any bits set past the last row.
        c->nulls.resize(rows);
    }
    return {bitmap};
}

// Copies count little-endian numbers of width sizeof(Stored) into values of type T.
template <typename Stored, typename Vector> void decodeArray(std::span<const std::byte> in, Vector& values) {
    using T = typename Vector::value_type;
    const std::size_t count = in.size() / sizeof(Stored);
    values.resize(count);
    // A plain copy is right only when the stored form and the type in memory agree in size and in
    // being floating or not. Otherwise each number is converted on its own.
    if constexpr (std::endian::native == std::endian::little && sizeof(Stored) == sizeof(T) &&
                  std::is_floating_point_v<Stored> == std::is_floating_point_v<T>) {
        // An empty vector or span may hand out a null pointer, which memcpy must not get even for
        // 0 bytes.
        if (count != 0)
            std::memcpy(values.data(), in.data(), count * sizeof(T));
    } else {
        for (std::size_t k = 0; k < count; ++k) {
            // Floating values are loaded as 64-bit patterns and reinterpreted, so this branch
            // serves 8-byte types only.
            if constexpr (std::is_floating_point_v<Stored>)
                values[k] =
                    T(std::bit_cast<Stored>(loadLittle<std::uint64_t>(in.data() + k * sizeof(Stored))));
            else
                values[k] = T(loadLittle<Stored>(in.data() + k * sizeof(Stored)));
        }
    }
}

// The index is not checked; callers stay within the count of numbers the span was taken for.
template <typename Stored> std::uint32_t storedAt(std::span<const std::byte> in, std::size_t index) {
    return std::uint32_t(loadLittle<Stored>(in.data() + index * sizeof(Stored)));
}

// Whether no byte is above 0x7F: then every text cut from them is valid UTF-8.
bool isAscii(std::string_view text) {
    // Collects the bits of all bytes and tests the top ones once at the end. Byte order does not
    // matter, since the mask is the same for each byte.
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        high |= word;
    }
    // The last 0 to 7 bytes go into the lowest byte of the word, which the mask covers as well.
    for (; i < text.size(); ++i)
        high |= static_cast<unsigned char>(text[i]);
    return (high & 0x8080808080808080ULL) == 0;
}

// The first non-blank row whose stored index is not below dictSize, or rows when there is none.
template <typename Stored>
std::uint32_t firstBadId(std::span<const std::byte> in, const Blanks& blanks, std::uint32_t rows,
                         std::uint32_t dictSize) {
    for (std::uint32_t row = 0; row < rows; ++row) {
        // A blank row may carry any index, as decoding replaces it with 0. With an empty
        // dictionary every non-blank row is bad.
        if (storedAt<Stored>(in, row) >= dictSize && !blanks.at(row))
            return row;
    }
    return rows;
}

// Reads the parts in the order writeColumn stores them, and tests each before the next relies on
// it. With c null it stops after the checks.
void readTextColumn(Reader& r, Column* c, const Blanks& blanks, std::uint32_t rows,
                    const std::string& field) {
    const auto dictSize = r.value<std::uint32_t>("dictionary size");
    const auto dictBytes = r.value<std::uint32_t>("dictionary length");
    // Each text needs an offset of 4 bytes, so a count above the remaining bytes cannot be true.
    // Refusing it here comes before any charge or array length is worked out from it.
    if (dictSize > r.end() - r.at())
        r.fail("field '" + field + "': dictionary of " + std::to_string(dictSize) +
               " texts exceeds the packet");
    // Offsets, ranks and their sorting, texts and one index per row.
    r.charge(std::uint64_t(dictSize) + 1, 4, field);
    // 4 bytes for the rank of a text and 4 for its place in the sorting. They are charged even if
    // the order turns out right, so the check at load covers the costlier case.
    r.charge(dictSize, 8, field);
    r.charge(dictBytes, 1, field);
    r.charge(rows, sizeof(std::uint32_t), field);
    const auto offsets = r.takeArray(std::size_t(dictSize) + 1, 4, "dictionary offsets");
    const auto offset = [&offsets](std::uint32_t i) { return storedAt<std::uint32_t>(offsets, i); };
    // Starting at 0, ending at the dictionary's length and, by the loop below, never falling, all
    // offsets lie inside the texts. The slices cut by entry depend on that.
    if (offset(0) != 0 || offset(dictSize) != dictBytes)
        r.fail("field '" + field + "': dictionary offsets do not span the dictionary");
    for (std::uint32_t i = 0; i < dictSize; ++i) {
        // Equal neighbours are allowed: they are an empty text.
        if (offset(i) > offset(i + 1))
            r.fail("field '" + field + "': dictionary offsets out of order at text " + std::to_string(i));
    }
    const auto text = r.take(dictBytes, "dictionary texts");
    const std::size_t width = idWidth(dictSize);
    const auto ids = r.takeArray(rows, width, "text indices");
    const std::uint32_t bad = width == 1   ? firstBadId<std::uint8_t>(ids, blanks, rows, dictSize)
                              : width == 2 ? firstBadId<std::uint16_t>(ids, blanks, rows, dictSize)
                                           : firstBadId<std::uint32_t>(ids, blanks, rows, dictSize);
    // Rows are counted from 1 in messages, so bad + 1.
    if (bad < rows)
        r.fail("field '" + field + "': row " + std::to_string(bad + 1) + " refers to text " +
               std::to_string(width == 1   ? storedAt<std::uint8_t>(ids, bad)
                              : width == 2 ? storedAt<std::uint16_t>(ids, bad)
                                           : storedAt<std::uint32_t>(ids, bad)) +
               " of a dictionary of " + std::to_string(dictSize));
    const std::string_view texts(reinterpret_cast<const char*>(text.data()), text.size());
    const auto entry = [&](std::uint32_t i) { return texts.substr(offset(i), offset(i + 1) - offset(i)); };
    // Checked only: the collation order is no error, it is looked at when the column is decoded.
    const bool ascii = isAscii(texts);
    if (!c) {
        // Each text is tested on its own, since joined texts may be valid while a cut splits a
        // character, as C3 in one entry and A9 in the next. Pure ASCII needs no such test.
        for (std::uint32_t i = 0; i < dictSize && !ascii; ++i) {
            if (!isValidUtf8(entry(i)))
                r.fail("field '" + field + "': text " + std::to_string(i) + " is not valid UTF-8");
        }
        return;
    }
    // From here on the parts are copied into the column, so it keeps no view into the packet.
    decodeArray<std::uint32_t>(offsets, c->dictOffsets);
    c->dictBytes.assign(texts);
    switch (width) {
    case 1:
        decodeArray<std::uint8_t>(ids, c->ids);
        break;
    case 2:
        decodeArray<std::uint16_t>(ids, c->ids);
        break;
    default:
        decodeArray<std::uint32_t>(ids, c->ids);
        break;
    }
    // Indices under blank marks were exempt from the bounds check, so they are set to 0 before
    // anything can use them. This needs c->nulls, which readNulls has filled before.
    if (blanks.any()) {
        for (std::uint32_t row = 0; row < rows; ++row) {
            if (c->isNull(row))
                c->ids[row] = 0;
        }
    }
    bool ordered = true;
    for (std::uint32_t i = 0; i < dictSize; ++i) {
        if (!ascii && !isValidUtf8(c->dictEntry(i)))
            r.fail("field '" + field + "': text " + std::to_string(i) + " is not valid UTF-8");
        // Ordered means strictly rising, so neighbours that collate as equal also lead to ranking.
        // Once the order is broken, no more pairs are compared.
        if (i > 0 && ordered && collate(c->dictEntry(i - 1), c->dictEntry(i)) >= 0)
            ordered = false;
    }
    // dictRank is filled only in this case; for a dictionary in order it is left alone.
    if (!ordered) {
        // Another writer's order: rank the texts here; equal texts share a rank.
        std::vector<std::uint32_t> byOrder(dictSize);
        std::iota(byOrder.begin(), byOrder.end(), 0u);
        std::stable_sort(byOrder.begin(), byOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
            return collate(c->dictEntry(a), c->dictEntry(b)) < 0;
        });
        c->dictRank.assign(dictSize, 0);
        std::uint32_t rank = 0;
        for (std::uint32_t k = 0; k < dictSize; ++k) {
            // Ties take the place of their first text and later ranks skip ahead. Texts b, a, b,
            // c, sorted by letter, get the ranks 1, 0, 1, 3.
            if (k > 0 && c->dictEntry(byOrder[k - 1]) != c->dictEntry(byOrder[k]))
                rank = k;
            c->dictRank[byOrder[k]] = rank;
        }
    }
}

template <typename Stored, typename T>
std::uint64_t decodeOffsets(std::span<const std::byte> in, std::int64_t base, T& values) {
    // Tracks the largest offset while decoding, so the range check needs no second pass. The
    // values must already have one place per row.
    Stored largest = 0;
    const std::byte* p = in.data();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Stored o = loadLittle<Stored>(p + i * sizeof(Stored));
        largest = std::max(largest, o);
        values[i] =
            typename T::value_type(std::int64_t(std::uint64_t(base) + o)); // wraps; checked by the caller
    }
    return largest;
}

// The counterpart of decodeOffsets for checking only: the same result without storing values.
template <typename Stored> std::uint64_t largestOffset(std::span<const std::byte> in) {
    Stored largest = 0;
    const std::byte* p = in.data();
    const std::size_t count = in.size() / sizeof(Stored);
    for (std::size_t i = 0; i < count; ++i)
        largest = std::max(largest, loadLittle<Stored>(p + i * sizeof(Stored)));
    return largest;
}

// Reads integers stored as base and offset, into values when given; each must lie in [low, high].
template <typename T>
void readIntegers(Reader& r, T* values, std::uint32_t rows, std::int64_t low, std::int64_t high,
                  const std::string& field, std::optional<ValueRange>* range = nullptr) {
    // Width and base come first, then the offsets, as writeIntegers stores them. The element type
    // of values sets the memory charged, even when values is null.
    const auto width = r.value<std::uint8_t>("integer width");
    const auto base = r.value<std::int64_t>("integer base");
    if (width != 0 && width != 1 && width != 2 && width != 4 && width != 8)
        r.fail("field '" + field + "': bad integer width " + std::to_string(width));
    // Testing for width 0 first keeps the division valid; a constant column has no bytes per row.
    if (width != 0 && rows > (r.end() - r.at()) / width)
        r.need(std::size_t(rows) * width, "integer values"); // fails, naming the shortfall
    const auto in = r.take(std::size_t(rows) * width, "integer values");
    // Charged by the size in memory, so a constant column that takes no bytes per row still pays
    // for the rows it expands to.
    r.charge(rows, sizeof(typename T::value_type), field);
    std::uint64_t largest = 0;
    if (values) {
        values->resize(rows);
        switch (width) {
        case 0:
            // The base may not fit the element type yet; the range check below refuses such a
            // column.
            std::fill(values->begin(), values->end(), typename T::value_type(base));
            break;
        case 1:
            largest = decodeOffsets<std::uint8_t>(in, base, *values);
            break;
        case 2:
            largest = decodeOffsets<std::uint16_t>(in, base, *values);
            break;
        case 4:
            largest = decodeOffsets<std::uint32_t>(in, base, *values);
            break;
        default:
            largest = decodeOffsets<std::uint64_t>(in, base, *values);
            break;
        }
    } else {
        switch (width) {
        case 0:
            break;
        case 1:
            largest = largestOffset<std::uint8_t>(in);
            break;
        case 2:
            largest = largestOffset<std::uint16_t>(in);
            break;
        case 4:
            largest = largestOffset<std::uint32_t>(in);
            break;
        default:
            largest = largestOffset<std::uint64_t>(in);
            break;
        }
    }
    // The base is tested first, so that high minus base cannot wrap. An Int16 column with base
    // 32000 allows offsets up to 767. Decoded values may already stand in the column at this
    // point, but a failure throws before they are accepted. Offsets under blank rows count too.
    if (base < low || base > high || largest > std::uint64_t(high) - std::uint64_t(base))
        r.fail("field '" + field + "': values outside the range of the field");
    // Every value is the base plus an offset of at most the largest one.
    if (range)
        *range = ValueRange{base, std::int64_t(std::uint64_t(base) + largest)};
}

// Reads one column, checking every value; decodes it into c when given, else keeps nothing. The
// bounds of an integer or date column's values go to range when given.
void readColumn(Reader& r, const FieldInfo& field, Column* c, std::uint32_t rows,
                std::optional<ValueRange>* range = nullptr) {
    // The marks must be read first: they come first in the packet, and readTextColumn uses them to
    // exempt blank rows.
    const Blanks blanks = readNulls(r, c, rows, field.name);
    switch (field.type) {
    case FieldType::Int16:
        readIntegers(r, c ? &c->ints : nullptr, rows, std::numeric_limits<std::int16_t>::min(),
                     std::numeric_limits<std::int16_t>::max(), field.name, range);
        break;
    case FieldType::Int32:
        readIntegers(r, c ? &c->ints : nullptr, rows, std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::max(), field.name, range);
        break;
    case FieldType::Bool:
        readIntegers(r, c ? &c->ints : nullptr, rows, 0, 1, field.name, range);
        break;
    case FieldType::Float: {
        const auto encoding = r.value<std::uint8_t>("float encoding");
        if (encoding == 0) {
            r.charge(rows, sizeof(double), field.name);
            const auto in = r.takeArray(rows, sizeof(double), "float values");
            // Blank rows are tested as well, so even a double under a blank mark has to be finite.
            for (std::uint32_t row = 0; row < rows; ++row) {
                if (!std::isfinite(std::bit_cast<double>(loadLittle<std::uint64_t>(in.data() + row * 8))))
                    r.fail("field '" + field.name + "': row " + std::to_string(row + 1) +
                           " holds a float that is not finite");
            }
            if (c)
                decodeArray<double>(in, c->floats);
        } else if (encoding == 1) {
            // No range is passed on for this encoding, because the stored integers are scaled and
            // their bounds would not be those of the floats.
            const auto digits = r.value<std::uint8_t>("decimal digits");
            if (digits > kMaxDecimalDigits)
                r.fail("field '" + field.name + "': bad count of decimals " + std::to_string(digits));
            // The integers land in the float column (exact up to 2^53), then take their decimals.
            readIntegers(r, c ? &c->floats : nullptr, rows, -std::int64_t(kMaxExactInteger),
                         std::int64_t(kMaxExactInteger), field.name);
            // Divides by the scale, as the writer did in its test, which gives back the same
            // doubles. Multiplying by 0.01 and the like could differ in the last bit.
            if (c && digits > 0) {
                const double scale = powerOfTen(digits);
                for (double& v : c->floats)
                    v /= scale;
            }
        } else {
            r.fail("field '" + field.name + "': unknown float encoding " + std::to_string(encoding));
        }
        if (c) {
            // The comparison is true for both zeros, so -0.0 from a raw column becomes 0.0.
            for (double& v : c->floats)
                v = v == 0 ? 0.0 : v; // no negative zero
        }
        break;
    }
    case FieldType::DateTime:
        readIntegers(r, c ? &c->times : nullptr, rows, kMinEpochSeconds, kMaxEpochSeconds, field.name, range);
        break;
    case FieldType::Text:
    case FieldType::Memo:
        readTextColumn(r, c, blanks, rows, field.name);
        break;
    }
    // Only marks on real rows count here, since readNulls drops a bitmap that has none.
    if (field.required && blanks.any())
        r.fail("field '" + field.name + "' is required but has blank rows");
}

// Reads the column that ends at `end` (its length read before it).
void readColumnTo(Reader& r, const FieldInfo& field, Column* c, std::uint32_t rows, std::size_t end,
                  std::optional<ValueRange>* range = nullptr) {
    const std::size_t packetEnd = r.end();
    // With the end moved to that of the column, wrong counts inside it cannot make it read into
    // the next one.
    r.setEnd(end);
    readColumn(r, field, c, rows, range);
    // Reading past the end has already failed in need, so a difference means bytes left over.
    if (r.at() != end)
        r.fail("field '" + field.name + "': column data has " + std::to_string(end - r.at()) +
               " bytes more than its values");
    // Gives the reader its old end back, without which the next column could not be read.
    r.setEnd(packetEnd);
}

// The columns of a packet that passed every check, decoded from its bytes on first use.
class PacketColumns final : public ColumnSource {
public:
    struct Place {
        std::size_t at;  // the first byte after the column's length
        std::size_t end; // one past its last byte
    };

    // Fields, places and ranges are parallel lists: one index means the same column in all three.
    PacketColumns(std::shared_ptr<const PacketBytes> bytes, std::string source, std::vector<FieldInfo> fields,
                  std::uint32_t rows, std::vector<Place> places,
                  std::vector<std::optional<ValueRange>> ranges)
        : m_bytes(std::move(bytes))
        , m_source(std::move(source))
        , m_fields(std::move(fields))
        , m_rows(rows)
        , m_places(std::move(places))
        , m_ranges(std::move(ranges)) {}

    // Empty for Float, Text and Memo columns, as only integer, Bool and DateTime columns report
    // bounds.
    std::optional<ValueRange> valueRange(std::size_t index) const override { return m_ranges[index]; }

    void decode(std::size_t index, Column& column) const override {
        const std::span<const std::byte> packet = m_bytes->packet();
        const Place& place = m_places[index];
        // The same reading as at load, checks included: should the bytes have changed since, the
        // column fails with the reason instead of holding what they now say.
        Reader r(packet, m_source);
        // Each call has a reader of its own, with a full memory budget and the CRC bytes kept out
        // of reach, so calls share no position or count.
        r.setEnd(packet.size() - kCrcSize);
        r.seek(place.at);
        readColumnTo(r, m_fields[index], &column, m_rows, place.end);
        // The column now holds copies, so the holder is told that these bytes are done with. A
        // column that fails throws before this.
        m_bytes->release(packet.subspan(place.at, place.end - place.at));
    }

private:
    // Shared ownership keeps the packet in place for as long as a column may still be decoded from
    // it.
    std::shared_ptr<const PacketBytes> m_bytes;
    // A copy of its own, because decode hands it to a reader by reference long after the load has
    // returned.
    std::string m_source;
    std::vector<FieldInfo> m_fields;
    std::uint32_t m_rows;
    std::vector<Place> m_places;
    std::vector<std::optional<ValueRange>> m_ranges; // found by the check at load
};

} // namespace

std::uint32_t dataTag() {
    // The CRC-32 of a fixed phrase: computed here rather than written down as a number.
    static const std::uint32_t tag = [] {
        constexpr std::string_view phrase = "Kavrin catalogue table file";
        return std::uint32_t(::crc32_z(0, reinterpret_cast<const Bytef*>(phrase.data()), phrase.size()));
    }();
    return tag;
}

namespace {

// A reader allocates room for every cell a packet declares, so the cells must be in proportion to
// the packet's bytes: at most this many per byte, beyond a small allowance.
constexpr std::uint64_t kCellsPerByte = 16;
// The flat allowance covers packets of up to 64 KiB. 1,000,000 rows of one field pass at any size,
// while 1,000,000 rows of two fields need a packet of at least 125,000 bytes.
constexpr std::uint64_t kFreeCells = std::uint64_t(1) << 20;

bool tooManyCells(std::uint64_t rows, std::uint64_t fields, std::uint64_t packetSize) {
    return rows * fields > std::max(kFreeCells, kCellsPerByte * packetSize);
}

// The memory a reader takes for the data's values, as it charges them to the packet's budget.
std::uint64_t memoryToRead(const TableData& data) {
    // These sums must follow the charges made by readNulls, readIntegers and readTextColumn. If
    // they fell short, writeTablePacket could miss that a packet is too small and return one the
    // reader refuses.
    const std::uint64_t rows = data.rowCount;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < data.fields.size(); ++i) {
        const Column& c = data.columns[i];
        if (!c.nulls.empty())
            total += rows + 7;
        switch (data.fields[i].type) {
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Bool:
            total += rows * sizeof(std::int32_t);
            break;
        case FieldType::Float:
        case FieldType::DateTime:
            total += rows * 8;
            break;
        case FieldType::Text:
        case FieldType::Memo:
            // For 1000 rows and 10 texts of 60 bytes together: 44 for offsets, 80 for ranks and
            // sorting, 60 for texts and 4000 for indices, 4184 in all.
            total += (std::uint64_t(c.dictSize()) + 1) * 4 + std::uint64_t(c.dictSize()) * 8 +
                     c.dictBytes.size() + rows * sizeof(std::uint32_t);
            break;
        }
    }
    return total;
}

// With allowEmptyWidth false, integer, date and scaled float columns take at least one byte per
// row, which raises the limits that go with the packet's size.
std::vector<std::byte> encodePacket(const TableData& data, bool allowEmptyWidth) {
    Writer w;
    w.allowEmptyWidth = allowEmptyWidth;
    w.bytes(kMagic, sizeof kMagic);
    w.value<std::uint16_t>(kTablePacketVersion);
    // The flags. The reader refuses any value but 0.
    w.value<std::uint16_t>(0);
    w.value<std::uint32_t>(std::uint32_t(data.fields.size()));
    w.value<std::uint32_t>(data.rowCount);
    for (const FieldInfo& f : data.fields) {
        w.value<std::uint8_t>(typeCode(f.type));
        w.value<std::uint8_t>(f.required ? 1 : 0);
        // Only Text has a width that counts; other types store 0.
        w.value<std::uint16_t>(std::uint16_t(f.type == FieldType::Text ? f.width : 0));
        w.value<std::uint16_t>(std::uint16_t(f.name.size()));
        w.bytes(f.name.data(), f.name.size());
    }
    for (std::size_t i = 0; i < data.fields.size(); ++i) {
        const std::size_t lengthAt = w.size();
        // Placeholder for the length, patched below. The length leaves out its own 4 bytes, hence
        // the - 4.
        w.value<std::uint32_t>(0);
        writeColumn(w, data.fields[i], data.columns[i], data.rowCount);
        w.patch32(lengthAt, std::uint32_t(w.size() - lengthAt - 4));
    }
    std::vector<std::byte> out = w.take();
    // Taken after the last length is patched, since it covers every byte before it.
    const std::uint32_t crc = crc32Of(out.data(), out.size());
    for (std::size_t i = 0; i < 4; ++i)
        out.push_back(std::byte((crc >> (8 * i)) & 0xFF));
    return out;
}

} // namespace

std::vector<std::byte> writeTablePacket(const TableData& data) {
    if (data.fields.size() != data.columns.size())
        throw Error("table data has " + std::to_string(data.fields.size()) + " fields but " +
                    std::to_string(data.columns.size()) + " columns");
    // First the compact form. 3,000,000 rows of one constant Int32 pass both limits of a tiny
    // packet; stored at a byte per row they make about 3 MB, which allows 48 million cells and 48
    // MB.
    std::vector<std::byte> out = encodePacket(data, true);
    // A huge table of constant columns would be smaller than a reader accepts: store every value.
    if (tooManyCells(data.rowCount, data.fields.size(), out.size()) ||
        memoryToRead(data) > memoryBudget(out.size()))
        out = encodePacket(data, false);
    return out;
}

// Does nothing by default; a holder that can give memory back may override it.
void PacketBytes::release(std::span<const std::byte>) const noexcept {}

namespace {

// Owns a copy of the packet, so the caller's buffer may go once it is built.
class HeapPacket final : public PacketBytes {
public:
    explicit HeapPacket(std::span<const std::byte> packet) : m_bytes(packet.begin(), packet.end()) {}
    std::span<const std::byte> packet() const override { return m_bytes; }

private:
    std::vector<std::byte> m_bytes;
};

} // namespace

std::shared_ptr<const PacketBytes> copyPacket(std::span<const std::byte> packet) {
    return std::make_shared<const HeapPacket>(packet);
}

TableData readTablePacket(std::span<const std::byte> packet, const std::string& source) {
    // The copy is needed because columns are decoded after this call returns, when the caller's
    // bytes may be gone.
    return readTablePacket(copyPacket(packet), source);
}

// Checks run from the general to the particular, so the message names the real trouble: signature,
// version, checksum, then contents. What is returned has passed them all, though its columns are
// not decoded yet.
TableData readTablePacket(std::shared_ptr<const PacketBytes> bytes, const std::string& source) {
    const std::span<const std::byte> packet = bytes->packet();
    Reader r(packet, source);
    if (packet.size() < sizeof kMagic)
        r.fail("not a table file (too short)");
    // Safe to compare only because the size was tested just above.
    if (std::memcmp(packet.data(), kMagic, sizeof kMagic) != 0)
        r.fail("not a table file (no table packet signature)");
    if (packet.size() < kHeaderSize + kCrcSize)
        r.fail("truncated: the header is incomplete");
    // Leaves the CRC outside the reader's range, which is why it is read directly from the packet
    // further down.
    r.setEnd(packet.size() - kCrcSize);
    r.take(sizeof kMagic, "signature");
    const auto version = r.value<std::uint16_t>("version");
    // Tested before the checksum, so a packet of another version is reported as that and not as
    // damaged.
    if (version != kTablePacketVersion)
        r.fail("unsupported table format version " + std::to_string(version) +
               " (this program reads version " + std::to_string(kTablePacketVersion) + ")");
    const std::byte* crcBytes = packet.data() + packet.size() - kCrcSize;
    std::uint32_t stored = 0;
    for (std::size_t i = 0; i < 4; ++i)
        stored |= std::uint32_t(std::to_integer<unsigned>(crcBytes[i])) << (8 * i);
    if (crc32Of(packet.data(), packet.size() - kCrcSize) != stored)
        r.fail("checksum mismatch: the file is damaged or truncated");
    const auto flags = r.value<std::uint16_t>("flags");
    if (flags != 0)
        r.fail("unknown format flags " + std::to_string(flags));
    const auto fieldCount = r.value<std::uint32_t>("field count");
    const auto rowCount = r.value<std::uint32_t>("row count");
    if (fieldCount == 0 || fieldCount > kMaxFields)
        r.fail("bad field count " + std::to_string(fieldCount));
    // Comes before any column is read, as row and field counts set the work and memory of all that
    // follows.
    if (tooManyCells(rowCount, fieldCount, packet.size()))
        r.fail(std::to_string(rowCount) + " rows of " + std::to_string(fieldCount) +
               " fields are more than a packet of " + std::to_string(packet.size()) + " bytes holds");
    TableData data;
    data.rowCount = rowCount;
    data.fields.resize(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        FieldInfo& f = data.fields[i];
        const auto code = r.value<std::uint8_t>("field type");
        if (!fieldTypeOf(code, f.type))
            r.fail("field " + std::to_string(i + 1) + " has unknown type code " + std::to_string(code));
        const auto fieldFlags = r.value<std::uint8_t>("field flags");
        if (fieldFlags > 1)
            r.fail("field " + std::to_string(i + 1) + " has unknown flags " + std::to_string(fieldFlags));
        f.required = fieldFlags == 1;
        f.width = r.value<std::uint16_t>("field width");
        if (f.type == FieldType::Text && f.width == 0)
            r.fail("text field " + std::to_string(i + 1) + " has width 0");
        const auto nameLength = r.value<std::uint16_t>("field name length");
        if (nameLength == 0 || nameLength > kMaxNameLength)
            r.fail("field " + std::to_string(i + 1) + " has a name of bad length " +
                   std::to_string(nameLength));
        const auto name = r.take(nameLength, "field name");
        f.name.assign(reinterpret_cast<const char*>(name.data()), name.size());
        if (!isValidFieldName(f.name))
            r.fail("field " + std::to_string(i + 1) + " has a name that is not a valid field name");
        // Compares with the fields before it, ignoring case, so two names that differ only in case
        // are refused.
        for (std::uint32_t j = 0; j < i; ++j) {
            if (equalsIgnoreCase(data.fields[j].name, f.name))
                r.fail("field name '" + f.name + "' appears twice");
        }
    }
    // Every column is checked now, but decoded only when something first reads it.
    std::vector<PacketColumns::Place> places(fieldCount);
    // An entry stays empty for a column without integer bounds.
    std::vector<std::optional<ValueRange>> ranges(fieldCount);
    const std::size_t packetEnd = r.end();
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        const auto length = r.value<std::uint32_t>("column length");
        // Tested before the end of the column is worked out, so that end never lies past the
        // packet's.
        r.need(length, "column data");
        places[i] = {r.at(), r.at() + length};
        // A null column means check only. All columns share this reader, so the memory budget
        // holds for their sum.
        readColumnTo(r, data.fields[i], nullptr, rowCount, places[i].end, &ranges[i]);
    }
    if (r.at() != packetEnd)
        r.fail(std::to_string(packetEnd - r.at()) + " unexpected bytes after the last column");
    // The source takes its own copy of the fields and shares the bytes, so decoding does not
    // depend on data.fields staying as it is.
    data.columns = ColumnList(
        fieldCount, std::make_shared<const PacketColumns>(std::move(bytes), source, data.fields, rowCount,
                                                          std::move(places), std::move(ranges)));
    return data;
}

std::vector<std::byte> readFileBytes(const std::filesystem::path& path) {
    const std::string name = pathText(path);
    // Only regular files: opening a FIFO waits for a writer, and a device may never end.
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(path, statusError);
    // If the status cannot be had, it is left to the opening below to fail with its own reason.
    if (!statusError && !std::filesystem::is_regular_file(status))
        throw TableFileError(name, "not a regular file");
    const auto tooLarge = [&] {
        return TableFileError(name, "larger than the " + std::to_string(kMaxTableFileSize >> 20) +
                                        " MB a table file may have");
    };
#ifdef _WIN32
    std::FILE* file = ::_wfopen(path.c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (!file)
        throw TableFileError(name, std::string("cannot open: ") + std::strerror(errno));
    std::vector<std::byte> bytes;
    std::error_code ec;
    // A size that cannot be had is no error: the loop below then reads the whole file.
    const auto size = std::filesystem::file_size(path, ec);
    // Refuses a large file before memory is set aside for it.
    if (!ec && size > kMaxTableFileSize) {
        std::fclose(file);
        throw tooLarge();
    }
    if (!ec) {
        // Straight into place; a file that changes size meanwhile is read to its end below.
        bytes.resize(std::size_t(size));
        // The inner call reads into the full size, then the outer one cuts the buffer down to the
        // bytes that arrived.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    std::byte buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        bytes.insert(bytes.end(), buffer, buffer + got);
        // Tested again here, since the file may have grown after its size was taken or have had no
        // known size.
        if (bytes.size() > kMaxTableFileSize) {
            std::fclose(file);
            throw tooLarge();
        }
        // A short read means the end or an error; ferror below tells which.
        if (got < sizeof buffer)
            break;
    }
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int error = errno;
    std::fclose(file);
    if (failed)
        throw TableFileError(name, std::string("cannot read: ") + std::strerror(error));
    return bytes;
}

// The tag goes before the packet and is not part of its checksum. readTablePacket expects the
// signature at the first byte, so a tagged file must be given to it without its first 4 bytes.
std::vector<std::byte> encodeTableFile(const TableData& data, bool withTag) {
    std::vector<std::byte> packet = writeTablePacket(data);
    if (!withTag)
        return packet;
    std::vector<std::byte> bytes;
    bytes.reserve(packet.size() + 4);
    const std::uint32_t tag = dataTag();
    for (std::size_t i = 0; i < 4; ++i)
        bytes.push_back(std::byte((tag >> (8 * i)) & 0xFF));
    bytes.insert(bytes.end(), packet.begin(), packet.end());
    return bytes;
}

// Writes a neighbouring temporary file and renames it over the target, so a failed write leaves
// the old file in place. Being in the same directory, the two are normally on one file system,
// which a rename needs.
void writeFileBytes(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    std::random_device random;
    std::filesystem::path temporary = path;
    // The random suffix makes it unlikely that two writers of the same path share a temporary
    // file.
    temporary += ".tmp" + std::to_string(random() % 1000000);
    const std::string name = pathText(path);
#ifdef _WIN32
    std::FILE* file = ::_wfopen(temporary.c_str(), L"wb");
#else
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
#endif
    if (!file)
        throw TableFileError(name, std::string("cannot create: ") + std::strerror(errno));
    // An empty span may have a null pointer, so nothing is passed to fwrite then.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int error = errno;
    // fclose stands first so that the file is closed even after a failed write. Its result counts,
    // because buffered bytes may reach the disk only now.
    ok = (std::fclose(file) == 0) && ok;
    std::error_code ec;
    if (ok)
        std::filesystem::rename(temporary, path, ec);
    if (!ok || ec) {
        // Built before the removal, which reuses ec and would overwrite the reason of a failed
        // rename. EIO stands in when errno gave nothing.
        const std::string reason = ec ? ec.message() : std::strerror(error ? error : EIO);
        std::filesystem::remove(temporary, ec);
        throw TableFileError(name, "cannot write: " + reason);
    }
}

void writeTableFile(const std::filesystem::path& path, const TableData& data, bool withTag) {
    // The table is encoded in full before a file is touched, so an error in encoding leaves the
    // disk as it was.
    writeFileBytes(path, encodeTableFile(data, withTag));
}

} // namespace kavrin::data
