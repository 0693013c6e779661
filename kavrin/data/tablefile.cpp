#include "tablefile.h"

#include "collation.h"
#include "datetime.h"
#include "error.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <zlib.h>

namespace kavrin::data {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'T', 'B'};
constexpr std::size_t kHeaderSize = 16; // magic, version, flags, field count, row count
constexpr std::size_t kCrcSize = 4;
constexpr std::uint32_t kMaxFields = 4096;
constexpr std::uint32_t kMaxNameLength = 1024;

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
    return 0;
}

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
    return dictSize <= 0x100 ? 1 : (dictSize <= 0x10000 ? 2 : 4);
}

std::uint32_t crc32Of(const std::byte* data, std::size_t size) {
    return std::uint32_t(::crc32_z(0, reinterpret_cast<const Bytef*>(data), size));
}

class Writer {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::byte*>(data);
        m_out.insert(m_out.end(), p, p + size);
    }
    template <typename T> void value(T v) {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        U u = U(v);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            m_out.push_back(std::byte(u & 0xFF));
            u = U(u >> 8);
        }
    }
    // An array of little-endian numbers of width sizeof(Stored), taken from values of type T.
    template <typename Stored, typename T> void array(const std::vector<T>& values) {
        const std::size_t at = m_out.size();
        m_out.resize(at + values.size() * sizeof(Stored));
        std::byte* out = m_out.data() + at;
        for (const T& v : values) {
            const Stored s = Stored(v);
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(out, &s, sizeof s);
                out += sizeof s;
            } else {
                using U = std::make_unsigned_t<
                    std::conditional_t<std::is_floating_point_v<Stored>, std::int64_t, Stored>>;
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
    void patch32(std::size_t at, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i)
            m_out[at + i] = std::byte((v >> (8 * i)) & 0xFF);
    }
    std::vector<std::byte> take() { return std::move(m_out); }

private:
    std::vector<std::byte> m_out;
};

class Reader {
public:
    Reader(std::span<const std::byte> bytes, const std::string& source) : m_bytes(bytes), m_source(source) {}

    [[noreturn]] void fail(const std::string& reason) const { throw TableFileError(m_source, reason); }

    void need(std::size_t size, const char* what) const {
        if (size > m_end - m_at)
            fail(std::string("truncated: ") + what + " needs " + std::to_string(size) + " bytes at offset " +
                 std::to_string(m_at) + ", " + std::to_string(m_end - m_at) + " remain");
    }
    template <typename T> T value(const char* what) {
        need(sizeof(T), what);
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
    // Reads count little-endian numbers of width sizeof(Stored) into values of type T.
    template <typename Stored, typename T>
    void array(std::vector<T>& values, std::size_t count, const char* what) {
        if (count > (m_end - m_at) / sizeof(Stored))
            need(count * sizeof(Stored), what); // fails, naming the shortfall
        const std::byte* in = m_bytes.data() + m_at;
        values.resize(count);
        if constexpr (std::endian::native == std::endian::little && sizeof(Stored) == sizeof(T)) {
            if (count != 0)
                std::memcpy(values.data(), in, count * sizeof(T));
        } else {
            for (std::size_t k = 0; k < count; ++k) {
                Stored s;
                if constexpr (std::endian::native == std::endian::little) {
                    std::memcpy(&s, in + k * sizeof(Stored), sizeof s);
                } else {
                    using U = std::make_unsigned_t<
                        std::conditional_t<std::is_floating_point_v<Stored>, std::int64_t, Stored>>;
                    U u = 0;
                    for (std::size_t i = 0; i < sizeof(Stored); ++i)
                        u = U(u | (U(std::to_integer<unsigned>(in[k * sizeof(Stored) + i])) << (8 * i)));
                    if constexpr (std::is_floating_point_v<Stored>)
                        s = std::bit_cast<Stored>(u);
                    else
                        s = Stored(u);
                }
                values[k] = T(s);
            }
        }
        m_at += count * sizeof(Stored);
    }
    std::size_t at() const { return m_at; }
    void setEnd(std::size_t end) { m_end = end; }
    std::size_t end() const { return m_end; }

private:
    std::span<const std::byte> m_bytes;
    const std::string& m_source;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
};

void writeColumn(Writer& w, const FieldInfo& field, const Column& c, std::uint32_t rows) {
    w.value<std::uint8_t>(c.nulls.empty() ? 0 : 1);
    if (!c.nulls.empty()) {
        std::vector<std::uint8_t> bitmap((rows + 7) / 8, 0);
        for (std::uint32_t r = 0; r < rows; ++r) {
            if (c.nulls[r])
                bitmap[r / 8] = std::uint8_t(bitmap[r / 8] | (1u << (r % 8)));
        }
        w.bytes(bitmap.data(), bitmap.size());
    }
    switch (field.type) {
    case FieldType::Int16:
        w.array<std::int16_t>(c.ints);
        break;
    case FieldType::Int32:
        w.array<std::int32_t>(c.ints);
        break;
    case FieldType::Bool:
        w.array<std::uint8_t>(c.ints);
        break;
    case FieldType::Float:
        w.array<double>(c.floats);
        break;
    case FieldType::DateTime:
        w.array<std::int64_t>(c.times);
        break;
    case FieldType::Text:
    case FieldType::Memo: {
        const std::uint32_t dictSize = c.dictSize();
        w.value<std::uint32_t>(dictSize);
        w.value<std::uint32_t>(std::uint32_t(c.dictBytes.size()));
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

void readNulls(Reader& r, Column& c, std::uint32_t rows, const std::string& field) {
    const auto flag = r.value<std::uint8_t>("null flag");
    if (flag > 1)
        r.fail("field '" + field + "': bad null flag " + std::to_string(flag));
    if (flag == 0)
        return;
    const auto bitmap = r.take((std::size_t(rows) + 7) / 8, "null bitmap");
    c.nulls.assign(rows, 0);
    bool any = false;
    for (std::uint32_t row = 0; row < rows; ++row) {
        const auto bit = std::uint8_t((std::to_integer<unsigned>(bitmap[row / 8]) >> (row % 8)) & 1u);
        c.nulls[row] = bit;
        any = any || bit;
    }
    if (!any)
        c.nulls.clear();
}

void readTextColumn(Reader& r, Column& c, std::uint32_t rows, const std::string& field) {
    const auto dictSize = r.value<std::uint32_t>("dictionary size");
    const auto dictBytes = r.value<std::uint32_t>("dictionary length");
    if (dictSize > r.end() - r.at())
        r.fail("field '" + field + "': dictionary of " + std::to_string(dictSize) +
               " texts exceeds the packet");
    r.array<std::uint32_t>(c.dictOffsets, std::size_t(dictSize) + 1, "dictionary offsets");
    if (c.dictOffsets.front() != 0 || c.dictOffsets.back() != dictBytes)
        r.fail("field '" + field + "': dictionary offsets do not span the dictionary");
    for (std::uint32_t i = 0; i < dictSize; ++i) {
        if (c.dictOffsets[i] > c.dictOffsets[i + 1])
            r.fail("field '" + field + "': dictionary offsets out of order at text " + std::to_string(i));
    }
    const auto text = r.take(dictBytes, "dictionary texts");
    c.dictBytes.assign(reinterpret_cast<const char*>(text.data()), text.size());
    if (dictSize == 0)
        c.dictOffsets.assign(1, 0);
    switch (idWidth(dictSize)) {
    case 1:
        r.array<std::uint8_t>(c.ids, rows, "text indices");
        break;
    case 2:
        r.array<std::uint16_t>(c.ids, rows, "text indices");
        break;
    default:
        r.array<std::uint32_t>(c.ids, rows, "text indices");
        break;
    }
    for (std::uint32_t row = 0; row < rows; ++row) {
        if (c.isNull(row)) {
            c.ids[row] = 0;
        } else if (c.ids[row] >= dictSize) {
            r.fail("field '" + field + "': row " + std::to_string(row + 1) + " refers to text " +
                   std::to_string(c.ids[row]) + " of a dictionary of " + std::to_string(dictSize));
        }
    }
    bool ordered = true;
    for (std::uint32_t i = 0; i < dictSize; ++i) {
        if (!isValidUtf8(c.dictEntry(i)))
            r.fail("field '" + field + "': text " + std::to_string(i) + " is not valid UTF-8");
        if (i > 0 && ordered && collate(c.dictEntry(i - 1), c.dictEntry(i)) >= 0)
            ordered = false;
    }
    if (!ordered) {
        // Another writer's order: rank the texts here; equal texts share a rank.
        std::vector<std::uint32_t> byOrder(dictSize);
        std::iota(byOrder.begin(), byOrder.end(), 0u);
        std::stable_sort(byOrder.begin(), byOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
            return collate(c.dictEntry(a), c.dictEntry(b)) < 0;
        });
        c.dictRank.assign(dictSize, 0);
        std::uint32_t rank = 0;
        for (std::uint32_t k = 0; k < dictSize; ++k) {
            if (k > 0 && c.dictEntry(byOrder[k - 1]) != c.dictEntry(byOrder[k]))
                rank = k;
            c.dictRank[byOrder[k]] = rank;
        }
    }
}

void readColumn(Reader& r, const FieldInfo& field, Column& c, std::uint32_t rows) {
    readNulls(r, c, rows, field.name);
    switch (field.type) {
    case FieldType::Int16:
        r.array<std::int16_t>(c.ints, rows, "int16 values");
        break;
    case FieldType::Int32:
        r.array<std::int32_t>(c.ints, rows, "int32 values");
        break;
    case FieldType::Bool:
        r.array<std::uint8_t>(c.ints, rows, "bool values");
        for (std::uint32_t row = 0; row < rows; ++row) {
            if (c.ints[row] > 1)
                r.fail("field '" + field.name + "': row " + std::to_string(row + 1) +
                       " holds a bool other than 0 or 1");
        }
        break;
    case FieldType::Float:
        r.array<double>(c.floats, rows, "float values");
        for (std::uint32_t row = 0; row < rows; ++row) {
            if (!std::isfinite(c.floats[row]))
                r.fail("field '" + field.name + "': row " + std::to_string(row + 1) +
                       " holds a float that is not finite");
            if (c.isNull(row))
                c.floats[row] = 0;
        }
        break;
    case FieldType::DateTime:
        r.array<std::int64_t>(c.times, rows, "date values");
        for (std::uint32_t row = 0; row < rows; ++row) {
            if (c.isNull(row))
                c.times[row] = 0;
            else if (!isValidEpochSeconds(c.times[row]))
                r.fail("field '" + field.name + "': row " + std::to_string(row + 1) +
                       " holds a date outside the years 1 to 9999");
        }
        break;
    case FieldType::Text:
    case FieldType::Memo:
        readTextColumn(r, c, rows, field.name);
        break;
    }
    if (field.required && !c.nulls.empty())
        r.fail("field '" + field.name + "' is required but has blank rows");
}

} // namespace

std::uint32_t dataTag() {
    // The CRC-32 of a fixed phrase: computed here rather than written down as a number.
    static const std::uint32_t tag = [] {
        constexpr std::string_view phrase = "Kavrin catalogue table file";
        return std::uint32_t(::crc32_z(0, reinterpret_cast<const Bytef*>(phrase.data()), phrase.size()));
    }();
    return tag;
}

std::vector<std::byte> writeTablePacket(const TableData& data) {
    if (data.fields.size() != data.columns.size())
        throw Error("table data has " + std::to_string(data.fields.size()) + " fields but " +
                    std::to_string(data.columns.size()) + " columns");
    Writer w;
    w.bytes(kMagic, sizeof kMagic);
    w.value<std::uint16_t>(kTablePacketVersion);
    w.value<std::uint16_t>(0);
    w.value<std::uint32_t>(std::uint32_t(data.fields.size()));
    w.value<std::uint32_t>(data.rowCount);
    for (const FieldInfo& f : data.fields) {
        w.value<std::uint8_t>(typeCode(f.type));
        w.value<std::uint8_t>(f.required ? 1 : 0);
        w.value<std::uint16_t>(std::uint16_t(f.type == FieldType::Text ? f.width : 0));
        w.value<std::uint16_t>(std::uint16_t(f.name.size()));
        w.bytes(f.name.data(), f.name.size());
    }
    for (std::size_t i = 0; i < data.fields.size(); ++i) {
        const std::size_t lengthAt = w.size();
        w.value<std::uint32_t>(0);
        writeColumn(w, data.fields[i], data.columns[i], data.rowCount);
        w.patch32(lengthAt, std::uint32_t(w.size() - lengthAt - 4));
    }
    std::vector<std::byte> out = w.take();
    const std::uint32_t crc = crc32Of(out.data(), out.size());
    for (std::size_t i = 0; i < 4; ++i)
        out.push_back(std::byte((crc >> (8 * i)) & 0xFF));
    return out;
}

TableData readTablePacket(std::span<const std::byte> packet, const std::string& source) {
    Reader r(packet, source);
    if (packet.size() < sizeof kMagic)
        r.fail("not a table file (too short)");
    if (std::memcmp(packet.data(), kMagic, sizeof kMagic) != 0)
        r.fail("not a table file (no table packet signature)");
    if (packet.size() < kHeaderSize + kCrcSize)
        r.fail("truncated: the header is incomplete");
    r.setEnd(packet.size() - kCrcSize);
    r.take(sizeof kMagic, "signature");
    const auto version = r.value<std::uint16_t>("version");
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
        if (!isValidUtf8(f.name))
            r.fail("field " + std::to_string(i + 1) + " has a name that is not valid UTF-8");
        for (std::uint32_t j = 0; j < i; ++j) {
            if (equalsIgnoreCase(data.fields[j].name, f.name))
                r.fail("field name '" + f.name + "' appears twice");
        }
    }
    data.columns.resize(fieldCount);
    const std::size_t packetEnd = r.end();
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        const auto length = r.value<std::uint32_t>("column length");
        r.need(length, "column data");
        const std::size_t columnEnd = r.at() + length;
        r.setEnd(columnEnd);
        readColumn(r, data.fields[i], data.columns[i], rowCount);
        if (r.at() != columnEnd)
            r.fail("field '" + data.fields[i].name + "': column data has " +
                   std::to_string(columnEnd - r.at()) + " bytes more than its values");
        r.setEnd(packetEnd);
    }
    if (r.at() != packetEnd)
        r.fail(std::to_string(packetEnd - r.at()) + " unexpected bytes after the last column");
    return data;
}

std::vector<std::byte> readFileBytes(const std::filesystem::path& path) {
    const std::string name = path.string();
#ifdef _WIN32
    std::FILE* file = ::_wfopen(path.c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (!file)
        throw TableFileError(name, std::string("cannot open: ") + std::strerror(errno));
    std::vector<std::byte> bytes;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec)
        bytes.reserve(std::size_t(size));
    std::byte buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (got < sizeof buffer)
            break;
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
        throw TableFileError(name, std::string("cannot read: ") + std::strerror(error));
    return bytes;
}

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

void writeFileBytes(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    std::random_device random;
    std::filesystem::path temporary = path;
    temporary += ".tmp" + std::to_string(random() % 1000000);
    const std::string name = path.string();
#ifdef _WIN32
    std::FILE* file = ::_wfopen(temporary.c_str(), L"wb");
#else
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
#endif
    if (!file)
        throw TableFileError(name, std::string("cannot create: ") + std::strerror(errno));
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int error = errno;
    ok = (std::fclose(file) == 0) && ok;
    std::error_code ec;
    if (ok)
        std::filesystem::rename(temporary, path, ec);
    if (!ok || ec) {
        const std::string reason = ec ? ec.message() : std::strerror(error ? error : EIO);
        std::filesystem::remove(temporary, ec);
        throw TableFileError(name, "cannot write: " + reason);
    }
}

void writeTableFile(const std::filesystem::path& path, const TableData& data, bool withTag) {
    writeFileBytes(path, encodeTableFile(data, withTag));
}

} // namespace kavrin::data
