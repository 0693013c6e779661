/*
 * Replaces a file's content as a whole and reads files only when they are regular and within a
 * size limit. A write goes to a staged file beside the target, is flushed, synced and given its
 * permissions in that order, and takes the target's place last. The staged name is built from the
 * target's name, which is how a later cleanup finds what an interrupted write left.
 */
#include "safefile.h"

#include "pathjoin.h"
#include "platform.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace kavrin {

namespace {
// For "release.txt" this gives ".release.txt."; QTemporaryFile turns the six X put after it into
// random letters, which removeAbandonedStagedFiles() matches with six "?". Change both together.
QString stagedPrefix(const QFileInfo& target) {
    return QLatin1Char('.') + target.fileName() + QLatin1Char('.');
}

bool holdsContent(const QString& path, const QByteArray& bytes, bool executable) {
    // A link is replaced even when what it points to holds the bytes: the file under the name
    // must be the folder's own.
    if (!platform::isRegularFile(path))
        return false;
    const QFileInfo file(path);
    if (file.size() != bytes.size() || (executable && !file.isExecutable()))
        return false;
    const FileReadResult current = readRegularFile(path, bytes.size());
    return current.ok && current.bytes == bytes;
}
} // namespace

void removeAbandonedStagedFiles(const QString& path) {
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QString prefix = stagedPrefix(target);
    // The staged names start with a dot, so on Unix they are listed only with QDir::Hidden.
    for (const QString& name :
         folder.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden)) {
        const QString leftover = joinPath(folder.path(), name);
        if (platform::isRegularFile(leftover))
            QFile::remove(leftover);
    }
}

FileResult writeFileAtomically(const QString& path, const QByteArray& bytes,
                               const AtomicWriteOptions& options) {
    FileResult result;
    const auto fail = [&](const QString& reason) {
        result.error =
            QStringLiteral("Cannot write file \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
        return result;
    };
    if (options.keepSameContent && holdsContent(path, bytes, options.executable)) {
        result.ok = true;
        return result;
    }
    const QFileInfo target(path);
    // Beside the target, so that the rename stays on one file system and is atomic.
    QTemporaryFile staged(joinPath(target.absolutePath(), stagedPrefix(target) + QStringLiteral("XXXXXX")));
    if (!staged.open())
        return fail(staged.errorString());
    if (staged.write(bytes) != bytes.size() || !staged.flush())
        return fail(staged.errorString());
    // The sync comes before the rename, so that a crash cannot leave the target's name on data
    // that was never written out.
    if (!platform::syncToDisk(staged))
        return fail(QStringLiteral("the data could not be written to the disk"));
    // QTemporaryFile creates its file for the owner alone, so the final mode is set here: 0644, or
    // 0755 with `executable`.
    QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (options.executable)
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    staged.setPermissions(permissions);
    staged.close();
    const QString stagedPath = staged.fileName();
    const bool replaced =
        options.replace ? options.replace(stagedPath, path) : platform::renameReplacing(stagedPath, path);
    if (!replaced)
        return fail(QStringLiteral("it cannot be replaced"));
    // Until here the destructor of `staged` deletes the file on each early return; now its name
    // has moved to the target.
    staged.setAutoRemove(false);
    result.ok = true;
    return result;
}

FileReadResult readRegularFile(const QString& path, qint64 maxSize) {
    FileReadResult result;
    QFile file;
    QString reason;
    if (!platform::openRegularFile(file, path, &reason)) {
        result.error =
            QStringLiteral("Cannot read file \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
        return result;
    }
    if (file.size() > maxSize) {
        result.error = QStringLiteral("Cannot read file \"%1\": it is larger than %2 bytes")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(maxSize);
        return result;
    }
    // One byte more than allowed is requested, so a file that grew after the size check is
    // noticed: with a limit of 100, 101 bytes come back and are refused.
    result.bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError || result.bytes.size() > maxSize) {
        result.error = QStringLiteral("Cannot read file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString());
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace kavrin
