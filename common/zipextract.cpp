/*
 * Unpacks a ZIP archive with libzip in two passes. The first checks each entry's name, type and
 * declared size and collects the entries without touching the disk; the second creates the folders
 * and writes each file under a temporary name before it takes its final one. The size limits apply
 * in both passes, first to the declared sizes and then to the unpacked bytes. A failure in the
 * second pass stops the extraction but leaves the files already put in place.
 */
#include "zipextract.h"

#include "filepath.h"
#include "platform.h"
#include "zipapi.h"
#include "zipopen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <memory>
#include <vector>
#include <zip.h>

namespace kavrin {

namespace {

// Only used once zipApi() has loaded.
struct ZipCloser {
    // Discarded rather than closed: the archive is only read, so there are no changes to write
    // back.
    void operator()(zip_t* archive) const { zipApi()->zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zipApi()->zip_fclose(file); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileCloser>;

constexpr quint8 kUnixHost = 3;
constexpr quint32 kFileTypeMask = 0170000;
constexpr quint32 kSymbolicLink = 0120000;

// For a Unix host the upper 16 bits of the attributes hold the file mode. Mode 0120777 is stored
// as 0xA1FF0000; shifted it is 0xA1FF, and the mask leaves 0xA000, which is 0120000, a link. An
// entry whose attributes cannot be read counts as no link and is written as a plain file.
bool isSymbolicLink(const ZipApi& zip, zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip.zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == kUnixHost && ((attributes >> 16) & kFileTypeMask) == kSymbolicLink;
}

// What the first pass hands to the second. The index, not the name, opens the data, so two entries
// of one name each give their own bytes.
struct Entry {
    zip_uint64_t index;
    QString name;
    bool folder;
};

} // namespace

bool isSafeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    // Colons are refused at any position, since on Windows "a.txt:x" names a second stream of
    // a.txt.
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QLatin1Char(':'))
            return false;
    }
    // Empty steps are kept by the split: "a/b/" gives "a", "b" and "", which passes because the
    // empty step is last, while "a//b" has one in the middle and is refused.
    const QStringList steps = name.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString& step = steps.at(i);
        if (step == QLatin1String("..") || step == QLatin1String("."))
            return false;
        // Only a folder entry's name may end with the separator.
        if (step.isEmpty() && i != steps.size() - 1)
            return false;
    }
    return true;
}

ZipResult extractZip(const QString& archivePath, const QString& folder, const ZipLimits& limits) {
    ZipResult result;
    // Returns a copy of the shared result, so filesWritten still tells how many files were in
    // place when the extraction stopped.
    const auto fail = [&](const QString& reason) {
        result.ok = false;
        result.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(archivePath), reason);
        return result;
    };

    QString loadError;
    const ZipApi* zip = zipApi(&loadError);
    if (!zip)
        return fail(loadError);
    int errorCode = 0;
    ZipHandle archive(openZipArchive(toFilesystemPath(archivePath), ZIP_RDONLY, &errorCode));
    if (!archive) {
        zip_error_t error;
        zip->zip_error_init_with_code(&error, errorCode);
        const QString reason = QString::fromUtf8(zip->zip_error_strerror(&error));
        // The text belongs to the error object, so it is copied into the QString before this call
        // releases it.
        zip->zip_error_fini(&error);
        return fail(QStringLiteral("not a readable ZIP archive (%1)").arg(reason));
    }

    const zip_int64_t count = zip->zip_get_num_entries(archive.get(), 0);
    if (count < 0 || count > limits.maxEntries)
        return fail(QStringLiteral("%1 entries, more than the %2 allowed").arg(count).arg(limits.maxEntries));

    // Every name is checked before anything is written.
    std::vector<Entry> entries;
    qint64 declaredTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip->zip_stat_init(&stat);
        if (zip->zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME))
            return fail(QStringLiteral("entry %1 cannot be read").arg(i));
        const QString name = QString::fromUtf8(stat.name);
        if (!isSafeEntryName(name))
            return fail(QStringLiteral("entry \"%1\" would land outside the folder; the archive is refused")
                            .arg(name));
        if (isSymbolicLink(*zip, archive.get(), zip_uint64_t(i)))
            return fail(QStringLiteral("entry \"%1\" is a symbolic link; the archive is refused").arg(name));
        const bool isFolder = name.endsWith(QLatin1Char('/'));
        // An entry that declares no size passes here and is limited only while it is unpacked.
        if (!isFolder && (stat.valid & ZIP_STAT_SIZE)) {
            if (qint64(stat.size) > limits.maxEntrySize)
                return fail(QStringLiteral("entry \"%1\" is larger than allowed").arg(name));
            declaredTotal += qint64(stat.size);
            if (declaredTotal > limits.maxTotalSize)
                return fail(QStringLiteral("the entries are larger than allowed"));
        }
        entries.push_back({zip_uint64_t(i), name, isFolder});
    }

    const QDir target(folder);
    qint64 written = 0;
    std::vector<char> buffer(256 * 1024);
    for (const Entry& entry : entries) {
        const QString path = target.filePath(entry.name);
        if (entry.folder) {
            if (!target.mkpath(entry.name))
                return fail(QStringLiteral("cannot create folder \"%1\"").arg(entry.name));
            continue;
        }
        // An archive may hold "a/b.txt" without an entry "a/", so the parent is created for each
        // file.
        const QString parent = QFileInfo(path).path();
        if (!QDir().mkpath(parent))
            return fail(QStringLiteral("cannot create folder \"%1\"").arg(parent));

        // Declared inside the loop, after the archive handle, so each return closes the entry
        // before the archive.
        ZipFileHandle source(zip->zip_fopen_index(archive.get(), entry.index, 0));
        if (!source)
            return fail(QStringLiteral("entry \"%1\": %2")
                            .arg(entry.name, QString::fromUtf8(zip->zip_strerror(archive.get()))));
        if (QFileInfo::exists(path) && platform::isReadOnly(path))
            platform::clearReadOnly(path);
        // A new file of its own beside the entry's place, renamed over it once complete: a link
        // under the entry's name is replaced, never written through.
        QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.unzip.XXXXXX"));
        // Until setAutoRemove(false) below, each return deletes the temporary file with this
        // object.
        if (!file.open())
            return fail(QStringLiteral("cannot write \"%1\": %2").arg(entry.name, file.errorString()));
        qint64 entrySize = 0;
        while (true) {
            const zip_int64_t read = zip->zip_fread(source.get(), buffer.data(), buffer.size());
            if (read < 0)
                return fail(QStringLiteral("entry \"%1\" is damaged: %2")
                                .arg(entry.name, QString::fromUtf8(zip->zip_file_strerror(source.get()))));
            if (read == 0)
                break;
            // The sizes in the archive's directory may lie: the bytes themselves are counted.
            entrySize += read;
            written += read;
            // Tested before the write, so the block that crosses a limit never reaches the file.
            // Exactly the limit is allowed: with 512 MiB and full blocks of 256 KiB, block 2048
            // passes and block 2049 is refused.
            if (entrySize > limits.maxEntrySize || written > limits.maxTotalSize)
                return fail(QStringLiteral("entry \"%1\" unpacks to more than allowed").arg(entry.name));
            if (file.write(buffer.data(), read) != read)
                return fail(QStringLiteral("cannot write \"%1\": %2").arg(entry.name, file.errorString()));
        }
        // The content must be on disk before the rename; otherwise a crash could leave an
        // incomplete file under the final name.
        if (!platform::syncToDisk(file))
            return fail(QStringLiteral("cannot write \"%1\": %2").arg(entry.name, file.errorString()));
        // QTemporaryFile creates its file for the owner alone; the extracted file is to be
        // readable by others too.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
        file.close();
        if (!platform::renameReplacing(file.fileName(), path))
            return fail(QStringLiteral("cannot put \"%1\" in place").arg(entry.name));
        // Switched off only after the rename has succeeded, so a failed one still removes the
        // temporary file.
        file.setAutoRemove(false);
        ++result.filesWritten;
    }
    result.ok = true;
    return result;
}

} // namespace kavrin
