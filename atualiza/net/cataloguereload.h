#pragma once

#include <QString>

namespace atualiza {

// Asks a catalogue running from the folder to load its tables anew (after a data update): on
// Windows the reload window message posted to the windows of the folder's catalogue program,
// elsewhere the request line on its reload channel. False when no catalogue was reached.
bool requestCatalogueReload(const QString& catalogueFolder, int timeoutMs = 2000);

} // namespace atualiza
