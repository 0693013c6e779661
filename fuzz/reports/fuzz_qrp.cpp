// Saved reports: any bytes either read or are refused with a reason, never read out of bounds; a
// file that reads writes back to the same bytes.
#include "kavrin/reports/qrpformat.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <zlib.h>

using namespace kavrin::reports;

namespace {

void check(const QByteArray& bytes) {
    QString error;
    const std::optional<DisplayList> list = readQrp(bytes, &error);
    if (!list) {
        if (error.isEmpty())
            std::abort();
        return;
    }
    const QByteArray again = writeQrp(*list);
    const std::optional<DisplayList> reread = readQrp(again);
    if (!reread || writeQrp(*reread) != again)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    check(input);
    // The input closed by the checksum it needs: random changes then reach the checks behind it.
    if (size >= 4) {
        QByteArray sealed = input.left(input.size() - 4);
        const auto crc = std::uint32_t(
            crc32_z(0, reinterpret_cast<const Bytef*>(sealed.constData()), std::size_t(sealed.size())));
        for (int i = 0; i < 4; ++i)
            sealed.append(char((crc >> (8 * i)) & 0xFF));
        check(sealed);
    }
    return 0;
}
