// Update information files of any bytes: the reader yields three lines or nothing, never a line
// with a line break in it, and whatever it yields are the file's first three lines.
#include "common/updateinformation.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size));
    const QStringList lines = kavrin::updateInformationLines(text);
    for (const QString& line : lines) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            std::abort();
    }
    const std::optional<kavrin::UpdateInformation> information = kavrin::parseUpdateInformation(text);
    if (information.has_value() != (lines.size() >= 3))
        std::abort();
    if (information && (information->programStamp != lines.at(0) || information->dataStamp != lines.at(1) ||
                        information->versionLabel != lines.at(2)))
        std::abort();
    return 0;
}
