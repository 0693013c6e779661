#include "fontcheck.h"

#include "common/gui/fontregistry.h"
#include "common/pathjoin.h"
#include "common/safefile.h"
#include "kavrin/assets/assets.h"
#include "kavrin/startup/resourcefiles.h"

#include <array>
#include <future>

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

// What the check found: nothing to do (the system has the family), or the bundled family's name
// once registered (empty when no face could be registered).
struct Registered {
    bool missing = false;
    QString family;
};

// The part that may run on any thread: the font database is thread-safe.
Registered writeAndRegister(const QString& programFolder, const QString& programFile) {
    if (fonts::isFamilyInstalled(FontCheck::kFamily))
        return {};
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
    Registered registered{.missing = true, .family = {}};
    for (const FontFile& font : kFontFiles) {
        const QStringList families =
            fonts::registerTemporaryFont(joinPath(programFolder, QLatin1String(font.file)));
        if (!families.isEmpty() && registered.family.isEmpty())
            registered.family = families.first();
    }
    return registered;
}

// The substitution table is not guarded: it changes on the thread that lays out text.
bool putInPlace(const Registered& registered) {
    if (!registered.family.isEmpty()) {
        fonts::substituteFamily(FontCheck::kFamily, registered.family);
        // Registered once: the pictures need no second copy from the program's resources.
        assets::markFontsRegistered();
    }
    return registered.missing;
}

std::future<Registered>& pendingCheck() {
    static std::future<Registered> pending;
    return pending;
}

} // namespace

bool FontCheck::run(const QString& programFolder, const QString& programFile) {
    return putInPlace(writeAndRegister(programFolder, programFile));
}

void FontCheck::start(const QString& programFolder, const QString& programFile) {
    finish();
    assets::initializeResources();
    pendingCheck() = std::async(std::launch::async, writeAndRegister, programFolder, programFile);
}

void FontCheck::finish() {
    std::future<Registered>& pending = pendingCheck();
    if (!pending.valid())
        return;
    Registered registered;
    try {
        registered = pending.get();
    } catch (...) {
        // A check that failed leaves the system's fonts, as a family that cannot be written does.
        return;
    }
    putInPlace(registered);
}

} // namespace kavrin
