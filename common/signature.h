#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

namespace kavrin {

class SettingsStore;

// Detached Ed25519 signatures over whole files: what makes a downloaded program, data archive or
// installer acceptable. A signature file holds the 64 signature bytes and nothing else.
namespace signature {

constexpr int kPublicKeyBytes = 32;
constexpr int kSecretKeyBytes = 64;
constexpr int kSignatureBytes = 64;

// The accepted keys: the setting, when present, replaces the default built into the program
// (base64 keys separated by ";", "," or blanks). An empty setting accepts nothing.
inline const QString kSettingsKey = QStringLiteral("Software\\kavrin\\update");
inline const QString kPublicKeysName = QStringLiteral("publicKeys");
// Beside the signed file on the server and on disk.
inline const QString kSignatureSuffix = QStringLiteral(".sig");

using PublicKey = std::array<unsigned char, kPublicKeyBytes>;

struct PublicKeys {
    std::vector<PublicKey> keys;
    QString error; // set when any key of the text is malformed; keys is empty then
    bool ok() const { return error.isEmpty(); }
};

// Parses base64 keys separated by ";", "," or blanks (any mix); empty items are ignored.
// A malformed key makes the whole list unusable, so a typing error never narrows it silently.
PublicKeys parsePublicKeys(const QString& text);

// The build-time default list (empty unless the build sets one).
QString defaultPublicKeysText();
// The list the updater accepts: the setting, else the build-time default.
PublicKeys acceptedPublicKeys(const SettingsStore& store);

struct Verification {
    bool valid = false;
    QString error;     // why the file was refused; empty when valid
    int keyIndex = -1; // which accepted key signed it
};

// Checks a detached signature over the bytes, by any of the keys.
Verification verifyBytes(const QByteArray& data, const QByteArray& signature, const PublicKeys& keys);

// Checks `filePath` against `signaturePath` (by default the file name with ".sig"). The whole
// file is read in one mapping, so the bytes checked are the bytes on disk.
Verification verifyFile(const QString& filePath, const PublicKeys& keys, const QString& signaturePath = {});

// The maker's side. A secret key is the 64-byte libsodium form (seed and public key).
struct KeyPair {
    QByteArray publicKey; // 32 bytes
    QByteArray secretKey; // 64 bytes; callers wipe it with wipe() when done
};
KeyPair generateKeyPair();
// Checks that a secret key is well formed (its public half matches its seed); error set if not.
bool isValidSecretKey(const QByteArray& secretKey, QString* error);
QByteArray publicKeyOf(const QByteArray& secretKey);
QByteArray signBytes(const QByteArray& data, const QByteArray& secretKey);
// Signs a whole file; empty result and error set when it cannot be read.
QByteArray signFile(const QString& filePath, const QByteArray& secretKey, QString* error);
// A secret key file holds one line, the key in base64. It is created exclusively (an existing
// file is never overwritten) and readable by its owner only. Errors never quote the key.
bool writeSecretKeyFile(const QString& path, const QByteArray& secretKey, QString* error);
QByteArray readSecretKeyFile(const QString& path, QString* error);
// Overwrites a buffer that held secret bytes.
void wipe(QByteArray& bytes);

QString toBase64(const QByteArray& bytes);

} // namespace signature
} // namespace kavrin
