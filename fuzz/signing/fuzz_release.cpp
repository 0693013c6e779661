// The release information reader meets the server's bytes before anything else of an update.
// Any bytes either parse or fail with a reason; what parses is exactly what the writer would
// write for it, so one text has one meaning; nothing random passes the signature check.
#include "common/releaseinformation.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <cstdlib>

using namespace kavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QString error;
    const std::optional<release::ReleaseInformation> information = release::parse(bytes, &error);
    if (information.has_value() == !error.isEmpty())
        std::abort();
    if (information) {
        if (release::format(*information) != bytes)
            std::abort();
        if (information->release < 1 || information->expires < information->published ||
            information->entries.size() > std::size_t(release::kMaxEntries))
            std::abort();
        for (const release::Entry& entry : information->entries) {
            if (entry.sha256.size() != 32 || entry.size < 0)
                std::abort();
            // A name never leaves the server's root nor names a folder.
            for (const QString& segment : entry.name.split(QLatin1Char('/')))
                if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
                    std::abort();
        }
    }

    static const signature::PublicKeys fixed =
        signature::parsePublicKeys(QStringLiteral("11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="));
    const release::Check check =
        release::check(bytes.mid(signature::kSignatureBytes), bytes.left(signature::kSignatureBytes), fixed,
                       QDateTime::fromSecsSinceEpoch(0, Qt::UTC), 0);
    if (check.ok() || check.information || check.refusal != release::Refusal::NotSigned)
        std::abort();
    return 0;
}
