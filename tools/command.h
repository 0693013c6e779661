#pragma once

#include <QStringList>

#include <functional>

namespace kavrin::tool {

// Exit statuses of every subcommand.
enum Exit : int {
    Success = 0,
    BadData = 1,  // bad data or a bad filter: one line on stderr
    BadUsage = 2, // unknown subcommand, missing or unknown option
};

// One subcommand: its name, a one-line usage text and the function that runs it with the
// arguments after the name.
struct Command {
    const char* name;
    const char* usage;
    std::function<int(const QStringList& arguments)> run;
};

} // namespace kavrin::tool
