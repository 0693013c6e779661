/*
 * Converts paths through the form std::filesystem::path keeps natively: wide characters on
 * Windows, bytes elsewhere.
 */
#include "filepath.h"

#include <QFile>

namespace kavrin {

std::filesystem::path toFilesystemPath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString fromFilesystemPath(const std::filesystem::path& path) {
#ifdef Q_OS_WIN
    // native() returns the stored text itself, without a conversion.
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

} // namespace kavrin
