// kavrin-catalog keygen SECRET_KEY_FILE: makes a key pair for signing updates. The secret key goes
// to a new file readable by its owner only; the public key, which the updater's setting
// "publicKeys" accepts, is printed in base64.
#include "common/signature.h"
#include "tools/command.h"

#include <cstdio>

namespace {

using namespace kavrin::tool;
namespace signature = kavrin::signature;

const char kUsage[] = "keygen SECRET_KEY_FILE";

int runKeygen(const QStringList& arguments) {
    if (arguments.size() != 1 || arguments[0].isEmpty() || arguments[0].startsWith(QLatin1Char('-')))
        return usageError(QStringLiteral("give the secret key file to create"), kUsage);
    signature::KeyPair pair = signature::generateKeyPair();
    QString error;
    const bool written = signature::writeSecretKeyFile(arguments[0], pair.secretKey, &error);
    signature::wipe(pair.secretKey);
    if (!written)
        return fail(BadData, error);
    std::printf("%s\n", signature::toBase64(pair.publicKey).toLatin1().constData());
    return Success;
}

const Registration registration{{"keygen", kUsage, runKeygen}};

} // namespace
