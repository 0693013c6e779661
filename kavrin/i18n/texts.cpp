/*
 * Resolves text lookups against the compiled-in tables. A language number first selects a table,
 * and entry() then does the range check and a single array read that every text lookup here goes
 * through. Inside the file a missing text travels as a null pointer; the public functions turn it
 * into nullopt or an empty string. Nothing is stored between calls, so they can run in any order.
 */
#include "texts.h"

#include "texttables_p.h"

namespace kavrin::i18n {

namespace {

const detail::TextTableData& tableData(TextTable table) {
    switch (table) {
    case TextTable::Portuga:
        return detail::kPortuga;
    case TextTable::Ingles:
        return detail::kIngles;
    case TextTable::Espanha:
        return detail::kEspanha;
    case TextTable::Argentina:
        return detail::kArgentina;
    case TextTable::Alemao:
        return detail::kAlemao;
    case TextTable::Italiano:
        return detail::kItaliano;
    case TextTable::Frances:
        return detail::kFrances;
    case TextTable::Holandes:
        return detail::kHolandes;
    }
    return detail::kPortuga; // unreachable: every enumerator is handled above
}

// Null covers both an index outside 0 to kHighestTextIndex and a gap in the table, while an entry
// holding the empty text gives a valid pointer to "". The check must come before the cast, which
// would turn a negative index into a huge one.
const char* entry(TextTable table, int index) {
    if (index < 0 || index > kHighestTextIndex)
        return nullptr;
    return tableData(table).texts[static_cast<std::size_t>(index)];
}

} // namespace

std::optional<TextTable> tableForLanguage(int languageNumber) {
    switch (languageNumber) {
    case 1:
        return TextTable::Argentina;
    case 2:
    case 8:
        return TextTable::Portuga;
    case 3:
    case 11:
    case 12:
        return TextTable::Ingles;
    case 4:
        return TextTable::Alemao;
    case 5:
        return TextTable::Italiano;
    case 6:
        return TextTable::Frances;
    case 7:
        return TextTable::Holandes;
    case 9:
    case 10:
        return TextTable::Espanha;
    default:
        return std::nullopt;
    }
}

QString tableName(TextTable table) {
    switch (table) {
    case TextTable::Portuga:
        return QStringLiteral("Portuga");
    case TextTable::Ingles:
        return QStringLiteral("Ingles");
    case TextTable::Espanha:
        return QStringLiteral("Espanha");
    case TextTable::Argentina:
        return QStringLiteral("Argentina");
    case TextTable::Alemao:
        return QStringLiteral("Alemao");
    case TextTable::Italiano:
        return QStringLiteral("Italiano");
    case TextTable::Frances:
        return QStringLiteral("Frances");
    case TextTable::Holandes:
        return QStringLiteral("Holandes");
    }
    return {};
}

// Tries the names tableName gives for the members of kAllTextTables, so a new enumerator has to be
// added to both to be found here.
std::optional<TextTable> tableByName(const QString& name) {
    for (TextTable table : kAllTextTables) {
        if (tableName(table).compare(name, Qt::CaseInsensitive) == 0)
            return table;
    }
    return std::nullopt;
}

std::optional<QString> tableText(TextTable table, int index) {
    const char* text = entry(table, index);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

QList<int> tableIndexes(TextTable table) {
    QList<int> indexes;
    for (int index = 0; index <= kHighestTextIndex; ++index) {
        // Tests the pointer, not the text, so the indexes 152 to 160 are listed although their
        // text is empty.
        if (entry(table, index))
            indexes.append(index);
    }
    return indexes;
}

QString GetTranslatedText(int index, int languageNumber) {
    const std::optional<TextTable> table = tableForLanguage(languageNumber);
    if (!table)
        return {};
    const char* text = entry(*table, index);
    // Unlike tableText, this makes an empty entry and a missing one look alike: index 155 and
    // index 500 both give a text whose isEmpty() is true.
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace kavrin::i18n
