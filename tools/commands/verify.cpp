// kavrin-catalog verify PUBLIC_KEY FILE: checks FILE against FILE.sig as the updater does.
// PUBLIC_KEY is a base64 key as keygen prints it, or several separated by ";", "," or blanks.
// Exit 0 when valid, 1 when not (with the reason), 2 on bad usage or a malformed key.
#include "common/signature.h"
#include "tools/command.h"

namespace {

using namespace kavrin::tool;
namespace signature = kavrin::signature;

const char kUsage[] = "verify PUBLIC_KEY FILE";

int runVerify(const QStringList& arguments) {
    if (arguments.size() != 2 || arguments[0].isEmpty() || arguments[1].isEmpty() ||
        arguments[1].startsWith(QLatin1Char('-')))
        return usageError(QStringLiteral("give the public key and the file to check"), kUsage);
    const signature::PublicKeys keys = signature::parsePublicKeys(arguments[0]);
    if (!keys.ok())
        return usageError(keys.error, kUsage);
    if (keys.keys.empty())
        return usageError(QStringLiteral("no public key given"), kUsage);
    const signature::Verification result = signature::verifyFile(arguments[1], keys);
    if (!result.valid)
        return fail(BadData, result.error);
    return Success;
}

const Registration registration{{"verify", kUsage, runVerify}};

} // namespace
