/*
 * Maps the two time-out outcomes to texts that GetUpdaterText fetches with the given settings; the
 * default branch also covers outcomes added later.
 */
#include "timeoutstatus.h"

#include "atualiza/core/updatertexts.h"

namespace atualiza {

QString timedOutStatus(HttpClient::Result::Outcome outcome, const kavrin::SettingsStore& settings) {
    switch (outcome) {
    case HttpClient::Result::Outcome::ConnectTimedOut:
        return GetUpdaterText(texts::kConnectTimedOut, settings);
    case HttpClient::Result::Outcome::TimedOut:
        return GetUpdaterText(texts::kAnswerTimedOut, settings);
    default:
        return {};
    }
}

} // namespace atualiza
