// kavrin-catalog install PROGRAM_FILE FOLDER [--no-shortcut] [--no-start]
// Installs a catalogue program into a folder with the installation dialog's own steps, for
// administrators who roll the catalogue out without clicks: the folder value in the settings
// store, the program copied there as kavrin.exe (an existing one is kept), the desktop launcher
// and the start of the installed copy.
#include "common/processstarter.h"
#include "common/settingsstore.h"
#include "kavrin/startup/installation.h"
#include "tools/command.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace kavrin::tool {
namespace {

constexpr const char* kUsage = "install PROGRAM_FILE FOLDER [--no-shortcut] [--no-start]";

void printLine(const char* label, const QString& path) {
    std::printf("%s: %s\n", label, QDir::toNativeSeparators(path).toUtf8().constData());
}

int runInstall(const QStringList& arguments) {
    QStringList positional;
    Installation::Options options;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--no-shortcut"))
            options.shortcut = false;
        else if (argument == QLatin1String("--no-start"))
            options.start = false;
        else if (argument.startsWith(QLatin1String("--")))
            return usageError(QStringLiteral("unknown option '%1'").arg(argument), kUsage);
        else
            positional.append(argument);
    }
    if (positional.size() != 2)
        return usageError(QStringLiteral("install needs the program file and the folder"), kUsage);
    const QString& program = positional.at(0);
    if (!QFileInfo(program).isFile())
        return fail(BadData, QStringLiteral("'%1' is not a file").arg(program));

    try {
        SettingsStore settings;
        Installation installation(QFileInfo(program).absoluteFilePath(), settings,
                                  ProcessStarter::instance());
        const Installation::Outcome outcome = installation.install(positional.at(1), options);
        if (!outcome.program.isEmpty() && QFileInfo::exists(outcome.program))
            printLine(outcome.kept ? "kept" : "installed", outcome.program);
        if (!outcome.shortcut.isEmpty())
            printLine("shortcut", outcome.shortcut);
        else if (outcome.shortcutFailed)
            std::fprintf(stderr, "kavrin-catalog: the desktop launcher could not be written\n");
        if (outcome.started)
            printLine("started", outcome.program);
        if (!outcome.ok)
            return fail(BadData, outcome.error);
    } catch (const std::exception& error) {
        return fail(BadData, QString::fromLocal8Bit(error.what()));
    }
    return Success;
}

const Registration registration{{"install", kUsage, runInstall}};

} // namespace
} // namespace kavrin::tool
