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

// How long the replacement keeps trying to get the old program out of the way. The old program
// ends within moments of the quit request; one that never ends must not keep the updater
// running unseen for ever.
struct ReplacementTiming {
    std::chrono::milliseconds giveUpAfter{std::chrono::seconds(60)};
    std::chrono::milliseconds retryInterval{50};
    // The quit request is repeated at this interval, not on every attempt.
    std::chrono::milliseconds quitInterval{std::chrono::seconds(1)};
};

// Gets "kavrin.exe" of the folder out of the way: asks the catalogue to quit (when a request is
// given), then deletes the file, or when that fails (the program still runs) renames it to
// "kavrinold". A leftover "kavrinold" makes the rename fail, so then the delete is retried until
// the old program has ended. A missing "kavrin.exe" needs nothing. False once the time is up.
bool moveOldProgramAside(const QString& folder, const std::function<void()>& requestQuit, Clock& clock,
                         const ReplacementTiming& timing = {});

struct Replacement {
    enum class Outcome {
        Replaced,         // the new program is "kavrin.exe" and was started
        DownloadRefused,  // "kavrin.exet" was not authentic: deleted, the old program started
        OldProgramInUse,  // the old program never let go: nothing changed, "kavrin.exet" stays
        CannotPutInPlace, // the rename of the new program failed
    };
    Outcome outcome = Outcome::Replaced;
    QString error; // for everything but Replaced
};

// Replacement mode's job, after its message: verifies "kavrin.exet" with its signature, moves the
// old program aside, renames the new one into place, deletes "atual2009.inf" so the new program
// unpacks its own data and information, and starts it.
Replacement replaceProgram(const QString& folder, const signature::PublicKeys& keys,
                           const std::function<void()>& requestQuit, Clock& clock, ProcessStarter& starter,
                           const ReplacementTiming& timing = {});

} // namespace kavrin::update
