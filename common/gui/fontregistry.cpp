#include "fontregistry.h"

#include <QFont>
#include <QFontDatabase>
#include <future>
#include <system_error>

#ifdef KAVRIN_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kavrin::fonts {

namespace {

std::future<void>& systemFontsRead() {
    static std::future<void> reading;
    return reading;
}

// Qt reads the same configuration when it first needs the fonts: once is enough.
void waitForSystemFonts() {
    if (systemFontsRead().valid())
        systemFontsRead().wait();
}

} // namespace

void startReadingSystemFonts() {
#ifdef KAVRIN_FONTCONFIG
    if (systemFontsRead().valid())
        return;
    try {
        systemFontsRead() = std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt reads it itself when it needs it.
    }
#endif
}

bool isFamilyInstalled(const QString& family) {
    waitForSystemFonts();
    const QStringList families = QFontDatabase::families();
    return families.contains(family, Qt::CaseInsensitive);
}

QStringList registerTemporaryFont(const QString& path) {
    waitForSystemFonts();
    const int id = QFontDatabase::addApplicationFont(path);
    return id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
}

void substituteFamily(const QString& requested, const QString& replacement) {
    QFont::insertSubstitution(requested, replacement);
}

} // namespace kavrin::fonts
