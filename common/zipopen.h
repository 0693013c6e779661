#pragma once

#include <filesystem>
#include <zip.h>

namespace kavrin {

// zip_open() for a path that holds any character: on Windows the archive is opened through a
// wide-character file source, since zip_open() takes the name in the user's code page there.
// Same flags, result and error code as zip_open(); ZIP_ER_INTERNAL where libzip cannot be loaded
// (zipApi() tells why).
zip_t* openZipArchive(const std::filesystem::path& path, int flags, int* errorCode);

} // namespace kavrin
