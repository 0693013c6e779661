#include "command.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

namespace kavrin::tool {
namespace {

// Every subcommand, in the order `kavrin-catalog --help` lists them.
std::vector<Command> commands() {
    return {
    };
}

void printUsage(const std::vector<Command>& all) {
    std::fputs("usage: kavrin-catalog COMMAND [ARGUMENTS]\n\ncommands:\n", stderr);
    for (const Command& command : all)
        std::fprintf(stderr, "  %s\n", command.usage);
}

} // namespace
} // namespace kavrin::tool

int main(int argc, char** argv) {
    using namespace kavrin::tool;
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const std::vector<Command> all = commands();
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help")) {
        printUsage(all);
        return arguments.isEmpty() ? BadUsage : Success;
    }
    const QString name = arguments.takeFirst();
    for (const Command& command : all) {
        if (name == QLatin1String(command.name))
            return command.run(arguments);
    }
    std::fprintf(stderr, "kavrin-catalog: unknown command '%s'\n", name.toLocal8Bit().constData());
    printUsage(all);
    return BadUsage;
}
