/*
 * Shared plumbing for the subcommands of the command-line tool: a sorted registry of commands,
 * error reporting, raw output and argument parsing. parseArguments splits the arguments into
 * option values and positionals, and the read functions then turn the stored text into checked
 * numbers. Parsing and reading report a fault as a returned message, with nullopt meaning success,
 * while fail and usageError print a message and give back the exit status.
 */
#include "command.h"

#include "common/filepath.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/search/searchlogic.h"

#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace kavrin::tool {

// The list is created on the first call, so a Registration constructed during static
// initialisation of any source file finds it ready.
std::vector<Command>& registeredCommands() {
    static std::vector<Command> commands;
    return commands;
}

Registration::Registration(Command command) {
    auto& commands = registeredCommands();
    commands.push_back(std::move(command));
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
}

int fail(Exit status, const QString& message) {
    std::fprintf(stderr, "kavrin-catalog: %s\n", message.toUtf8().constData());
    return status;
}

int usageError(const QString& message, const char* usage) {
    // arg() fills only the usage literal, before the strings are joined, so a "%1" inside the
    // message is left as it is.
    return fail(BadUsage, message + QStringLiteral(" (usage: kavrin-catalog %1)").arg(QLatin1String(usage)));
}

std::filesystem::path toPath(const QString& argument) {
    return toFilesystemPath(argument);
}

bool writeStandardOutput(std::string_view bytes) {
#ifdef _WIN32
    // In text mode Windows would write each "\n" as "\r\n" and change the bytes.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // The flush brings out write errors that buffering would otherwise hide from the result.
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

QString ParsedArguments::value(const char* option) const {
    const auto found = values.find(QLatin1String(option));
    return found == values.end() ? QString() : found->second;
}

// Stops at the first fault; parsed then still holds what was accepted before it.
std::optional<QString> parseArguments(const QStringList& arguments,
                                      const std::function<bool(const QString& option)>& isValueOption,
                                      ParsedArguments& parsed, const PositionalCheck& checkPositional) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        QString option = argument;
        std::optional<QString> value;
        if (argument.startsWith(QLatin1String("--"))) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            // "--markets=0,2" becomes option "--markets" with value "0,2"; "--markets=" gives an
            // empty value, which still counts as given.
            if (equals > 0) {
                option = argument.left(equals);
                value = argument.mid(equals + 1);
            }
        }
        if (isValueOption(option)) {
            if (!value) {
                if (i + 1 >= arguments.size())
                    return QStringLiteral("%1 needs a value").arg(option);
                // The next argument is taken whole, even if it starts with a dash, and the loop
                // skips it.
                value = arguments[++i];
            }
            if (parsed.values.count(option))
                return QStringLiteral("%1 is given twice").arg(option);
            parsed.values[option] = *value;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // A lone "-" does not come here; it is a positional argument.
            return QStringLiteral("unknown option '%1'").arg(argument);
        } else {
            if (checkPositional) {
                if (auto fault = checkPositional(argument, parsed.positional))
                    return fault;
            }
            parsed.positional << argument;
        }
    }
    return std::nullopt;
}

std::optional<QString> readLanguageOption(const ParsedArguments& parsed, int& language) {
    if (!parsed.has("--language"))
        return std::nullopt;
    const QString text = parsed.value("--language");
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || !i18n::tableForLanguage(number))
        return QStringLiteral("the language number must be one of 1 to 12, not '%1'").arg(text);
    language = number;
    return std::nullopt;
}

std::optional<QString> readMarketsOption(const ParsedArguments& parsed, QList<int>& markets) {
    if (!parsed.has("--markets"))
        return std::nullopt;
    const QString text = parsed.value("--markets").trimmed();
    // Collected apart so that a bad entry leaves the caller's markets unchanged. "none" keeps the
    // list empty, and "0, 2" gives 0 and 2.
    QList<int> positions;
    if (text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        positions << 0;
    } else if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0) {
        for (const QString& part : text.split(QLatin1Char(','))) {
            bool ok = false;
            const int position = part.trimmed().toInt(&ok);
            if (!ok || position < 0 || position >= search::SearchLogic::kMarketPositions)
                return QStringLiteral("--markets takes all, none or positions from 0 to 4, not '%1'")
                    .arg(text);
            positions << position;
        }
    }
    markets = positions;
    return std::nullopt;
}

void checkMarkets(search::SearchLogic& logic, const QList<int>& markets) {
    logic.SetUpMarkets(-1);
    for (int position : markets)
        logic.SetMarketChecked(position, true);
}

void useLocaleDecimalSeparator() {
    // Any separator other than a comma falls back to the point.
    const QString point = QLocale::system().decimalPoint();
    data::setDecimalSeparator(point == QLatin1String(",") ? ',' : '.');
}

} // namespace kavrin::tool
