#pragma once

#include <QString>

namespace kavrin {

class SettingsStore;

// Settings of this implementation rather than of the catalogue's own registry contract:
// addresses of the maker. Each has a default under an .example domain and can be changed in
// the settings store (key "Software\kavrin\config") without rebuilding.
namespace appconfig {

inline const QString kConfigKey = QStringLiteral("Software\\kavrin\\config");

inline const QString kWebsiteName = QStringLiteral("website");
inline const QString kSupportEmailName = QStringLiteral("supportEmail");

inline const QString kDefaultWebsite = QStringLiteral("http://www.kavrin.example");
inline const QString kDefaultSupportEmail = QStringLiteral("catalogo@kavrin.example");

// The maker's web address that completes the numbered start-up messages.
QString website(const SettingsStore& store);
QString supportEmail(const SettingsStore& store);

} // namespace appconfig
} // namespace kavrin
