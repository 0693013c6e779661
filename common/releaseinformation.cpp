/*
 * Writes and reads the line-based text that describes a release, and decides whether such a text
 * and the files it lists are accepted. A received text goes through check, which verifies the
 * signature over the raw bytes, then parses them, then compares expiry and release number.
 * matchesEntry then holds a file on disk against the parsed entries by role, size and SHA-256.
 * format and parse share the header, the end line, the role tokens and the time spelling, so a
 * change to one side needs the other to follow. Separately, a small file in a folder records a
 * release number that raiseFolderRelease never lowers.
 */
#include "releaseinformation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <sodium.h>
#include <stdexcept>

namespace kavrin::release {

namespace {

const QByteArray kHeader = "kavrin release information 1";
// Closes the text, so that one cut off exactly at a line break is still noticed.
const QByteArray kEnd = "end";
constexpr int kShaBytes = crypto_hash_sha256_BYTES;
// A release number or a size: at most 13 digits, no sign, no leading zero.
constexpr int kMaxDigits = 13;

struct RoleToken {
    Role role;
    const char* token;
};
// tokenOf and roleOf both search this table. A role missing here would be written as an empty
// token, and parse would refuse that line for an unknown role.
constexpr RoleToken kRoles[] = {{Role::Information, "information"},
                                {Role::Program, "program"},
                                {Role::DataArchive, "data-archive"},
                                {Role::Installer, "installer"}};

QByteArray tokenOf(Role role) {
    for (const RoleToken& item : kRoles)
        if (item.role == role)
            return item.token;
    return {};
}

std::optional<Role> roleOf(const QByteArray& token) {
    for (const RoleToken& item : kRoles)
        if (token == item.token)
            return item.role;
    return std::nullopt;
}

// Takes only the spelling QByteArray::number gives: "0" and "42" pass, while "", "007" and "-1"
// give nullopt. The length is checked before the loop, because 13 digits stay far inside a qint64
// and the sum cannot overflow.
std::optional<qint64> numberOf(const QByteArray& text) {
    if (text.isEmpty() || text.size() > kMaxDigits || (text.size() > 1 && text.startsWith('0')))
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The Z is literal text in the pattern, so the time has to be converted to UTC first. Fractions of
// a second are dropped.
QByteArray timeText(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toLatin1();
}

// Only the one spelling the writer produces, so a text has one meaning; read as UTC throughout.
std::optional<QDateTime> timeOf(const QByteArray& text) {
    // A 'd' stands for a digit, every other character for itself. sizeof counts the terminating
    // zero, hence the minus one below: 20 characters remain.
    static constexpr char kPattern[] = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != qsizetype(sizeof kPattern - 1))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i])
            return std::nullopt;
    }
    // The offsets follow the pattern: in 2026-01-31T12:00:00Z, number(5, 2) gives 1 and number(11,
    // 2) gives 12. The loop has already proved these characters to be digits.
    const auto number = [&](int from, int length) { return text.mid(from, length).toInt(); };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // The pattern alone lets 2026-02-30 or 25:00:00 through; they are stopped here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

// A server path below the root: plain segments of letters, digits, '.', '_' and '-'.
bool isValidName(const QByteArray& name) {
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    // A leading, trailing or doubled slash leaves an empty segment, so "/a", "a/" and "a//b" are
    // refused, as is "a/../b", which could otherwise climb above the root.
    for (const QByteArray& segment : name.split('/')) {
        if (segment.isEmpty() || segment == "." || segment == "..")
            return false;
        for (const char c : segment) {
            // Without spaces and line breaks a name stays one field of its line in parse, and pure
            // ASCII makes the Latin-1 conversions lossless.
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '.' || c == '_' || c == '-';
            if (!plain)
                return false;
        }
    }
    return true;
}

// The digits are checked first because fromHex skips invalid characters instead of failing. Upper
// case is refused, as toHex writes lower case.
std::optional<QByteArray> shaOf(const QByteArray& hex) {
    if (hex.size() != 2 * kShaBytes)
        return std::nullopt;
    for (const char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    return QByteArray::fromHex(hex);
}

// The static runs sodium_init once, even when several threads arrive together. A failure is
// remembered, so later calls throw too.
void initialiseSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium cannot be initialised");
}

} // namespace

QString roleName(Role role) {
    switch (role) {
    case Role::Information:
        return QStringLiteral("update information");
    case Role::Program:
        return QStringLiteral("program");
    case Role::DataArchive:
        return QStringLiteral("data archive");
    case Role::Installer:
        return QStringLiteral("installer");
    }
    return {};
}

// The pointer leads into entries: it holds only while this object lives and its list is unchanged.
// Names are compared with case.
const Entry* ReleaseInformation::find(const QString& name) const {
    for (const Entry& entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// Checks nothing itself: an entry whose name holds a space, for example, gives a line of six
// fields that parse refuses.
QByteArray format(const ReleaseInformation& information) {
    QByteArray text = kHeader + '\n';
    text += "release " + QByteArray::number(information.release) + '\n';
    text += "published " + timeText(information.published) + '\n';
    text += "expires " + timeText(information.expires) + '\n';
    for (const Entry& entry : information.entries)
        text += "file " + tokenOf(entry.role) + ' ' + QByteArray::number(entry.size) + ' ' +
                entry.sha256.toHex() + ' ' + entry.name.toLatin1() + '\n';
    text += kEnd + '\n';
    return text;
}

// Reads strictly by position: header, release, published, expires, the file lines, end. The first
// violation returns nullopt, so no partly filled result gets out. Signature and age are left to
// check.
std::optional<ReleaseInformation> parse(const QByteArray& text, QString* error) {
    const auto refuse = [&](const QString& reason) -> std::optional<ReleaseInformation> {
        if (error)
            *error = QStringLiteral("the release information is malformed: %1").arg(reason);
        return std::nullopt;
    };
    if (text.size() > kMaxTextBytes)
        return refuse(QStringLiteral("it is larger than %1 bytes").arg(kMaxTextBytes));
    if (!text.endsWith('\n'))
        return refuse(QStringLiteral("it does not end with a line break (cut off?)"));
    // The final line break is removed first, or split would add an empty line after the end line.
    // A carriage return is not removed, so a text with Windows line breaks fails at the header.
    QList<QByteArray> lines = text.left(text.size() - 1).split('\n');
    // Also guarantees that the indexes 1 to 3 used by value exist.
    if (lines.size() < 5)
        return refuse(QStringLiteral("it holds %1 lines, fewer than the header, three values and the end")
                          .arg(lines.size()));
    if (lines.first() != kHeader)
        return refuse(QStringLiteral("line 1 is not \"%1\"").arg(QString::fromLatin1(kHeader)));
    if (lines.last() != kEnd)
        return refuse(QStringLiteral("the last line is not \"end\" (cut off?)"));

    ReleaseInformation information;
    // Gives what follows the key and one space; a second space stays in the value and makes
    // numberOf or timeOf refuse it.
    const auto value = [&](int index, const char* key) -> std::optional<QByteArray> {
        const QByteArray prefix = QByteArray(key) + ' ';
        if (!lines[index].startsWith(prefix))
            return std::nullopt;
        return lines[index].mid(prefix.size());
    };
    const std::optional<QByteArray> release = value(1, "release");
    const std::optional<qint64> number = release ? numberOf(*release) : std::nullopt;
    if (!number || *number < 1 || *number > kMaxRelease)
        return refuse(QStringLiteral("line 2 is not \"release\" and a number from 1 to %1").arg(kMaxRelease));
    information.release = *number;
    const std::optional<QByteArray> published = value(2, "published");
    const std::optional<QDateTime> publishedTime = published ? timeOf(*published) : std::nullopt;
    if (!publishedTime)
        return refuse(QStringLiteral("line 3 is not \"published\" and a time like 2026-01-31T12:00:00Z"));
    information.published = *publishedTime;
    const std::optional<QByteArray> expires = value(3, "expires");
    const std::optional<QDateTime> expiresTime = expires ? timeOf(*expires) : std::nullopt;
    if (!expiresTime)
        return refuse(QStringLiteral("line 4 is not \"expires\" and a time like 2026-01-31T12:00:00Z"));
    if (*expiresTime < *publishedTime)
        return refuse(QStringLiteral("it expires before it was published"));
    information.expires = *expiresTime;

    // Five lines are not file lines: 7 lines mean 2 entries, at indexes 4 and 5. A text without
    // entries is accepted.
    const qsizetype entryCount = lines.size() - 5;
    if (entryCount > kMaxEntries)
        return refuse(QStringLiteral("it lists more than %1 files").arg(kMaxEntries));
    QSet<QByteArray> names;
    for (qsizetype i = 4; i < lines.size() - 1; ++i) {
        const QString where = QStringLiteral("line %1").arg(i + 1);
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.size() != 5 || fields[0] != "file")
            return refuse(where + QStringLiteral(" is not \"file\", a role, a size, a SHA-256 and a name"));
        Entry entry;
        const std::optional<Role> role = roleOf(fields[1]);
        if (!role)
            return refuse(where + QStringLiteral(" names an unknown role"));
        entry.role = *role;
        const std::optional<qint64> size = numberOf(fields[2]);
        if (!size || *size > kMaxFileSize)
            return refuse(where + QStringLiteral(" gives no valid size"));
        entry.size = *size;
        const std::optional<QByteArray> sha = shaOf(fields[3]);
        if (!sha)
            return refuse(where + QStringLiteral(" gives no SHA-256 of 64 lower-case hex digits"));
        entry.sha256 = *sha;
        if (!isValidName(fields[4]))
            return refuse(where + QStringLiteral(" gives no valid file name"));
        // Unique names keep find unambiguous, since it returns the first match. Names that differ
        // only in case count as different.
        if (names.contains(fields[4]))
            return refuse(where +
                          QStringLiteral(" lists \"%1\" a second time").arg(QString::fromLatin1(fields[4])));
        names.insert(fields[4]);
        entry.name = QString::fromLatin1(fields[4]);
        information.entries.push_back(std::move(entry));
    }
    return information;
}

// The order matters: bytes without a valid signature never reach the parser. The information is
// set only after every step has passed; otherwise refusal and error tell which one failed.
Check check(const QByteArray& text, const QByteArray& signatureBytes, const signature::PublicKeys& keys,
            const QDateTime& now, qint64 lowestRelease) {
    Check result;
    const signature::Verification verification = signature::verifyBytes(text, signatureBytes, keys);
    if (!verification.valid) {
        result.refusal = Refusal::NotSigned;
        result.error = QStringLiteral("the release information is refused: %1").arg(verification.error);
        return result;
    }
    QString error;
    std::optional<ReleaseInformation> information = parse(text, &error);
    if (!information) {
        result.refusal = Refusal::Malformed;
        result.error = error;
        return result;
    }
    // The moment of expiry already counts as expired: with 12:00:00Z, 11:59:59Z still passes and
    // 12:00:00Z does not.
    if (now >= information->expires) {
        result.refusal = Refusal::Expired;
        result.error = QStringLiteral("release %1 expired at %2 (UTC); the server offers no current release")
                           .arg(information->release)
                           .arg(QString::fromLatin1(timeText(information->expires)));
        return result;
    }
    // An equal number passes, so the same release can be checked again: with 7 as the lowest, 7 is
    // accepted and 6 refused.
    if (information->release < lowestRelease) {
        result.refusal = Refusal::Older;
        result.error = QStringLiteral("the server offers release %1, older than release %2 of this catalogue")
                           .arg(information->release)
                           .arg(lowestRelease);
        return result;
    }
    result.information = std::move(information);
    return result;
}

QByteArray sha256OfBytes(const QByteArray& bytes) {
    initialiseSodium();
    QByteArray digest(kShaBytes, Qt::Uninitialized);
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()),
                       reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()));
    return digest;
}

// Returns the 32 raw bytes, not hex. An empty array means the file could not be opened or read; an
// empty file still has a digest.
QByteArray sha256OfFile(const QString& path, QString* error) {
    initialiseSodium();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read \"%1\": %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return {};
    }
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    // One mapping where the system gives it: no copy of the bytes through a buffer.
    const qint64 size = file.size();
    // An empty file or a failed mapping falls through to the loop below. The state has taken in no
    // bytes by then, so reading starts afresh.
    if (uchar* mapped = size > 0 ? file.map(0, size) : nullptr) {
        crypto_hash_sha256_update(&state, mapped, std::size_t(size));
        file.unmap(mapped);
        QByteArray digest(kShaBytes, Qt::Uninitialized);
        crypto_hash_sha256_final(&state, reinterpret_cast<unsigned char*>(digest.data()));
        return digest;
    }
    QByteArray block(1 << 20, Qt::Uninitialized);
    while (true) {
        const qint64 read = file.read(block.data(), block.size());
        // A read error must not end the loop like the end of the file does, or the digest of a
        // part would pass for that of the whole.
        if (read < 0) {
            if (error)
                *error = QStringLiteral("cannot read \"%1\": %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString());
            return {};
        }
        if (read == 0)
            break;
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(block.constData()),
                                  std::size_t(read));
    }
    QByteArray digest(kShaBytes, Qt::Uninitialized);
    crypto_hash_sha256_final(&state, reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

// Goes from cheap to costly: list, role and size are compared before the whole file is hashed. The
// role keeps a listed installer, say, from being accepted as the program.
bool matchesEntry(const ReleaseInformation& information, const QString& name, Role role, const QString& path,
                  QString* error) {
    const auto refuse = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("\"%1\" is refused: %2").arg(name, reason);
        return false;
    };
    const Entry* entry = information.find(name);
    if (!entry)
        return refuse(QStringLiteral("release %1 does not list it").arg(information.release));
    if (entry->role != role)
        return refuse(QStringLiteral("release %1 lists it as the %2, not as the %3")
                          .arg(information.release)
                          .arg(roleName(entry->role), roleName(role)));
    const qint64 size = QFileInfo(path).size();
    // A missing file reports a size of 0, which an entry may also have, so isFile is asked as
    // well.
    if (!QFileInfo(path).isFile() || size != entry->size)
        return refuse(QStringLiteral("it has %1 bytes, release %2 says %3")
                          .arg(size)
                          .arg(information.release)
                          .arg(entry->size));
    QString unreadable;
    const QByteArray sha = sha256OfFile(path, &unreadable);
    if (sha.isEmpty())
        return refuse(unreadable);
    if (sha != entry->sha256)
        return refuse(
            QStringLiteral("its SHA-256 differs from the one release %1 gives").arg(information.release));
    return true;
}

// Gives 0 when the file cannot be opened or holds no valid number; parse accepts releases from 1,
// so 0 lies below them all.
qint64 folderRelease(const QString& folder) {
    QFile file(QDir(folder).filePath(kFolderReleaseFile));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Reads up to 15 bytes: 13 digits and a line break of one or two characters. A longer number
    // keeps a 14th digit and is refused, not cut to a smaller value.
    const std::optional<qint64> number = numberOf(file.read(kMaxDigits + 2).trimmed());
    return number && *number <= kMaxRelease ? *number : 0;
}

// An equal or lower release counts as success and leaves the file untouched.
bool raiseFolderRelease(const QString& folder, qint64 release, QString* error) {
    if (release <= folderRelease(folder))
        return true;
    const QString path = QDir(folder).filePath(kFolderReleaseFile);
    // QSaveFile replaces the target only at commit, so a failed write leaves the former number in
    // place.
    QSaveFile file(path);
    const QByteArray text = QByteArray::number(release) + '\n';
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    if (error)
        *error =
            QStringLiteral("cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

} // namespace kavrin::release
