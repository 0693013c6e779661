#include "zipapi.h"

#ifdef KAVRIN_ZIP_LAZY
#include <dlfcn.h>
#endif

namespace kavrin {

#ifdef KAVRIN_ZIP_LAZY
// The major number of the library name follows libzip's: a libzip 2 has another interface.
static_assert(LIBZIP_VERSION_MAJOR == 1, "kZipLibrary names the library of libzip 1");

bool loadZipApi(const char* library, ZipApi* api, QString* error) {
    const auto failed = [&](const char* reason) {
        if (error)
            *error = QStringLiteral("the ZIP library %1 could not be loaded: %2")
                         .arg(QString::fromLocal8Bit(library),
                              reason ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown reason"));
        return false;
    };
    // Kept for the life of the process, as a linked library would be.
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return failed(::dlerror());
    ZipApi loaded;
#define KAVRIN_ZIP_RESOLVE(name)                                                                             \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(::dlsym(handle, #name));                           \
    if (!loaded.name)                                                                                        \
        return failed(::dlerror());
    KAVRIN_ZIP_FUNCTIONS(KAVRIN_ZIP_RESOLVE)
#undef KAVRIN_ZIP_RESOLVE
    *api = loaded;
    return true;
}
#else
bool loadZipApi(const char*, ZipApi* api, QString*) {
#define KAVRIN_ZIP_DIRECT(name) api->name = &::name;
    KAVRIN_ZIP_FUNCTIONS(KAVRIN_ZIP_DIRECT)
#undef KAVRIN_ZIP_DIRECT
    return true;
}
#endif

const ZipApi* zipApi(QString* error) {
    struct Loaded {
        ZipApi api;
        QString error;
        bool ok = false;
    };
    // Initialised once, the first caller's thread loading while any other waits.
    static const Loaded loaded = [] {
        Loaded result;
        result.ok = loadZipApi(kZipLibrary, &result.api, &result.error);
        return result;
    }();
    if (!loaded.ok && error)
        *error = loaded.error;
    return loaded.ok ? &loaded.api : nullptr;
}

} // namespace kavrin
