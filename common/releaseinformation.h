#pragma once

#include "signature.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace kavrin::release {

// The maker's signed description of one release: its number, which only grows, when it was
// published and when it expires, and each published file with its role, size and SHA-256. A
// detached signature only says that the maker once signed some bytes; this says which bytes the
// maker serves now, under which name and for what. The text format is in docs/updates.md.

enum class Role { Information, Program, DataArchive, Installer };

QString roleName(Role role);

struct Entry {
    QString name; // the path on the server without its leading "/", "kavrin2009/kavrin.exe"
    Role role = Role::Information;
    qint64 size = 0;
    QByteArray sha256; // 32 bytes
    bool operator==(const Entry&) const = default;
};

struct ReleaseInformation {
    qint64 release = 0;
    QDateTime published; // UTC, whole seconds
    QDateTime expires;   // UTC, whole seconds; not before `published`
    std::vector<Entry> entries;

    const Entry* find(const QString& name) const;
    bool operator==(const ReleaseInformation&) const = default;
};

// Size limits: a larger text or more entries is refused unread or unparsed.
constexpr qint64 kMaxTextBytes = 64 * 1024;
constexpr int kMaxEntries = 256;
constexpr int kMaxNameLength = 200;
constexpr qint64 kMaxRelease = 2147483647;
// Larger than any file the updater would take (and exact in a double).
constexpr qint64 kMaxFileSize = qint64(1) << 40;

// On the server, beside the files it describes.
inline const QString kServerFile = QStringLiteral("kavrin2009/release.txt");
inline const QString kServerPath = QStringLiteral("/kavrin2009/release.txt");
// In the catalogue folder: the number of the release it holds (one line), written when an update
// is installed and on the first start of a program that carries one.
inline const QString kFolderReleaseFile = QStringLiteral("kavrin2009.release");

// The text of a release information, exactly as the reader wants it.
QByteArray format(const ReleaseInformation& information);
// Parses the text strictly; nothing, with the reason, for anything but the exact format.
std::optional<ReleaseInformation> parse(const QByteArray& text, QString* error);

// Why a release information was refused, so the updater can name it in its own words.
enum class Refusal { None, NotSigned, Malformed, Expired, Older };

struct Check {
    std::optional<ReleaseInformation> information;
    Refusal refusal = Refusal::None;
    QString error;
    bool ok() const { return refusal == Refusal::None; }
};

// The updater's test of a downloaded release information: the signature by an accepted key
// first (nothing unsigned is even parsed), then the format, the expiry against `now`, and a
// release number not below `lowestRelease` (the one the catalogue folder holds).
Check check(const QByteArray& text, const QByteArray& signature, const signature::PublicKeys& keys,
            const QDateTime& now, qint64 lowestRelease);

// The SHA-256 of a file's bytes; empty, with the reason, when it cannot be read.
QByteArray sha256OfFile(const QString& path, QString* error);
QByteArray sha256OfBytes(const QByteArray& bytes);

// Whether a file on disk is the one `entry` describes, for the role and name the caller needs.
// Refused with the reason when the name is not listed, the role differs, or size or SHA-256 do.
bool matchesEntry(const ReleaseInformation& information, const QString& name, Role role, const QString& path,
                  QString* error);

// The release the catalogue folder holds; 0 when it records none (it then accepts any release).
qint64 folderRelease(const QString& folder);
// Records a release in the folder, replacing the file in one step; a lower number than the one
// recorded is never written (true: nothing to do).
bool raiseFolderRelease(const QString& folder, qint64 release, QString* error);

} // namespace kavrin::release
