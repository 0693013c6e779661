#include "loadtable.h"

#include "mappedfile.h"
#include "pathtext.h"
#include "table.h"
#include "tablefile.h"

namespace kavrin::data {

namespace {

std::uint32_t leadingWord(std::span<const std::byte> bytes) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
        word |= std::uint32_t(std::to_integer<unsigned>(bytes[i])) << (8 * i);
    return word;
}

// A file that opens with the data tag carries the packet after it; otherwise the whole file is a
// bare packet (a file shorter than the tag fails as one).
std::span<const std::byte> packetOf(std::span<const std::byte> file) {
    return file.size() >= 4 && leadingWord(file) == dataTag() ? file.subspan(4) : file;
}

#ifndef _WIN32
class MappedPacket final : public PacketBytes {
public:
    explicit MappedPacket(const std::filesystem::path& path) : m_file(path, kMaxTableFileSize) {}
    std::span<const std::byte> packet() const override { return packetOf(m_file.bytes()); }
    void release(std::span<const std::byte> part) const noexcept override { m_file.release(part); }
    void releaseAll() const noexcept { m_file.release(m_file.bytes()); }

private:
    MappedFile m_file;
};
#endif

} // namespace

std::shared_ptr<const TableData> readTableFile(const std::filesystem::path& path) {
    const std::string name = pathText(path);
#ifdef _WIN32
    // A mapped file cannot be replaced by a rename, which the updater does while the catalogue
    // runs: the rows keep a copy of the packet and the file is closed at once.
    std::shared_ptr<const PacketBytes> bytes;
    {
        const MappedFile file(path, kMaxTableFileSize);
        bytes = copyPacket(packetOf(file.bytes()));
    }
    return std::make_shared<const TableData>(readTablePacket(std::move(bytes), name));
#else
    // The rows keep the mapping and decode their columns from it; the files are only ever
    // replaced by rename, which leaves a mapped one intact. Once checked, the pages go back to
    // the system until a column is decoded.
    const auto file = std::make_shared<const MappedPacket>(path);
    TableData data = readTablePacket(file, name);
    file->releaseAll();
    return std::make_shared<const TableData>(std::move(data));
#endif
}

void LoadTable(Table& table, const std::filesystem::path& path) {
    table.loadFromFile(path);
}

} // namespace kavrin::data
