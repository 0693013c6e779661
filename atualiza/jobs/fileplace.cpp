/*
 * Moves a file over another by a single replacing rename, and deletes files together with their
 * signatures.
 */
#include "fileplace.h"

#include "common/platform.h"
#include "common/signature.h"

#include <QDir>
#include <QFile>

namespace kavrin::update {

bool replaceFile(const QString& from, const QString& to, QString* error) {
    // The read-only attribute can make a replacing rename fail on Windows, so it is cleared from
    // the target first.
    if (platform::isReadOnly(to))
        platform::clearReadOnly(to);
    if (platform::renameReplacing(from, to))
        return true;
    const QString reason = qt_error_string(); // the rename's own error, read before anything else
    if (error)
        *error = QStringLiteral("cannot move \"%1\" to \"%2\": %3")
                     .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), reason);
    return false;
}

void removeWithSignature(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + signature::kSignatureSuffix);
}

} // namespace kavrin::update
