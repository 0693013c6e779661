/*
 * Turns a Windows family and version into a class number, and that number into the DCOM installer
 * to fetch. Class 0 stands for a system that matches no listed version.
 */
#include "osclass.h"

#include "updatefiles.h"

#include <QOperatingSystemVersion>

namespace kavrin::update {

int osClassFor(WindowsFamily family, int majorVersion, int minorVersion) {
    switch (family) {
    case WindowsFamily::Windows9x:
        // Version 4.0 gives 1, 4.10 gives 2, and a major version above 4 gives 2 whatever its
        // minor.
        return majorVersion > 4 || (majorVersion == 4 && minorVersion >= 10) ? 2 : 1;
    case WindowsFamily::WindowsNT:
        if (majorVersion == 3 && minorVersion == 5)
            return 3;
        if (majorVersion == 4 && minorVersion == 0)
            return 4;
        // Matches are exact: 5.0 gives 5, while 5.1 falls through to 0.
        if (majorVersion == 5 && minorVersion == 0)
            return 5;
        return 0;
    case WindowsFamily::Other:
        break;
    }
    return 0;
}

int GetOsClass() {
#ifdef Q_OS_WIN
    // Every Windows that runs this program is of the NT family.
    const QOperatingSystemVersion version = QOperatingSystemVersion::current();
    return osClassFor(WindowsFamily::WindowsNT, version.majorVersion(), version.minorVersion());
#else
    return osClassFor(WindowsFamily::Other, 0, 0);
#endif
}

QString dcomInstallerFor(int osClass) {
    switch (osClass) {
    case 2:
        return kDcom98Installer;
    case 5:
        // An empty name makes runComponentsJob skip the DCOM download and run.
        return {};
    default:
        return kDcom95Installer;
    }
}

} // namespace kavrin::update
