/*
 * Turns the bytes of an information file into three text lines or an error. Reading from disk only
 * adds the opening and a size bound before the shared parser, which decodes the bytes first and
 * then splits the text.
 */
#include "updateinfo.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace kavrin::update {

namespace {

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // The decoder converts only when its result becomes a QString, so the error state means
    // something only after that assignment.
    if (!utf8.hasError())
        return text;
    QStringDecoder western("windows-1252");
    // Not every Qt build knows this code page; Latin-1, which accepts any byte, is the last
    // resort.
    if (western.isValid()) {
        text = western(bytes);
        if (!western.hasError())
            return text;
    }
    return QString::fromLatin1(bytes);
}

// Empty lines inside the text are kept, so positions stay true: "a\r\n\r\nb\n" gives "a", "" and
// "b".
QStringList splitLines(const QString& text) {
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(line);
            line.clear();
            // Skips the LF of a CR LF pair, which would otherwise add an empty line and shift the
            // stamps.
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

} // namespace

UpdateInfoRead parseUpdateInfo(const QByteArray& bytes, const QString& name) {
    UpdateInfoRead result;
    const QStringList lines = splitLines(decode(bytes));
    if (lines.size() < 3) {
        result.error = QStringLiteral("\"%1\" holds %2 lines instead of three").arg(name).arg(lines.size());
        return result;
    }
    result.info = UpdateInfo{lines.at(0), lines.at(1), lines.at(2)};
    return result;
}

UpdateInfoRead readUpdateInfo(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        UpdateInfoRead result;
        result.error = QStringLiteral("Cannot open file \"%1\". %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    // The information is three short lines; anything far longer is some other file.
    const QByteArray bytes = file.read(64 * 1024);
    return parseUpdateInfo(bytes, QDir::toNativeSeparators(path));
}

} // namespace kavrin::update
