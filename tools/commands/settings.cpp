// kavrin-catalog settings get KEY VALUE
// kavrin-catalog settings set KEY VALUE DATA [--int]
// Reads and writes the catalogue's settings store, with key paths as the program uses them
// (for example "Software\kavrin\diretorio2009" and "diretorio"), for support and scripted installs.
#include "common/settingsstore.h"
#include "tools/command.h"

#include <cstdio>

namespace kavrin::tool {
namespace {

// Matches the action word and the exact argument count together, so an unknown action, a missing
// argument or an extra one all fall through to the usage failure at the end.
int runSettings(const QStringList& arguments) {
    const QString usage =
        QStringLiteral("usage: settings get KEY VALUE | settings set KEY VALUE DATA [--int]");
    const QString action = arguments.value(0);
    SettingsStore store;
    try {
        if (action == QLatin1String("get") && arguments.size() == 3) {
            const QString& key = arguments.at(1);
            const QString& name = arguments.at(2);
            // Asking for existence first gives a missing value its own message, so the 0 that
            // stands in below is not how a missing value shows.
            if (!store.valueExists(key, name))
                return fail(BadData, QStringLiteral("no value '%1' under '%2'").arg(name, key));
            std::optional<QString> text;
            // A value that is not stored as a string makes readString throw SettingsTypeError. It
            // is then read again as an integer and printed in decimal, so the caller need not know
            // the stored type.
            try {
                text = store.readString(key, name);
            } catch (const SettingsTypeError&) {
                text = QString::number(store.readInteger(key, name).value_or(0));
            }
            std::printf("%s\n", text->toUtf8().constData());
            return Success;
        }
        if (action == QLatin1String("set") && (arguments.size() == 4 || arguments.size() == 5)) {
            // The fifth argument can only be --int. Without it the data is stored as a string,
            // even when it is all digits.
            const bool integer = arguments.size() == 5;
            if (integer && arguments.at(4) != QLatin1String("--int"))
                return fail(BadUsage, usage);
            if (integer) {
                bool ok = false;
                // The whole text must be a decimal number within -2147483648 to 2147483647: "12x"
                // or "3000000000" clears ok and nothing is written.
                const qint32 number = arguments.at(3).toInt(&ok);
                if (!ok)
                    return fail(BadData, QStringLiteral("'%1' is not a 32-bit integer").arg(arguments.at(3)));
                store.writeInteger(arguments.at(1), arguments.at(2), number);
            } else {
                store.writeString(arguments.at(1), arguments.at(2), arguments.at(3));
            }
            return Success;
        }
    } catch (const std::exception& error) {
        return fail(BadData, QString::fromUtf8(error.what()));
    }
    return fail(BadUsage, usage);
}

const Registration registration{
    {"settings", "settings get KEY VALUE | settings set KEY VALUE DATA [--int]", runSettings}};

} // namespace
} // namespace kavrin::tool
