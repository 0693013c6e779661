#include "fileplace.h"

#include "common/filepath.h"
#include "common/platform.h"
#include "common/signature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace kavrin::update {

bool replaceFile(const QString& from, const QString& to, QString* error) {
    if (QFileInfo::exists(to) && platform::isReadOnly(to))
        platform::clearReadOnly(to);
    std::error_code code;
    std::filesystem::rename(toFilesystemPath(from), toFilesystemPath(to), code);
    if (code && error)
        *error = QStringLiteral("cannot move \"%1\" to \"%2\": %3")
                     .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                          QString::fromLocal8Bit(code.message()));
    return !code;
}

void removeWithSignature(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + signature::kSignatureSuffix);
}

} // namespace kavrin::update
