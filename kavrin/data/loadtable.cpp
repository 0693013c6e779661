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

} // namespace

std::shared_ptr<const TableData> readTableFile(const std::filesystem::path& path) {
    // Mapped, not copied: the packet is decoded where the system keeps the file.
    const MappedFile file(path, kMaxTableFileSize);
    std::span<const std::byte> packet = file.bytes();
    // A file that opens with the data tag carries the packet after it; otherwise the whole file is
    // a bare packet (a file shorter than the tag fails as one).
    if (packet.size() >= 4 && leadingWord(packet) == dataTag())
        packet = packet.subspan(4);
    return std::make_shared<const TableData>(readTablePacket(packet, pathText(path)));
}

void LoadTable(Table& table, const std::filesystem::path& path) {
    table.loadFromFile(path);
}

} // namespace kavrin::data
