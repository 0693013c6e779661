#pragma once

#include <QString>

namespace kavrin::update {

// Puts `from` in the place of `to` in one step: readers see either the old file or the new one,
// never a missing or half-written `to`. An existing `to` is replaced, read-only or not.
bool replaceFile(const QString& from, const QString& to, QString* error);

// Removes a file and its signature beside it; missing files are fine.
void removeWithSignature(const QString& path);

} // namespace kavrin::update
