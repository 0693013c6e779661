#pragma once

#include <QString>

namespace kavrin::update {

// Asks the catalogue that handed over to replacement mode to quit. The id is what the catalogue
// passed: its application window on Windows (the quit message is posted there), its process id
// elsewhere (SIGTERM). The request is sent only to a catalogue program of this folder, so a
// stale or forged id can never end another program. Returns whether it was sent.
bool requestCatalogueQuit(qint64 id, const QString& folder);

// Reads the id argument: a decimal number above zero, else nothing is sent.
bool parseCatalogueId(const QString& argument, qint64* id);

} // namespace kavrin::update
