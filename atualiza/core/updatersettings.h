#pragma once

#include <QString>
#include <QUrl>

namespace kavrin {
class SettingsStore;
} // namespace kavrin

// Where the updater keeps its settings and finds its servers.
namespace atualiza {

namespace settings {
// The updater's key in the current user's settings store.
inline const QString kUpdateKey = QStringLiteral("Software\\kavrin\\update");
inline const QString kDaysValue = QStringLiteral("update");               // integer: the days field
inline const QString kNextCheckValue = QStringLiteral("data");            // string: date of the next check
inline const QString kServerValue = QStringLiteral("server");             // string: the maker's web server
inline const QString kReportServerValue = QStringLiteral("reportServer"); // string: the report server
// string: a PEM file of certificate authorities trusted beside the system's (a maker's own server)
inline const QString kCaCertificatesValue = QStringLiteral("caCertificates");

inline const QString kDefaultServer = QStringLiteral("http://www.kavrin.example");
inline const QString kDefaultReportServer = QStringLiteral("http://report.kavrin.example");

// The user's Internet proxy settings (the Windows registry key; on Linux the same key of the
// store). Only read, never created or written.
inline const QString kInternetSettingsKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
inline const QString kProxyEnableValue = QStringLiteral("ProxyEnable"); // integer, 1 = on
inline const QString kProxyServerValue = QStringLiteral("ProxyServer"); // string "host:port"
} // namespace settings

// The base addresses of the maker's web server and report server, as the settings give them
// (defaults under .example domains).
struct ServerSettings {
    QUrl server;
    QUrl reportServer;
    QString caCertificates; // empty: the system's authorities only

    static ServerSettings read(const kavrin::SettingsStore& store);

    // A path (and query) on either server, such as "/kavrin2009/inf2009.inf". A base address
    // with a path of its own (a mirror folder) keeps it in front.
    QUrl serverUrl(const QString& pathAndQuery) const { return join(server, pathAndQuery); }
    QUrl reportUrl(const QString& pathAndQuery) const { return join(reportServer, pathAndQuery); }

    // The host name the status texts show.
    QString serverHost() const { return server.host(); }
    QString reportHost() const { return reportServer.host(); }

    static QUrl join(const QUrl& base, const QString& pathAndQuery);
};

} // namespace atualiza
