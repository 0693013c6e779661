// What the updater reads from outside: update information, key lists and signatures. Any bytes
// either parse or fail with a reason; nothing random ever passes as a valid signature.
#include "common/signature.h"
#include "common/updateinformation.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

using namespace kavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QString error;
    const std::optional<UpdateInformation> info =
        parseUpdateInformation(bytes, QStringLiteral("inf2009.inf"), &error);
    if (info.has_value() == !error.isEmpty())
        std::abort();
    if (info) {
        for (const QString& line : {info->programStamp, info->dataStamp, info->versionLabel}) {
            if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
                std::abort();
        }
    }

    const signature::PublicKeys keys = signature::parsePublicKeys(QString::fromUtf8(bytes));
    if (!keys.ok() && !keys.keys.empty())
        std::abort();

    // A fixed key and the input split into a signature and a message.
    static const signature::PublicKeys fixed =
        signature::parsePublicKeys(QStringLiteral("11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="));
    const signature::Verification verification = signature::verifyBytes(
        bytes.mid(signature::kSignatureBytes), bytes.left(signature::kSignatureBytes), fixed);
    if (verification.valid || verification.error.isEmpty())
        std::abort();
    return 0;
}
