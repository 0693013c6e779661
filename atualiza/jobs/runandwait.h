#pragma once

#include <QString>

namespace kavrin::update {

// Starts a file of the catalogue folder as a new process in that folder and waits, without
// limit, until it ends; events are handled meanwhile, so the window stays alive. A file that
// cannot be started is passed over without a word. Returns whether it ran.
bool RunAndWait(const QString& folder, const QString& fileName);

} // namespace kavrin::update
