/*
 * Finds out whether the server can be reached directly or through a proxy, and reports each step
 * as status text. A direct request comes first; if it brings no acceptable answer, the fallback
 * reads the proxy settings and repeats the request until it succeeds, is cancelled, fails behind
 * the proxy or the user gives up. The HTTP client belongs to the caller, so a proxy set here
 * remains in force after the check.
 */
#include "connectioncheck.h"

#include "atualiza/core/updatertexts.h"
#include "httpclient.h"
#include "proxysettings.h"
#include "timeoutstatus.h"

#include <QDir>

namespace atualiza {

void ConnectionCheck::setStatus(const QString& text) {
    if (m_context.status)
        m_context.status(text);
}

void ConnectionCheck::showTimeout(int outcome) {
    const QString text = timedOutStatus(HttpClient::Result::Outcome(outcome), m_context.settings);
    if (!text.isEmpty())
        setStatus(text);
}

ConnectionCheck::Outcome ConnectionCheck::run() {
    setStatus(kConnecting + m_context.servers.serverHost());
    QByteArray answer;
    const HttpClient::Result result =
        m_context.http.getText(m_context.servers.serverUrl(kInfoPath), &answer, kMaxAnswerBytes);
    // Cancellation is tested before anything else, so an updater that is ending neither shows a
    // time-out nor starts the proxy attempt.
    if (result.outcome == HttpClient::Result::Outcome::Cancelled)
        return Outcome::Cancelled;
    showTimeout(int(result.outcome));
    // A successful request is not enough: an answer of 50 bytes passes, one of 51 leads to the
    // proxy attempt.
    if (result.ok() && isInformation(answer)) {
        setStatus(kConnectionOk);
        return Outcome::Direct;
    }
    setStatus(kTryingProxy);
    try {
        return proxyFallback();
    } catch (const std::exception&) {
        // A fault in the settings (a value of the wrong type, say) ends the fallback quietly:
        // the job runs in any case.
        return Outcome::NoProxy;
    }
}

ConnectionCheck::Outcome ConnectionCheck::proxyFallback() {
    const std::optional<InternetProxy> internet =
        readInternetProxy(m_context.settings, m_context.httpProxyVariable);
    if (!internet)
        return Outcome::NoProxy;
    const std::optional<ProxyAddress> address = splitProxyServer(internet->server);
    if (!address)
        return Outcome::NoProxy;

    HttpClient& http = m_context.http;
    http.setProxy({address->host, address->port, internet->user, internet->password});
    const QString infoFile = QDir(m_context.catalogueFolder).filePath(kInfoFile);
    // Left only by a return; another pass happens only after the user has supplied new proxy
    // values.
    for (;;) {
        setStatus(kConnecting + m_context.servers.serverHost());
        // Truncate makes each attempt start the file anew, so nothing of an earlier answer is left
        // in front of the new one.
        const HttpClient::Result result = http.getFile(m_context.servers.serverUrl(kInfoPath), infoFile,
                                                       HttpClient::FileMode::Truncate, kMaxAnswerBytes);
        if (result.ok()) {
            setStatus(kProxyConnected);
            return Outcome::Proxy;
        }
        if (result.outcome == HttpClient::Result::Outcome::Cancelled)
            return Outcome::Cancelled;
        showTimeout(int(result.outcome));
        // Only a failure of the proxy itself leads on to the prompt.
        if (!result.proxyFailed) {
            setStatus(GetUpdaterText(texts::kServerFailedThroughProxy, m_context.settings));
            return Outcome::ServerFailedThroughProxy;
        }
        setStatus(kProxyFailed);
        // Offers the host and port just tried, so after a second refusal the user sees their own
        // last entry and not the stored settings.
        const std::optional<ProxyPrompt::Answer> answer =
            m_context.prompt.ask(http.proxy().host, http.proxy().port);
        if (!answer)
            return Outcome::Abandoned;
        http.setProxy({answer->host, answer->port, answer->user, answer->password});
    }
}

} // namespace atualiza
