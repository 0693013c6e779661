#include "fileplace.h"

#include "common/platform.h"
#include "common/signature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace kavrin::update {

namespace {
std::filesystem::path toPath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}
} // namespace

bool replaceFile(const QString& from, const QString& to, QString* error) {
    if (QFileInfo::exists(to) && platform::isReadOnly(to))
        platform::clearReadOnly(to);
    std::error_code code;
    std::filesystem::rename(toPath(from), toPath(to), code);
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
