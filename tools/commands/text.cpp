// kavrin-catalog text: the catalogue's translated texts, for checks and for translators.
#include "kavrin/i18n/texts.h"
#include "tools/command.h"

#include <cstdio>
#include <optional>

namespace {

using namespace kavrin::tool;
namespace i18n = kavrin::i18n;

constexpr int kDefaultLanguage = 2; // Portuguese, the wording every table translates

// Writes the bytes by count, so a percent sign in a text is not taken as a format and a zero
// character does not cut it short. The output is UTF-8 whatever the locale.
void printUtf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// Accepts decimal integers with an optional sign. An empty text, trailing letters as in "12x" or a
// number beyond the int range gives nullopt.
std::optional<int> parseInteger(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A table by language number or by name ("Alemao").
std::optional<i18n::TextTable> parseTable(const QString& text) {
    // A number is only ever taken as a language number: if it selects no table, it is not tried
    // again as a name.
    if (const std::optional<int> number = parseInteger(text))
        return i18n::tableForLanguage(*number);
    return i18n::tableByName(text);
}

// Prints one line per index that tableIndexes lists: the index, a tab and the text. An index
// without a text still gets its line, with nothing after the tab.
int printTable(i18n::TextTable table) {
    for (int index : i18n::tableIndexes(table))
        printUtf8(QString::number(index) + QLatin1Char('\t') +
                  i18n::tableText(table, index).value_or(QString()) + QLatin1Char('\n'));
    return Success;
}

// Collects the arguments first and judges their combination afterwards, so the index and the
// options may come in any order. The values stay as text until then. An option given twice keeps
// its last value.
int runText(const QStringList& arguments) {
    std::optional<int> index;
    std::optional<QString> language;
    std::optional<QString> table;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Reads the value of the current option in either form. For "--language=3" it skips the 10
        // characters of the name and the equals sign and returns "3". For "--language 3" it
        // returns the next argument and advances i, so the loop does not meet the value again. An
        // option that stands last without a value gives nullopt, while "--language=" gives an
        // empty text.
        const auto optionValue = [&](const QString& option) -> std::optional<QString> {
            if (argument.startsWith(option + QLatin1Char('=')))
                return argument.mid(option.size() + 1);
            if (argument == option && i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };
        if (argument == QLatin1String("--language") || argument.startsWith(QLatin1String("--language="))) {
            language = optionValue(QStringLiteral("--language"));
            if (!language)
                return fail(BadUsage, QStringLiteral("--language needs a language number"));
        } else if (argument == QLatin1String("--table") || argument.startsWith(QLatin1String("--table="))) {
            table = optionValue(QStringLiteral("--table"));
            if (!table)
                return fail(BadUsage, QStringLiteral("--table needs a language number or a table name"));
        } else if (!index && parseInteger(argument)) {
            // Only the first number is taken as the index. A second one fails the condition and is
            // reported as unexpected.
            index = parseInteger(argument); // negative indexes are indexes too, not options
        } else {
            return fail(BadUsage, QStringLiteral("unexpected argument '%1'").arg(argument));
        }
    }

    // Listing a table and looking up one text exclude each other, so an index or a language next
    // to --table is an error and not ignored.
    if (table) {
        if (index || language)
            return fail(BadUsage, QStringLiteral("--table takes no index and no --language"));
        const std::optional<i18n::TextTable> chosen = parseTable(*table);
        if (!chosen)
            return fail(BadUsage, QStringLiteral("'%1' selects no text table").arg(*table));
        return printTable(*chosen);
    }
    if (!index)
        return fail(BadUsage, QStringLiteral("give a text index or --table"));
    int languageNumber = kDefaultLanguage;
    if (language) {
        // An empty value from "--language=" ends up here, and is refused because it is not a
        // number.
        const std::optional<int> number = parseInteger(*language);
        if (!number)
            return fail(BadUsage, QStringLiteral("language number '%1' is not a number").arg(*language));
        languageNumber = *number;
    }
    // As the screens see it: a number without a table and an index without an entry print an
    // empty line.
    printUtf8(i18n::GetTranslatedText(*index, languageNumber) + QLatin1Char('\n'));
    return Success;
}

const Registration registration{
    {"text", "text INDEX [--language N] | text --table N|NAME   (translated texts; language 2 by default)",
     runText}};

} // namespace
