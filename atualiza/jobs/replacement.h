#pragma once

#include "clock.h"
#include "common/signature.h"

#include <QString>
#include <chrono>
#include <functional>

namespace kavrin {
class ProcessStarter;
}

namespace kavrin::update {

// Renames the new program over the old one in one step; `inUse` tells a failure because the old
// program still runs (the system refuses to replace a running program) from any other.
using ProgramRename = std::function<bool(const QString& source, const QString& target, bool* inUse)>;

// How long the replacement keeps trying while the old program still runs. The old program ends
// within moments of the quit request; one that never ends must not keep the updater running
// unseen for ever.
struct ReplacementTiming {
    std::chrono::milliseconds giveUpAfter{std::chrono::seconds(60)};
    std::chrono::milliseconds retryInterval{50};
    // The quit request is repeated at this interval, not on every attempt.
    std::chrono::milliseconds quitInterval{std::chrono::seconds(1)};
    // The platform's replacing rename unless a test stands in for it.
    ProgramRename rename;
};

struct Replacement {
    enum class Outcome {
        Replaced,         // the new program is "kavrin.exe" and was started
        DownloadRefused,  // "kavrin.exet" was not authentic: deleted, the old program started
        OldProgramInUse,  // the old program never let go: "kavrin.exe" unchanged, "kavrin.exet" stays
        CannotPutInPlace, // the rename failed otherwise: "kavrin.exe" unchanged, "kavrin.exet" stays
    };
    Outcome outcome = Outcome::Replaced;
    QString error; // for everything but Replaced
};

// Replacement mode's job, after its message: verifies "kavrin.exet" with its signature, asks the
// catalogue to quit (when a request is given), deletes "atual2009.inf" so the new program unpacks
// its own data and information, renames the new program over "kavrin.exe" in one step (retried
// only while the old program still runs) and starts it. "kavrin.exe" is the whole old or the
// whole new program at every moment; until the rename, "kavrin.exet" stays and the catalogue's
// next start hands over to this job again.
Replacement replaceProgram(const QString& folder, const signature::PublicKeys& keys,
                           const std::function<void()>& requestQuit, Clock& clock, ProcessStarter& starter,
                           const ReplacementTiming& timing = {});

} // namespace kavrin::update
