#pragma once

#include <QStringList>
#include <optional>

namespace atualiza {

// What the updater does, decided by its first command-line argument.
enum class UpdaterMode {
    Components,  // no argument: download and run the data-access component installers
    Check,       // "1": compare the update information with the server's and download
    Replacement, // "2" and a window id: put a downloaded catalogue program in place
    None,        // anything else: the start sequence only, then "Done."
};

struct UpdaterCommand {
    UpdaterMode mode = UpdaterMode::Components;
    // Replacement mode only: the id of the catalogue's window (the process id on Linux) that
    // receives the quit request; empty when the second argument is missing or not a number.
    std::optional<qint64> windowId;
};

// The arguments after the program name.
UpdaterCommand parseCommandLine(const QStringList& arguments);

} // namespace atualiza
