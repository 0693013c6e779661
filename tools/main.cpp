/*
 * Matches the first argument to a registered command, builds the kind of Qt application that
 * command needs, then hands it the remaining arguments and returns its result as the exit status.
 */
#include "command.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void printUsage() {
    std::fputs("usage: kavrin-catalog COMMAND [ARGUMENTS]\n\ncommands:\n", stderr);
    for (const kavrin::tool::Command& command : kavrin::tool::registeredCommands())
        std::fprintf(stderr, "  %s\n", command.usage);
}

} // namespace

int main(int argc, char** argv) {
    using namespace kavrin::tool;
    // Read from raw argv because the command decides which application to construct, and
    // QCoreApplication::arguments() needs that application to exist.
    const char* name = argc > 1 ? argv[1] : "";
    const Command* chosen = nullptr;
    for (const Command& command : registeredCommands()) {
        if (std::strcmp(name, command.name) == 0)
            chosen = &command;
    }
    std::unique_ptr<QCoreApplication> app;
    if (chosen && (chosen->needsGui || chosen->createApplication)) {
        // Must precede construction, when Qt picks its platform plugin; a value already set by the
        // user wins, otherwise no display is needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = chosen->createApplication ? chosen->createApplication(argc, argv)
                                        : std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help")) {
        printUsage();
        // A bare call is an error, while an explicit --help succeeds.
        return arguments.isEmpty() ? BadUsage : Success;
    }
    arguments.removeFirst();
    if (chosen)
        return chosen->run(arguments);
    fail(BadUsage, QStringLiteral("unknown command '%1'").arg(QString::fromLocal8Bit(name)));
    printUsage();
    return BadUsage;
}
