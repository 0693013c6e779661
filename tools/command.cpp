#include "command.h"

#include "common/filepath.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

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

int usageError(const QString& message, const char* usage) {
    return fail(BadUsage, message + QStringLiteral(" (usage: kavrin-catalog %1)").arg(QLatin1String(usage)));
}

std::filesystem::path toPath(const QString& argument) {
    return toFilesystemPath(argument);
}

bool writeStandardOutput(std::string_view bytes) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

} // namespace kavrin::tool
