#pragma once

#include <QString>

namespace kavrin {

// The one way a folder and a file name become a path: exactly one separator between them, whatever
// separator the folder ends with. An empty folder leaves the bare name, which resolves in the
// current directory.
QString joinPath(const QString& folder, const QString& name);

} // namespace kavrin
