#pragma once

#include <QString>

namespace atualiza {

// Asks a catalogue running from the folder to load its tables anew (after a data update), through
// its reload channel. False when none listens. Not on Windows yet, where the request is a window
// message.
bool requestCatalogueReload(const QString& catalogueFolder, int timeoutMs = 2000);

} // namespace atualiza
