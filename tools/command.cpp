#include "command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kavrin::tool {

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

} // namespace kavrin::tool
