#pragma once

#include <QString>
#include <zip.h>

namespace kavrin {

// The libzip functions the extraction uses, as one table. On Linux libzip is loaded on first use:
// a start that extracts nothing then loads neither it nor the compression and crypto libraries it
// pulls in. Elsewhere the table points at libzip, linked as usual.
#ifdef _WIN32
#define KAVRIN_ZIP_SOURCE_FUNCTION(X) X(zip_source_win32w_create)
#else
#define KAVRIN_ZIP_SOURCE_FUNCTION(X) X(zip_source_file_create)
#endif
#define KAVRIN_ZIP_FUNCTIONS(X)                                                                              \
    KAVRIN_ZIP_SOURCE_FUNCTION(X)                                                                            \
    X(zip_open_from_source)                                                                                  \
    X(zip_source_free)                                                                                       \
    X(zip_discard)                                                                                           \
    X(zip_get_num_entries)                                                                                   \
    X(zip_stat_init)                                                                                         \
    X(zip_stat_index)                                                                                        \
    X(zip_file_get_external_attributes)                                                                      \
    X(zip_fopen_index)                                                                                       \
    X(zip_fread)                                                                                             \
    X(zip_fclose)                                                                                            \
    X(zip_strerror)                                                                                          \
    X(zip_file_strerror)                                                                                     \
    X(zip_error_init)                                                                                        \
    X(zip_error_init_with_code)                                                                              \
    X(zip_error_code_zip)                                                                                    \
    X(zip_error_strerror)                                                                                    \
    X(zip_error_fini)

struct ZipApi {
#define KAVRIN_ZIP_MEMBER(name) decltype(&::name) name = nullptr;
    KAVRIN_ZIP_FUNCTIONS(KAVRIN_ZIP_MEMBER)
#undef KAVRIN_ZIP_MEMBER
};

// The library loaded on first use where libzip is loaded that way.
inline constexpr char kZipLibrary[] = "libzip.so.4";

// The table, loaded once (from any thread); null when libzip cannot be loaded, the reason then in
// *error ("the ZIP library libzip.so.4 could not be loaded: ...").
const ZipApi* zipApi(QString* error = nullptr);

// Fills the table from the named library, apart from what zipApi() holds; false with the reason
// where it cannot be loaded or lacks a function. Where libzip is linked the name is not used.
bool loadZipApi(const char* library, ZipApi* api, QString* error);

} // namespace kavrin
