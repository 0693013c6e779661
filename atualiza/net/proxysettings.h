#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kavrin {
class SettingsStore;
} // namespace kavrin

namespace atualiza {

// A "host:port" proxy value split at its last colon: the host is everything before it (an
// earlier colon included), the port the up to 10 characters after it read as a decimal integer.
struct ProxyAddress {
    QString host;
    int port = 0;
    friend bool operator==(const ProxyAddress&, const ProxyAddress&) = default;
};

// Nothing when the value has no colon or the port is not a number.
std::optional<ProxyAddress> splitProxyServer(const QString& value);

// The proxy the user's Internet settings name, when it is switched on.
struct InternetProxy {
    QString server; // "host:port" as stored
    // Credentials that came with the environment's proxy address; in memory only.
    QString user;
    QString password;
};

// Reads the user's Internet proxy settings: `ProxyEnable` (integer) and `ProxyServer` (string)
// under the Internet settings key, used only when both exist, the first is 1 and the second is
// not empty. Where the store holds neither value (no Windows settings on this system), the
// `http_proxy` variable ("http://[user:password@]host[:port]/" or "host:port") stands in as a
// switched-on proxy. Nothing when no proxy is switched on; throws kavrin::SettingsError on a
// value of the wrong type. The key is only read.
std::optional<InternetProxy> readInternetProxy(const kavrin::SettingsStore& store,
                                               const QByteArray& httpProxyVariable);
// Same, with the process's own http_proxy variable.
std::optional<InternetProxy> readInternetProxy(const kavrin::SettingsStore& store);

} // namespace atualiza
