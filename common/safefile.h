#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace kavrin {

struct FileResult {
    bool ok = false;
    QString error; // names the file and the reason
};

struct AtomicWriteOptions {
    bool executable = false;
    // A regular file that holds exactly these bytes already (and is executable when asked) is
    // left as it is: a file written at every start then costs a read, not a write and a sync.
    bool keepSameContent = false;
    // Puts the finished file in place of the target; the default renames it over the target.
    // The relay passes one that waits while the target is still a running program.
    std::function<bool(const QString& staged, const QString& target)> replace;
};

// Writes the bytes to a file beside `path`, checks that every byte reached the disk, and only
// then renames it over `path`: a full disk or a kill leaves `path` with its old content (or
// missing, when it was missing), never half written. A failure leaves no file behind. The new
// file is created exclusively under a name of its own, and the rename replaces a link under
// `path` itself: nothing is ever written through a link.
FileResult writeFileAtomically(const QString& path, const QByteArray& bytes,
                               const AtomicWriteOptions& options = {});

// Removes the staged files that an interrupted writeFileAtomically() of `path` (a kill) left
// beside it. Only for files that one writer at a time writes, such as a program image: another
// writer's staged file would go too.
void removeAbandonedStagedFiles(const QString& path);

struct FileReadResult {
    bool ok = false;
    QByteArray bytes;
    QString error;
};

// Reads a whole file that must be a regular file of at most `maxSize` bytes: a FIFO, a device or
// a folder under that name is refused instead of read (it could block or never end).
FileReadResult readRegularFile(const QString& path, qint64 maxSize);

} // namespace kavrin
