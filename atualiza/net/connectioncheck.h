#pragma once

#include "atualiza/core/updatersettings.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace kavrin {
class SettingsStore;
} // namespace kavrin

namespace atualiza {

class HttpClient;

// Asks the user for proxy settings and credentials (the proxy dialog); tests answer it
// themselves.
class ProxyPrompt {
public:
    struct Answer {
        QString host;
        int port = 0;
        QString user;
        QString password;
    };
    virtual ~ProxyPrompt() = default;
    // The dialog with host and port filled in and empty credentials; nothing when the user
    // leaves it without OK.
    virtual std::optional<Answer> ask(const QString& host, int port) = 0;
};

// The connection check that every mode runs before its job: the maker's web server must answer
// with its update information (three short lines); otherwise the updater tries the proxy of the
// user's Internet settings and, while the proxy itself refuses (it cannot be reached or wants
// authentication), asks for proxy settings and credentials. Its only effects are the client's proxy settings,
// the status texts and the file inf2009.inf written by a proxy attempt; it never fails.
class ConnectionCheck {
public:
    static inline const QString kInfoPath = QStringLiteral("/kavrin2009/inf2009.inf");
    static inline const QString kInfoFile = QStringLiteral("inf2009.inf");
    // A longer answer is some other page (one served by a proxy, say), not the information.
    static constexpr int kMaxAnswerLength = 50;
    // Nothing longer than this is even stored.
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;

    static inline const QString kConnecting = QStringLiteral("Connecting server ");
    static inline const QString kConnectionOk = QStringLiteral("Connection OK");
    static inline const QString kTryingProxy = QStringLiteral("Connection failed. Trying Proxy.");
    static inline const QString kProxyConnected = QStringLiteral("Proxy connected.");
    static inline const QString kProxyFailed = QStringLiteral("Proxy Failed. Need authentication.");

    enum class Outcome {
        Direct,    // the server answered directly
        Proxy,     // the server answered through the proxy
        NoProxy,   // the server did not answer and no proxy is switched on (or its value is bad)
        Abandoned, // the proxy refused and the user left the dialog without OK
        Cancelled, // the updater is ending
        // The proxy was reached but the server behind it failed (an error, a certificate, no
        // answer): proxy settings or credentials cannot help, so no dialog is shown.
        ServerFailedThroughProxy,
    };

    struct Context {
        HttpClient& http;
        ServerSettings servers;
        QString catalogueFolder; // where inf2009.inf is written
        const kavrin::SettingsStore& settings;
        ProxyPrompt& prompt;
        std::function<void(const QString&)> status;
        // The proxy address of the environment (http_proxy); used only where the store holds no
        // Internet settings.
        QByteArray httpProxyVariable;
    };

    explicit ConnectionCheck(Context context) : m_context(std::move(context)) {}

    Outcome run();

    // Whether an answer passes the length test.
    static bool isInformation(const QByteArray& answer) { return answer.size() <= kMaxAnswerLength; }

private:
    Outcome proxyFallback();
    void setStatus(const QString& text);
    // Says on the status line which wait of a request ran out, if one did.
    void showTimeout(int outcome);

    Context m_context;
};

} // namespace atualiza
