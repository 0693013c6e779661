#pragma once

#include "httpclient.h"

#include <QString>

namespace kavrin {
class SettingsStore;
} // namespace kavrin

namespace atualiza {

// The status line's text for a request that timed out, saying which wait ran out (the connection
// or the answer), in the language of the settings; empty for any other outcome.
QString timedOutStatus(HttpClient::Result::Outcome outcome, const kavrin::SettingsStore& settings);

} // namespace atualiza
