#pragma once

#include "tabledata.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The table file format (docs/table-format.md): an optional 4-byte data tag, then a versioned,
// little-endian, self-describing data packet closed by a CRC-32.
namespace kavrin::data {

inline constexpr std::uint16_t kTablePacketVersion = 1;

// The data tag that opens every table file of a catalogue archive, as a 32-bit integer (stored
// little-endian). Derived at run time; the same in every build.
std::uint32_t dataTag();

// Bytes that hold a data packet for as long as rows read from it live: each column is decoded from
// them the first time it is read, so they must not change meanwhile.
class PacketBytes {
public:
    virtual ~PacketBytes() = default;
    virtual std::span<const std::byte> packet() const = 0;
    // The part is not needed for now: a file mapping lets the system take its pages back, which
    // come back from the file when they are read again.
    virtual void release(std::span<const std::byte> part) const noexcept;
};

// A private copy of the packet.
std::shared_ptr<const PacketBytes> copyPacket(std::span<const std::byte> packet);

// Reads a data packet (no tag). Checks the checksum and every length, offset, index and value, and
// throws TableFileError naming source and reason; never reads outside the bytes. The columns are
// not decoded yet: the rows keep `bytes` and decode each column on first use.
TableData readTablePacket(std::shared_ptr<const PacketBytes> bytes, const std::string& source);
// The same on a copy of the packet, which the caller may then drop.
TableData readTablePacket(std::span<const std::byte> packet, const std::string& source);

// Writes a data packet (no tag).
std::vector<std::byte> writeTablePacket(const TableData& data);

// The bytes of a table file: the data tag (when asked) and the packet.
std::vector<std::byte> encodeTableFile(const TableData& data, bool withTag = true);

// The largest file readFileBytes reads; the largest table file of a catalogue is a few megabytes.
inline constexpr std::uintmax_t kMaxTableFileSize = std::uintmax_t(256) << 20;

// Reads a whole regular file of at most kMaxTableFileSize bytes; throws TableFileError naming the
// file when it cannot be read, is not a regular file (a FIFO, a device) or is larger.
std::vector<std::byte> readFileBytes(const std::filesystem::path& path);

// Writes bytes to a file through a temporary file beside it and a rename, so a failed write
// leaves no half-written file. Throws TableFileError naming the file.
void writeFileBytes(const std::filesystem::path& path, std::span<const std::byte> bytes);

// Writes a table file (with the data tag when asked), as writeFileBytes does.
void writeTableFile(const std::filesystem::path& path, const TableData& data, bool withTag = true);

} // namespace kavrin::data
