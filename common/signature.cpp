/*
 * Signs and verifies data with libsodium's detached signatures and manages the keys for both. For
 * verification, acceptedPublicKeys() takes the key list from the settings or the built-in default,
 * and verifyBytes() tries the signature against the keys until one fits; verifyFile() hands it a
 * file's content, mapped where possible. For signing, a key pair is generated, the secret key is
 * stored as one line of base64, checked when it is read back, and passed to signBytes() or
 * signFile().
 */
#include "signature.h"

#include "settingsstore.h"
#include "updatekeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sodium.h>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif
#include <stdexcept>

namespace kavrin::signature {

// libsodium takes keys and signatures as bare pointers and assumes its own lengths, so the
// header's constants must match them or a call would run past the end of a buffer.
static_assert(kPublicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(kSecretKeyBytes == crypto_sign_SECRETKEYBYTES);
static_assert(kSignatureBytes == crypto_sign_BYTES);

namespace {

void initialiseSodium() {
    // sodium_init() returns 0 the first time, 1 when the library was initialised already and -1 on
    // failure. The static runs it once, even with several threads; after a failure later calls
    // throw too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium cannot be initialised");
}

// A view, not a copy: the pointer holds only while the array lives unchanged.
const unsigned char* bytesOf(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QString toBase64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

// One bad key rejects the whole list, so a typo cannot silently drop a key. A text without keys
// gives an empty list and no error, a case verifyBytes() refuses on its own.
PublicKeys parsePublicKeys(const QString& text) {
    PublicKeys result;
    int position = 0;
    // Hand-edited lists use whatever separator comes to mind; base64 holds none of these.
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    for (const QString& item : text.split(separators)) {
        const QString key = item.trimmed();
        if (key.isEmpty())
            continue;
        // Counts keys from 1 and skips empty items: in ";;first, second" the messages call
        // "second" key 2.
        ++position;
        const auto decoded =
            QByteArray::fromBase64Encoding(key.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // toLatin1() cannot keep characters outside Latin-1; comparing the round trip finds them.
        const bool ascii = key == QString::fromLatin1(key.toLatin1());
        if (!ascii || !decoded || (*decoded).size() != kPublicKeyBytes) {
            result.keys.clear();
            // The text is not quoted: a secret key pasted by mistake must not reach a log.
            result.error = !ascii || !decoded
                               ? QStringLiteral("public key %1 of the list is not valid base64").arg(position)
                               : QStringLiteral("public key %1 of the list holds %2 bytes instead of %3")
                                     .arg(position)
                                     .arg((*decoded).size())
                                     .arg(kPublicKeyBytes);
            return result;
        }
        PublicKey publicKey{};
        std::copy((*decoded).cbegin(), (*decoded).cend(), publicKey.begin());
        result.keys.push_back(publicKey);
    }
    return result;
}

QString defaultPublicKeysText() {
    return QStringLiteral(KAVRIN_UPDATE_PUBLIC_KEYS);
}

// The built-in keys apply only when the setting is missing. An existing empty setting means no
// keys, and one of the wrong type is an error; neither falls back to the default.
PublicKeys acceptedPublicKeys(const SettingsStore& store) {
    std::optional<QString> text;
    try {
        text = store.readString(kSettingsKey, kPublicKeysName);
    } catch (const SettingsTypeError&) {
        PublicKeys result;
        result.error = QStringLiteral("the setting %1, value %2, is not a text of keys")
                           .arg(kSettingsKey, kPublicKeysName);
        return result;
    }
    PublicKeys result = parsePublicKeys(text.value_or(defaultPublicKeysText()));
    if (!result.ok())
        result.error = QStringLiteral("%1 of the accepted keys (setting %2, value %3)")
                           .arg(result.error, kSettingsKey, kPublicKeysName);
    return result;
}

Verification verifyBytes(const QByteArray& data, const QByteArray& signature, const PublicKeys& keys) {
    Verification result;
    if (!keys.ok()) {
        result.error = QStringLiteral("no download can be verified: %1").arg(keys.error);
        return result;
    }
    if (keys.keys.empty()) {
        result.error = QStringLiteral("no public key for updates is configured (setting %1, value %2), so "
                                      "no download is accepted")
                           .arg(kSettingsKey, kPublicKeysName);
        return result;
    }
    // crypto_sign_verify_detached() takes no signature length, so the size has to be right before
    // the call.
    if (signature.size() != kSignatureBytes) {
        result.error = QStringLiteral("the signature holds %1 bytes instead of %2")
                           .arg(signature.size())
                           .arg(kSignatureBytes);
        return result;
    }
    initialiseSodium();
    // The first key that fits ends the search, and `keyIndex` is its place in the list, counted
    // from 0.
    for (std::size_t i = 0; i < keys.keys.size(); ++i) {
        if (crypto_sign_verify_detached(bytesOf(signature), bytesOf(data), std::size_t(data.size()),
                                        keys.keys[i].data()) == 0) {
            result.valid = true;
            result.keyIndex = int(i);
            return result;
        }
    }
    result.error = QStringLiteral("the signature is not valid for any accepted key");
    return result;
}

Verification verifyFile(const QString& filePath, const PublicKeys& keys, const QString& signaturePath) {
    const QString sigPath = signaturePath.isEmpty() ? filePath + kSignatureSuffix : signaturePath;
    Verification result;
    const auto refuse = [&](const QString& reason) {
        result = {};
        result.error = QStringLiteral("\"%1\": %2").arg(nativePath(filePath), reason);
        return result;
    };

    QFile signatureFile(sigPath);
    if (!signatureFile.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("cannot read the signature \"%1\": %2")
                          .arg(nativePath(sigPath), signatureFile.errorString()));
    // A signature file larger than a signature is refused without reading it all.
    const QByteArray signature = signatureFile.read(kSignatureBytes + 1);

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("cannot read it: %1").arg(file.errorString()));
    const qint64 size = file.size();
    QByteArray data;
    uchar* mapped = nullptr;
    // An empty file cannot be mapped; `data` then stays empty and the signature is checked over
    // zero bytes.
    if (size > 0) {
        mapped = file.map(0, size);
        if (mapped) {
            // fromRawData() does not copy, so `data` must not be read after the unmap() below.
            data = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size));
        } else {
            data = file.readAll();
            if (data.size() != size)
                return refuse(QStringLiteral("cannot read it: %1").arg(file.errorString()));
        }
    }
    result = verifyBytes(data, signature, keys);
    if (mapped)
        file.unmap(mapped);
    if (!result.valid)
        result.error = QStringLiteral("\"%1\": %2").arg(nativePath(filePath), result.error);
    return result;
}

KeyPair generateKeyPair() {
    initialiseSodium();
    KeyPair pair;
    // crypto_sign_keypair() writes fixed lengths, so both arrays need their full size first.
    pair.publicKey.resize(kPublicKeyBytes);
    pair.secretKey.resize(kSecretKeyBytes);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

bool isValidSecretKey(const QByteArray& secretKey, QString* error) {
    if (secretKey.size() != kSecretKeyBytes) {
        if (error)
            *error = QStringLiteral("the secret key holds %1 bytes instead of %2")
                         .arg(secretKey.size())
                         .arg(kSecretKeyBytes);
        return false;
    }
    initialiseSodium();
    // The key's second half is its public key, which the seed in the first half must give again.
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char derived[crypto_sign_SECRETKEYBYTES];
    // Reads only the first 32 bytes of `secretKey`, the seed, and builds the 64-byte key again
    // from them. The comparison of all 64 bytes then fails if the stored public half differs.
    crypto_sign_seed_keypair(publicKey, derived, bytesOf(secretKey));
    const bool matches = sodium_memcmp(derived, bytesOf(secretKey), crypto_sign_SECRETKEYBYTES) == 0;
    // `derived` holds the seed too. sodium_memzero() is used because a plain memset() before the
    // end of the function may be optimised away.
    sodium_memzero(derived, sizeof derived);
    if (!matches && error)
        *error = QStringLiteral("the secret key is damaged (its public half does not match its seed)");
    return matches;
}

// Cuts off the public half without checking anything, so the key should have passed
// isValidSecretKey() first.
QByteArray publicKeyOf(const QByteArray& secretKey) {
    return secretKey.right(kPublicKeyBytes);
}

// `secretKey` must hold kSecretKeyBytes bytes, as libsodium reads that many without being told the
// length; readSecretKeyFile() returns such a key or an empty array.
QByteArray signBytes(const QByteArray& data, const QByteArray& secretKey) {
    initialiseSodium();
    QByteArray signature(kSignatureBytes, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytesOf(data),
                         std::size_t(data.size()), bytesOf(secretKey));
    return signature;
}

// An empty result means failure. An empty file is no failure: it gets a full signature over zero
// bytes.
QByteArray signFile(const QString& filePath, const QByteArray& secretKey, QString* error) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read \"%1\": %2").arg(nativePath(filePath), file.errorString());
        return {};
    }
    const qint64 size = file.size();
    if (size == 0)
        return signBytes({}, secretKey);
    if (uchar* mapped = file.map(0, size)) {
        const QByteArray signature = signBytes(
            QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size)), secretKey);
        // The signature is an array of its own, so it outlives the mapping.
        file.unmap(mapped);
        return signature;
    }
    const QByteArray data = file.readAll();
    if (data.size() != size) {
        if (error)
            *error = QStringLiteral("cannot read \"%1\": %2").arg(nativePath(filePath), file.errorString());
        return {};
    }
    return signBytes(data, secretKey);
}

bool writeSecretKeyFile(const QString& path, const QByteArray& secretKey, QString* error) {
    QByteArray text = secretKey.toBase64();
    text.append('\n');
    bool written = false;
    QString reason;
#ifdef Q_OS_WIN
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        written = file.write(text) == text.size() && file.flush();
        file.close();
    }
    reason = file.errorString();
#else
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL refuses an existing file or link, so no earlier key is overwritten. Mode 0600 applies
    // from creation on, which leaves no moment when other users could open the file.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        written = ::write(fd, text.constData(), std::size_t(text.size())) == text.size() && ::fsync(fd) == 0;
        // The reason is taken before ::close(), which may change errno.
        if (!written)
            reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        if (!written)
            ::unlink(name.constData());
    } else {
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
#endif
    wipe(text);
    if (!written && error)
        *error = QStringLiteral("cannot create the secret key file \"%1\": %2").arg(nativePath(path), reason);
    return written;
}

QByteArray readSecretKeyFile(const QString& path, QString* error) {
    const auto failWith = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("secret key file \"%1\": %2").arg(nativePath(path), reason);
        return QByteArray();
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(file.errorString());
    // A key of 64 bytes is 88 base64 characters and a newline, so 1024 bytes leave ample room
    // while a huge file is not read whole.
    QByteArray raw = file.read(1024);
    QByteArray text = raw.trimmed();
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // trimmed() may return a copy or share the buffer of `raw`; wiping both covers either case.
    wipe(raw);
    wipe(text);
    if (!decoded)
        return failWith(QStringLiteral("not a secret key (one line of base64 expected)"));
    // Moved, not copied, so that the wipe() below reaches the decoded key itself. On success the
    // caller owns the key and has to wipe it.
    QByteArray secretKey = std::move(*decoded);
    QString reason;
    if (!isValidSecretKey(secretKey, &reason)) {
        wipe(secretKey);
        return failWith(reason);
    }
    return secretKey;
}

// data() detaches a shared array first, so only this object's bytes are overwritten: another
// QByteArray that shares them keeps the secret and needs its own wipe().
void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    bytes.clear();
}

} // namespace kavrin::signature
