#pragma once

#include "atualiza/core/updatejob.h"

namespace atualiza {

// The real jobs of check, replacement and components mode, over the window and its HTTP client.
class UpdateJobs : public JobFactory {
public:
    // Every pause of a job lasts at most this long (-1: as the job asks). Tests and benchmarks
    // of the real program shorten the data download's pauses this way.
    explicit UpdateJobs(int pauseLimitMs = -1) : m_pauseLimitMs(pauseLimitMs) {}

    // The limit from the environment variable ATUALIZA_MAX_PAUSE_MS; -1 when unset or malformed.
    static int pauseLimitFromEnvironment();

    std::unique_ptr<UpdateJob> create(UpdaterMode mode) override;

private:
    int m_pauseLimitMs;
};

} // namespace atualiza
