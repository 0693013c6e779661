#pragma once

#include <QString>
#include <QStringList>

namespace kavrin::fonts {

// Whether the system lists a font family of that name (compared without regard to case).
bool isFamilyInstalled(const QString& family);

// Registers a font file for this run only (not installed for the system). Returns the families
// it provides, empty on failure.
QStringList registerTemporaryFont(const QString& path);

// Makes every request for the family `requested` use `replacement`.
void substituteFamily(const QString& requested, const QString& replacement);

} // namespace kavrin::fonts
