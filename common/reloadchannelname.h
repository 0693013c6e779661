#pragma once

#include <QByteArray>
#include <QString>

namespace kavrin {

// The reload request other programs send to a running catalogue (window message 45156 on
// Windows). Elsewhere it is this line on a local socket named after the catalogue folder in the
// user's private runtime folder.
inline constexpr int kReloadMessage = 45156;
QByteArray reloadRequestLine();

// The socket a catalogue of that folder listens on; empty where the user has no private runtime
// folder, as there is then no channel. On Windows the bare name.
QString reloadChannelName(const QString& catalogueFolder);

} // namespace kavrin
