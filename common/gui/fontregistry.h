#pragma once

#include <QString>
#include <QStringList>

namespace kavrin::fonts {

// Starts reading the system's font configuration on a second thread, at the program's start: it
// takes a few milliseconds, and the first screen needs it only later. The functions below wait
// for it. Does nothing where the system keeps no such configuration.
void startReadingSystemFonts();

// Whether the system lists a font family of that name (compared without regard to case).
bool isFamilyInstalled(const QString& family);

// Registers a font file for this run only (not installed for the system). Returns the families
// it provides, empty on failure.
QStringList registerTemporaryFont(const QString& path);

// Makes every request for the family `requested` use `replacement`.
void substituteFamily(const QString& requested, const QString& replacement);

} // namespace kavrin::fonts
