/*
 * Holds platform functions that need no code per system, since Qt covers the differences.
 */
#include "platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kavrin::platform {

QString programFilePath() {
    return QCoreApplication::applicationFilePath();
}

QString programFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

QString desktopFolder() {
    const QString fromEnvironment = qEnvironmentVariable("XDG_DESKTOP_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

} // namespace kavrin::platform
