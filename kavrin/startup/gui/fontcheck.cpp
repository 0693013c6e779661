#include "fontcheck.h"

#include "common/gui/fontregistry.h"
#include "kavrin/assets/assets.h"

#include <QDir>
#include <QFile>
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

bool FontCheck::run(const QString& programFolder) {
    if (fonts::isFamilyInstalled(kFamily))
        return false;
    const QDir folder(programFolder);
    for (const FontFile& font : kFontFiles) {
        QFile file(folder.filePath(QLatin1String(font.file)));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(assets::exeFileResource(QLatin1String(font.resource)));
    }
    QString family;
    for (const FontFile& font : kFontFiles) {
        const QStringList families = fonts::registerTemporaryFont(folder.filePath(QLatin1String(font.file)));
        if (!families.isEmpty() && family.isEmpty())
            family = families.first();
    }
    if (!family.isEmpty())
        fonts::substituteFamily(kFamily, family);
    return true;
}

} // namespace kavrin
