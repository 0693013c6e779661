#pragma once

#include <QString>

namespace kavrin {

// Deletes from the desktop folder a file that bears the program file's own name (a copy a
// download left there). The running program's own file is never deleted, nor a copy that another
// running program holds, nor anything but a regular file.
void RemoveDesktopCopy(const QString& programFilePath, const QString& desktopFolder);

} // namespace kavrin
