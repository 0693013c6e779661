/*
 * Splits a pasted text into numbers, looks each one up in the cross reference and writes the
 * resulting rows out as text. ParseNumberList feeds ConvertNumberList, whose rows go through
 * NumberListCells into joinTable. CSV and clipboard text share that one routine and differ in
 * separator, line end and the function that cleans a cell.
 */
#include "numberlist.h"

#include "crossreferencedisplay.h"
#include "kavrin/i18n/texts.h"

#include <QRegularExpression>

namespace kavrin::search {

using i18n::GetTranslatedText;

namespace {
constexpr int kKindColumnText = 30; // "Type"
constexpr int kCodeColumnText = 7;  // "Kavrin Part Number"

// The apostrophe is added before the quoting test, so it ends up inside the quotes: =A1,2 becomes
// "'=A1,2". Inner quotes are doubled before the outer pair goes on, otherwise the outer pair would
// be doubled too.
QString csvField(QString cell) {
    if (!cell.isEmpty() && QStringLiteral("=+-@\t\r").contains(cell.front()))
        cell.prepend(QLatin1Char('\''));
    if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) ||
        cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))) {
        cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

// Tab-separated text has no quoting here, so a tab or line break inside a cell would split it;
// each becomes one blank.
QString tabField(QString cell) {
    for (QChar& c : cell) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return cell;
}

// The line end also follows the last row.
template <class Field>
QString joinTable(const std::vector<NumberListRow>& rows, int languageNumber, QChar separator,
                  const QString& lineEnd, Field field) {
    QString text;
    const auto append = [&](const QStringList& cells) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i > 0)
                text += separator;
            text += field(cells[i]);
        }
        text += lineEnd;
    };
    append(NumberListHeader(languageNumber));
    for (const NumberListRow& row : rows)
        append(NumberListCells(row, languageNumber));
    return text;
}
} // namespace

// Blanks inside a piece are kept: "12 34; 56" gives "12 34" and "56".
QStringList ParseNumberList(QStringView text) {
    static const QRegularExpression separators(QStringLiteral("[\\r\\n,;]"));
    QStringList numbers;
    for (const QString& piece : text.toString().split(separators, Qt::SkipEmptyParts)) {
        const QString number = piece.trimmed();
        // SkipEmptyParts drops zero-length pieces, such as the one between CR and LF; a piece of
        // blanks is empty only after trimming.
        if (!number.isEmpty())
            numbers.append(number);
    }
    return numbers;
}

std::vector<NumberListRow> ConvertNumberList(const CrossReference& crossReference,
                                             const QStringList& inputs) {
    std::vector<NumberListRow> rows;
    // A lower bound: each input adds at least one row.
    rows.reserve(std::size_t(inputs.size()));
    for (const QString& input : inputs) {
        const std::vector<CrossMatch> matches = crossReference.Lookup(input);
        if (matches.empty())
            rows.push_back({input, std::nullopt, {}, {}});
        for (const CrossMatch& match : matches)
            rows.push_back({input, match.kind, match.source, match.displayCode});
    }
    return rows;
}

QStringList NumberListHeader(int languageNumber) {
    return {GetTranslatedText(i18n::kNumberEnteredText, languageNumber),
            GetTranslatedText(kKindColumnText, languageNumber),
            GetTranslatedText(i18n::kBrandText, languageNumber),
            GetTranslatedText(kCodeColumnText, languageNumber)};
}

QStringList NumberListCells(const NumberListRow& row, int languageNumber) {
    // The kind may be dereferenced only past this check.
    if (!row.kind)
        return {row.input, GetTranslatedText(i18n::kNotFoundText, languageNumber), QString(), QString()};
    return {row.input, CrossKindText(*row.kind, languageNumber), row.source, row.code};
}

QString NumberListCsv(const std::vector<NumberListRow>& rows, int languageNumber) {
    return joinTable(rows, languageNumber, QLatin1Char(','), QStringLiteral("\r\n"), csvField);
}

QString NumberListTabText(const std::vector<NumberListRow>& rows, int languageNumber) {
    return joinTable(rows, languageNumber, QLatin1Char('\t'), QStringLiteral("\n"), tabField);
}

} // namespace kavrin::search
