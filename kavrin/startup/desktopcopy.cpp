#include "desktopcopy.h"

#include "common/pathjoin.h"
#include "common/platform.h"

#include <QFileInfo>

namespace kavrin {

void RemoveDesktopCopy(const QString& programFilePath, const QString& desktopFolder) {
    if (desktopFolder.isEmpty())
        return;
    const QString copy = joinPath(desktopFolder, QFileInfo(programFilePath).fileName());
    // A program started from the desktop folder is that file itself.
    if (!platform::isRegularFile(copy) || platform::isSameFile(copy, programFilePath))
        return;
    platform::deleteFile(copy);
}

} // namespace kavrin
