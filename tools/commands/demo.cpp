// kavrin-catalog demo DIR [--seed N] [--scale full|small]: writes the CSV sources of the demo
// catalogue, one file per table file, for `build` to turn into table files.
#include "tools/command.h"
#include "tools/demo/democatalogue.h"

#include <QFile>
#include <exception>
#include <filesystem>

namespace {

using namespace kavrin::tool;

// Parses the folder, seed and scale, then hands them to writeDemoCatalogue, which does the
// writing. Options may stand before or after the folder, and a repeated option takes its last
// value. All arguments are checked before that call, so a usage error writes nothing.
const char kUsage[] = "demo DIR [--seed N] [--scale full|small]";

int runDemo(const QStringList& arguments) {
    // Empty also means "not given yet", which both the duplicate check and the final check rely
    // on.
    QString dir;
    std::uint64_t seed = kavrin::demo::kDefaultDemoSeed;
    kavrin::demo::Scale scale = kavrin::demo::Scale::Full;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        QString option = argument;
        QString value;
        bool hasValue = false;
        if (argument.startsWith(QLatin1String("--"))) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            // Splits at the first '=', so --seed=5 gives option --seed and value 5. The whole word
            // stays in argument for the message about an unknown option.
            if (equals > 0) {
                option = argument.left(equals);
                value = argument.mid(equals + 1);
                hasValue = true;
            }
        }
        if (option == QLatin1String("--seed") || option == QLatin1String("--scale")) {
            if (!hasValue) {
                if (i + 1 >= arguments.size())
                    return usageError(QStringLiteral("%1 needs a value").arg(option), kUsage);
                // Takes the next word whatever it looks like and skips it in the loop, so "--scale
                // --seed" is told as a bad scale.
                value = arguments[++i];
            }
            if (option == QLatin1String("--seed")) {
                bool ok = false;
                seed = value.toULongLong(&ok, 10);
                // Qt's conversion accepts a leading plus sign, so it is refused separately; ok
                // covers text that is no number or does not fit 64 bits.
                if (!ok || value.startsWith(QLatin1Char('+')))
                    return usageError(
                        QStringLiteral("the seed must be a whole number from 0 to 18446744073709551615, "
                                       "not '%1'")
                            .arg(value),
                        kUsage);
            } else if (value == QLatin1String("full")) {
                scale = kavrin::demo::Scale::Full;
            } else if (value == QLatin1String("small")) {
                scale = kavrin::demo::Scale::Small;
            } else {
                return usageError(QStringLiteral("the scale must be full or small, not '%1'").arg(value),
                                  kUsage);
            }
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return usageError(QStringLiteral("unknown option '%1'").arg(argument), kUsage);
        } else if (!dir.isEmpty()) {
            return usageError(QStringLiteral("one folder only, not also '%1'").arg(argument), kUsage);
        } else if (argument.isEmpty()) {
            // Reached while no folder is set, so an empty word after a valid folder gets the "one
            // folder only" message instead.
            return usageError(QStringLiteral("the folder name is empty"), kUsage);
        } else {
            dir = argument;
        }
    }
    if (dir.isEmpty())
        return usageError(QStringLiteral("the folder to write to is missing"), kUsage);
    try {
        kavrin::demo::writeDemoCatalogue(toPath(dir), seed, scale);
    } catch (const std::exception& error) {
        return fail(BadData, QString::fromUtf8(error.what()));
    }
    return Success;
}

const Registration registration{{"demo", kUsage, runDemo}};

} // namespace
