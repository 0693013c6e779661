/*
 * Turns the raw bytes of the update information file into its three fields. Bytes go through a
 * size-limited read, a split into lines and a pick by position; the last two steps also work on
 * bytes that never came from a file.
 */
#include "updateinformation.h"

#include "common/safefile.h"

#include <QDir>
#include <QStringDecoder>

namespace kavrin {

const QString UpdateInformation::kFileName = QStringLiteral("atual2009.inf");

QStringList updateInformationLines(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // One invalid sequence has the whole text decoded again as Latin-1, which accepts any byte.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only one empty piece is dropped: "a\nb\nc\n" gives three lines, and "a\nb\n\n" also gives
    // three, the last empty.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

std::optional<UpdateInformation> parseUpdateInformation(const QByteArray& bytes) {
    const QStringList lines = updateInformationLines(bytes);
    if (lines.size() < 3)
        return std::nullopt;
    // Lines after the third are ignored.
    return UpdateInformation{lines.at(0), lines.at(1), lines.at(2)};
}

std::optional<UpdateInformation> readUpdateInformationFile(const QString& path, QString* error) {
    const FileReadResult file = readRegularFile(path, UpdateInformation::kMaxFileSize);
    if (!file.ok) {
        if (error)
            *error = file.error;
        return std::nullopt;
    }
    std::optional<UpdateInformation> information = parseUpdateInformation(file.bytes);
    if (!information && error)
        *error = QStringLiteral("\"%1\" holds %2 lines instead of three")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(updateInformationLines(file.bytes).size());
    return information;
}

} // namespace kavrin
