// kavrin-catalog sign SECRET_KEY_FILE FILE: writes the detached signature of FILE to FILE.sig.
#include "common/signature.h"
#include "tools/command.h"

#include <QFile>
#include <QSaveFile>

namespace {

using namespace kavrin::tool;
namespace signature = kavrin::signature;

const char kUsage[] = "sign SECRET_KEY_FILE FILE";

// An empty argument counts as an option too, so it is refused with the same usage message. A file
// whose name starts with a dash has to be given with a path, such as ./-name.
bool isOption(const QString& argument) {
    return argument.isEmpty() || argument.startsWith(QLatin1Char('-'));
}

int runSign(const QStringList& arguments) {
    if (arguments.size() != 2 || isOption(arguments[0]) || isOption(arguments[1]))
        return usageError(QStringLiteral("give the secret key file and the file to sign"), kUsage);
    QString error;
    // Not const, because wipe has to change it in place. An empty result means failure, with the
    // reason in error.
    QByteArray secretKey = signature::readSecretKeyFile(arguments[0], &error);
    if (secretKey.isEmpty())
        return fail(BadData, error);
    const QByteArray sig = signature::signFile(arguments[1], secretKey, &error);
    // Done before the signature is tested, so the key is wiped on the failing path as well.
    signature::wipe(secretKey);
    if (sig.isEmpty())
        return fail(BadData, error);

    const QString sigPath = arguments[1] + signature::kSignatureSuffix;
    // QSaveFile writes to a temporary file and replaces the target only on commit. If opening,
    // writing or committing fails, an earlier signature file stays as it was.
    QSaveFile file(sigPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(sig) != sig.size() || !file.commit())
        return fail(BadData, QStringLiteral("cannot write \"%1\": %2").arg(sigPath, file.errorString()));
    // Signatures are public: a web server's own user must be able to read them.
    QFile::setPermissions(sigPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::ReadOther);
    return Success;
}

const Registration registration{{"sign", kUsage, runSign}};

} // namespace
