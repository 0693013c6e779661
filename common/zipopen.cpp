/*
 * Opens an archive in two steps, a file source and then the archive over it, and reports a failure
 * of either as one libzip error code.
 */
#include "zipopen.h"

#include "zipapi.h"

namespace kavrin {

zip_t* openZipArchive(const std::filesystem::path& path, int flags, int* errorCode) {
    const ZipApi* zip = zipApi();
    if (!zip) {
        if (errorCode)
            *errorCode = ZIP_ER_INTERNAL; // zipApi() tells why
        return nullptr;
    }
    zip_error_t error;
    zip->zip_error_init(&error);
    // The whole file (start 0, length -1), as zip_open() itself opens it.
#ifdef _WIN32
    zip_source_t* source = zip->zip_source_win32w_create(path.c_str(), 0, -1, &error);
#else
    zip_source_t* source = zip->zip_source_file_create(path.c_str(), 0, -1, &error);
#endif
    zip_t* archive = source ? zip->zip_open_from_source(source, flags, &error) : nullptr;
    // The archive takes the source over only when opening succeeds; after a failure it still has
    // to be freed here.
    if (source && !archive)
        zip->zip_source_free(source);
    if (!archive && errorCode)
        *errorCode = zip->zip_error_code_zip(&error);
    zip->zip_error_fini(&error);
    return archive;
}

} // namespace kavrin
