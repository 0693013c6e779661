/*
 * Yields one optional proxy from the stored Internet settings or, off Windows, from the http_proxy
 * variable. The store is asked first, and the variable counts only when neither value exists
 * there. Its address is rebuilt as host:port, the form splitProxyServer takes apart.
 */
#include "proxysettings.h"

#include "atualiza/core/updatersettings.h"
#include "common/settingsstore.h"

#include <QUrl>

namespace atualiza {

std::optional<ProxyAddress> splitProxyServer(const QString& value) {
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    bool ok = false;
    // "proxy: 8080" gives 8080 and "proxy:" fails, as empty text is no number. The range isn't
    // checked here: "proxy:70000" yields 70000.
    const int port = value.mid(colon + 1, 10).trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return ProxyAddress{value.left(colon), port};
}

namespace {

std::optional<InternetProxy> fromVariable(const QByteArray& variable) {
    const QString text = QString::fromLocal8Bit(variable).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Without a scheme in front, the host in "proxy:3128" could be taken for one.
    const QUrl url =
        QUrl::fromUserInput(text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    InternetProxy proxy;
    proxy.server = url.host() + QLatin1Char(':') + QString::number(url.port(80));
    proxy.user = url.userName();
    proxy.password = url.password();
    return proxy;
}

} // namespace

std::optional<InternetProxy> readInternetProxy(const kavrin::SettingsStore& store,
                                               const QByteArray& httpProxyVariable) {
    const bool hasEnable = store.valueExists(settings::kInternetSettingsKey, settings::kProxyEnableValue);
    const bool hasServer = store.valueExists(settings::kInternetSettingsKey, settings::kProxyServerValue);
#ifndef Q_OS_WIN
    if (!hasEnable && !hasServer)
        return fromVariable(httpProxyVariable);
#else
    Q_UNUSED(httpProxyVariable);
#endif
    // One value alone means no proxy; the variable does not fill in for the other.
    if (!hasEnable || !hasServer)
        return std::nullopt;
    const std::optional<qint32> enable =
        store.readInteger(settings::kInternetSettingsKey, settings::kProxyEnableValue);
    const std::optional<QString> server =
        store.readString(settings::kInternetSettingsKey, settings::kProxyServerValue);
    // Only exactly 1 switches the proxy on; an empty read counts as 0.
    if (enable.value_or(0) != 1 || server.value_or(QString()).isEmpty())
        return std::nullopt;
    return InternetProxy{*server, {}, {}};
}

std::optional<InternetProxy> readInternetProxy(const kavrin::SettingsStore& store) {
    return readInternetProxy(store, qgetenv("http_proxy"));
}

} // namespace atualiza
