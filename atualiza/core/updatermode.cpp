/*
 * Maps the first argument to a mode by exact comparison, so "01" or an empty string gives None.
 */
#include "updatermode.h"

namespace atualiza {

UpdaterCommand parseCommandLine(const QStringList& arguments) {
    UpdaterCommand command;
    if (arguments.isEmpty())
        return command;
    const QString& first = arguments.at(0);
    if (first == QLatin1String("1")) {
        command.mode = UpdaterMode::Check;
    } else if (first == QLatin1String("2")) {
        command.mode = UpdaterMode::Replacement;
        if (arguments.size() > 1) {
            bool ok = false;
            const qint64 id = arguments.at(1).toLongLong(&ok, 10);
            // A malformed or overflowing number leaves windowId empty, but the mode stays
            // Replacement.
            if (ok)
                command.windowId = id;
        }
    } else {
        command.mode = UpdaterMode::None;
    }
    return command;
}

} // namespace atualiza
