#pragma once

#include <QString>

namespace kavrin {

// Limits that keep a forged archive from filling the disk.
struct ZipLimits {
    qint64 maxEntries = 10000;
    qint64 maxEntrySize = qint64(512) * 1024 * 1024;
    qint64 maxTotalSize = qint64(2) * 1024 * 1024 * 1024;
};

struct ZipResult {
    bool ok = false;
    QString error; // names the archive, the entry and the reason
    int filesWritten = 0;
};

// Extracts every entry of a ZIP archive into the folder: stored folders are recreated, existing
// and read-only files are overwritten. An archive with any entry whose name would land outside
// the folder (a ".." step, an absolute path, a drive letter, a backslash) or that is a symbolic
// link is refused whole before anything is written; sizes beyond the limits stop the extraction.
ZipResult extractZip(const QString& archivePath, const QString& folder, const ZipLimits& limits = {});

// Whether an entry name stays inside the folder it is extracted into.
bool isSafeEntryName(const QString& name);

} // namespace kavrin
