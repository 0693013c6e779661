#pragma once

#include <QString>
#include <filesystem>

namespace kavrin {

// Paths between Qt and the standard library (the data engine, libzip), without losing a
// character: built from the UTF-16 text on Windows, where narrow file names go through the
// user's code page, and from the file-name encoding (UTF-8) elsewhere.
std::filesystem::path toFilesystemPath(const QString& path);
QString fromFilesystemPath(const std::filesystem::path& path);

} // namespace kavrin
