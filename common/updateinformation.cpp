/*
 * Turns the bytes of an information file into three strings by position. Reading a file hands its
 * bytes to the parser, which splits the decoded text into lines and takes the first three; a
 * failure at either stage yields no value and fills the error only if the caller passed one.
 */
#include "updateinformation.h"

#include "safefile.h"

#include <QDir>
#include <QStringDecoder>

namespace kavrin {

const QString UpdateInformation::kFileName = QStringLiteral("atual2009.inf");

namespace {

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Asked only after the assignment above, because the decoder converts when its result becomes
    // a QString.
    if (!utf8.hasError())
        return text;
    QStringDecoder western("windows-1252");
    if (western.isValid()) {
        text = western(bytes);
        if (!western.hasError())
            return text;
    }
    // Latin-1 maps every byte to a character, so decoding always ends with some text.
    return QString::fromLatin1(bytes);
}

} // namespace

QStringList updateInformationLines(const QByteArray& bytes) {
    const QString text = decode(bytes);
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(line);
            line.clear();
            // CR LF counts as one break; otherwise "A\r\nB" would give "A", "", "B" and shift the
            // later fields.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

std::optional<UpdateInformation> parseUpdateInformation(const QByteArray& bytes, const QString& name,
                                                        QString* error) {
    const QStringList lines = updateInformationLines(bytes);
    // Empty lines count: "A\n\nB" passes with an empty data stamp, while "A\nB\n" has two lines
    // and is refused.
    if (lines.size() < 3) {
        if (error)
            *error = QStringLiteral("\"%1\" holds %2 lines instead of three").arg(name).arg(lines.size());
        return std::nullopt;
    }
    return UpdateInformation{lines.at(0), lines.at(1), lines.at(2)};
}

std::optional<UpdateInformation> readUpdateInformationFile(const QString& path, QString* error) {
    const FileReadResult file = readRegularFile(path, UpdateInformation::kMaxFileSize);
    if (!file.ok) {
        if (error)
            *error = file.error;
        return std::nullopt;
    }
    return parseUpdateInformation(file.bytes, QDir::toNativeSeparators(path), error);
}

} // namespace kavrin
