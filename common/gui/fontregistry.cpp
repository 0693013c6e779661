#include "fontregistry.h"

#include <QFont>
#include <QFontDatabase>

namespace kavrin::fonts {

bool isFamilyInstalled(const QString& family) {
    const QStringList families = QFontDatabase::families();
    return families.contains(family, Qt::CaseInsensitive);
}

QStringList registerTemporaryFont(const QString& path) {
    const int id = QFontDatabase::addApplicationFont(path);
    return id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
}

void substituteFamily(const QString& requested, const QString& replacement) {
    QFont::insertSubstitution(requested, replacement);
}

} // namespace kavrin::fonts
