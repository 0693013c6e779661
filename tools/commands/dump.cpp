// kavrin-catalog dump TABLE_FILE: writes a table file as CSV, in the form build reads.
#include "kavrin/data/csvtable.h"
#include "kavrin/data/loadtable.h"
#include "tools/command.h"

#include <QFile>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

using namespace kavrin::tool;
namespace data = kavrin::data;

// Reads one table file, converts it to CSV and writes the text to the standard output. The CSV is
// complete in memory before the first byte goes out, so an unreadable table prints no partial CSV.
const char kUsage[] = "dump TABLE_FILE";

int runDump(const QStringList& arguments) {
    // A lone "-" is taken as a file name, while longer words starting with '-' are refused as
    // options.
    if (arguments.size() != 1 || arguments[0].isEmpty() ||
        (arguments[0].startsWith(QLatin1Char('-')) && arguments[0].size() > 1))
        return fail(
            BadUsage,
            QStringLiteral("give one table file (usage: kavrin-catalog %1)").arg(QLatin1String(kUsage)));
    try {
        const auto table = data::readTableFile(toPath(arguments[0]));
        const std::string csv = data::writeCsvTable(*table);
        if (!writeStandardOutput(csv))
            return fail(BadData, QStringLiteral("cannot write to the standard output"));
    } catch (const std::exception& e) {
        return fail(BadData, QString::fromUtf8(e.what()));
    }
    return Success;
}

const Registration registration{{"dump", kUsage, runDump}};

} // namespace
