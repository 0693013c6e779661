#pragma once

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kavrin::search {
class SearchLogic;
}

namespace kavrin::tool {

// Exit statuses of every subcommand.
enum Exit : int {
    Success = 0,
    BadData = 1,  // bad data or a bad filter: one line on stderr
    BadUsage = 2, // unknown subcommand, missing or unknown option
};

// One subcommand: its name, a one-line usage text and the function that runs it with the
// arguments after the name. Commands that paint (pictures, reports) ask for a GUI application,
// which runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
struct Command {
    const char* name;
    const char* usage;
    std::function<int(const QStringList& arguments)> run;
    bool needsGui = false;
    // Commands that may build real windows create their own application object (a QApplication
    // when they do); it runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
    std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)> createApplication = {};
};

// All registered subcommands, sorted by name.
std::vector<Command>& registeredCommands();

// A subcommand file registers itself with one static object:
//   static const kavrin::tool::Registration registration{{"dump", "dump TABLE_FILE", runDump}};
struct Registration {
    explicit Registration(Command command);
};

// Prints "kavrin-catalog: <message>" on stderr and returns the status, for one-line failures.
int fail(Exit status, const QString& message);

// A usage failure: the message and where the usage is told, on one line; returns BadUsage.
int usageError(const QString& message, const char* usage);

// A file or folder named on the command line.
std::filesystem::path toPath(const QString& argument);

// Writes bytes to the standard output unchanged (no line-end translation); false on failure.
bool writeStandardOutput(std::string_view bytes);

// A subcommand's arguments: its value options and its other words, in order.
struct ParsedArguments {
    QStringList positional;
    std::map<QString, QString> values;

    bool has(const char* option) const { return values.count(QLatin1String(option)) > 0; }
    QString value(const char* option) const; // empty when absent
};

// Refuses a word that is not an option, given the words kept before it; nothing to keep it.
using PositionalCheck = std::function<std::optional<QString>(const QString& word, const QStringList& before)>;

// Splits the arguments. A value option is given as "--name value" or "--name=value", once at
// most; any other word that starts with '-' (but "-" alone) is an unknown option. Returns the
// usage fault of the first bad word, or nothing; faults are told in the order of the words.
std::optional<QString> parseArguments(const QStringList& arguments,
                                      const std::function<bool(const QString& option)>& isValueOption,
                                      ParsedArguments& parsed, const PositionalCheck& checkPositional = {});

// --language N: sets the language number when the option is given (callers start from 2,
// Portuguese); returns the usage fault when N is not a language with texts.
std::optional<QString> readLanguageOption(const ParsedArguments& parsed, int& language);

// --markets all|none|P,P,...: sets the market positions to check when the option is given;
// returns the usage fault of a bad list.
std::optional<QString> readMarketsOption(const ParsedArguments& parsed, QList<int>& markets);

// The market boxes as the screen sets them up, then exactly the given positions checked.
void checkMarkets(search::SearchLogic& logic, const QList<int>& markets);

// Numbers are read and written with the decimal separator of the environment's locale (LC_ALL,
// LC_NUMERIC, LANG).
void useLocaleDecimalSeparator();

} // namespace kavrin::tool
