// Table packets: any bytes either load or fail with TableFileError, never read out of bounds; a
// packet that loads writes back to a packet that loads to the same rows, and sorts on every field.
#include "kavrin/data/csvtable.h"
#include "kavrin/data/error.h"
#include "kavrin/data/table.h"
#include "kavrin/data/tablefile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <zlib.h>

using namespace kavrin::data;

namespace {

void check(std::span<const std::byte> packet) {
    TableData data;
    try {
        data = readTablePacket(packet, "fuzz");
    } catch (const TableFileError&) {
        return;
    }
    const std::string csv = writeCsvTable(data);
    const std::vector<std::byte> again = writeTablePacket(data);
    const TableData reread = readTablePacket(again, "rewritten");
    if (writeCsvTable(reread) != csv)
        std::abort();
    Table table;
    table.loadFromData(std::make_shared<const TableData>(std::move(data)));
    for (int i = 0; i < table.fieldCount(); ++i) {
        table.setSortFields(table.fieldInfo(i).name);
        for (table.first(); !table.eof(); table.next())
            (void)table.field(i).asText();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::span<const std::byte> input(reinterpret_cast<const std::byte*>(bytes), size);
    check(input);
    // The input without its last four bytes, closed by the checksum it needs: random changes then
    // reach the checks behind the checksum too.
    if (size >= 4) {
        std::vector<std::byte> sealed(input.begin(), input.end() - 4);
        const auto crc =
            std::uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(sealed.data()), sealed.size()));
        for (int i = 0; i < 4; ++i)
            sealed.push_back(std::byte((crc >> (8 * i)) & 0xFF));
        check(sealed);
    }
    return 0;
}
