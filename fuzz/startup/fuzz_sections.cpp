// Hostile program images: the section reader yields the data between the first start marker and
// the first end marker of a name, or nothing, and never reads outside the image; a section
// appended behind an image that holds no marker of its name is read back whole.
#include "kavrin/startup/exemod.h"

#include <cstdint>
#include <cstdlib>

using kavrin::ExeMod;

namespace {

void check(const QByteArray& image, const QString& name) {
    bool found = false;
    const QByteArray data = ExeMod::findSection(image, name, &found);
    if (!found && !data.isEmpty())
        std::abort();
    if (data.size() > image.size())
        std::abort();
    if (!data.isEmpty()) {
        const qsizetype at = image.indexOf(ExeMod::startMarker(name)) + ExeMod::startMarker(name).size();
        if (image.mid(at, data.size()) != data)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const QByteArray image = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size));
    for (const char* name : {"KAVRIN_M1", "ATUAL_I1", "KAVRIN_CDS1", "ATUAL_INF1", "kavrin_m1", ""})
        check(image, QString::fromLatin1(name));
    // A name taken from the input itself: any bytes, any length.
    if (size > 0) {
        const qsizetype length = bytes[0] % 24;
        check(image, QString::fromLatin1(image.mid(1, length)));
    }

    const QString name = QStringLiteral("FUZZ_SECTION");
    const QByteArray payload = QByteArrayLiteral("payload \xB6 EO!# SO!#");
    const QByteArray appended = image + ExeMod::startMarker(name) + payload + ExeMod::endMarker(name);
    bool found = false;
    const QByteArray data = ExeMod::findSection(appended, name, &found);
    if (!found)
        std::abort();
    if (!image.contains(ExeMod::startMarker(name)) && !image.contains(ExeMod::endMarker(name)) &&
        data != payload)
        std::abort();
    return 0;
}
