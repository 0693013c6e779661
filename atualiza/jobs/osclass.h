#pragma once

#include <QString>

namespace kavrin::update {

// The operating-system class that picks the DCOM installer of components mode.
enum class WindowsFamily { Windows9x, WindowsNT, Other };

int osClassFor(WindowsFamily family, int majorVersion, int minorVersion);
// The class of the running system: from the Windows version information, 0 on other systems.
int GetOsClass();

// The DCOM installer for a class; empty when the class needs none (Windows 2000).
QString dcomInstallerFor(int osClass);

} // namespace kavrin::update
