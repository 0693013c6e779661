/*
 * Both lookups share one helper, so a value that is missing or of the wrong type gives way to the
 * built-in default.
 */
#include "appconfig.h"

#include "settingsstore.h"

namespace kavrin::appconfig {

namespace {
// Only SettingsTypeError is absorbed here; another exception from the store reaches the caller.
QString stringOr(const SettingsStore& store, const QString& name, const QString& fallback) {
    try {
        return store.readString(kConfigKey, name).value_or(fallback);
    } catch (const SettingsTypeError&) {
        return fallback;
    }
}
} // namespace

QString website(const SettingsStore& store) {
    return stringOr(store, kWebsiteName, kDefaultWebsite);
}

QString supportEmail(const SettingsStore& store) {
    return stringOr(store, kSupportEmailName, kDefaultSupportEmail);
}

} // namespace kavrin::appconfig
