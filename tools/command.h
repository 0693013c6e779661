#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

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

} // namespace kavrin::tool
