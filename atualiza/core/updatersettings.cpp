/*
 * Reads the server addresses from the settings store and builds request URLs from them. Unset,
 * unreadable or blank addresses give way to the defaults, so reading does not fail on a settings
 * error.
 */
#include "updatersettings.h"

#include "common/settingsstore.h"

namespace atualiza {

namespace {
QUrl readUrl(const kavrin::SettingsStore& store, const QString& name, const QString& fallback) {
    QString text;
    try {
        text = store.readString(settings::kUpdateKey, name).value_or(fallback).trimmed();
    } catch (const kavrin::SettingsError&) {
        text = fallback;
    }
    if (text.isEmpty())
        text = fallback;
    // Strict parsing turns a malformed address into an invalid QUrl; the default does not replace
    // it.
    return QUrl(text, QUrl::StrictMode);
}

QString readText(const kavrin::SettingsStore& store, const QString& name) {
    try {
        return store.readString(settings::kUpdateKey, name).value_or(QString()).trimmed();
    } catch (const kavrin::SettingsError&) {
        return {};
    }
}
} // namespace

ServerSettings ServerSettings::read(const kavrin::SettingsStore& store) {
    return {readUrl(store, settings::kServerValue, settings::kDefaultServer),
            readUrl(store, settings::kReportServerValue, settings::kDefaultReportServer),
            readText(store, settings::kCaCertificatesValue)};
}

QUrl ServerSettings::join(const QUrl& base, const QString& pathAndQuery) {
    // Base path "/mirror/" with "a.inf" gives "/mirror/a.inf". Parsing the joined text as a whole
    // keeps a query in its place.
    QString text = base.toString(QUrl::FullyEncoded | QUrl::StripTrailingSlash);
    if (!pathAndQuery.startsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return QUrl(text + pathAndQuery, QUrl::TolerantMode);
}

} // namespace atualiza
