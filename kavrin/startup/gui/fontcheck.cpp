#include "fontcheck.h"

#include "common/gui/fontregistry.h"
#include "common/pathjoin.h"
#include "common/safefile.h"
#include "kavrin/assets/assets.h"
#include "kavrin/startup/resourcefiles.h"

#include <array>

namespace kavrin {

const QString FontCheck::kFamily = QStringLiteral("Trebuchet MS");

namespace {
struct FontFile {
    const char* resource;
    const char* file;
};
// Regular, Bold, Bold Italic, Italic: the order of writing and of registering.
constexpr std::array<FontFile, 4> kFontFiles{{{"UP_TRE", "trebuc.ttf"},
                                              {"UP_TREB", "trebucbd.ttf"},
                                              {"UP_TREI", "trebucbi.ttf"},
                                              {"UP_TREZ", "trebucit.ttf"}}};
} // namespace

bool FontCheck::run(const QString& programFolder, const QString& programFile) {
    if (fonts::isFamilyInstalled(kFamily))
        return false;
    // Renamed into place once complete: a full disk leaves no truncated font, and a FIFO under a
    // font's name is replaced instead of opened (which would wait for a reader). Fonts left by an
    // earlier start are kept, and compared with the program's only when they or it changed.
    ResourceFiles files(programFolder, programFile);
    for (const FontFile& font : kFontFiles)
        files.write(
            joinPath(programFolder, QLatin1String(font.file)),
            [&font] { return assets::exeFileResource(QLatin1String(font.resource)); }, false);
    // The fonts are written in every mode, packing included: the record is kept only where the
    // catalogue itself runs and made one.
    files.save(false);
    QString family;
    for (const FontFile& font : kFontFiles) {
        const QStringList families =
            fonts::registerTemporaryFont(joinPath(programFolder, QLatin1String(font.file)));
        if (!families.isEmpty() && family.isEmpty())
            family = families.first();
    }
    if (!family.isEmpty()) {
        fonts::substituteFamily(kFamily, family);
        // Registered once: the pictures need no second copy from the program's resources.
        assets::markFontsRegistered();
    }
    return true;
}

} // namespace kavrin
