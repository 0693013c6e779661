#pragma once

#include "common/releaseinformation.h"
#include "common/signature.h"
#include "jobhost.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace kavrin {
class SettingsStore;
}

namespace kavrin::update {

struct CheckOutcome {
    enum class Kind {
        UpToDate,              // both stamps equal
        DataInstalled,         // the new data and information are in place
        ProgramDownloaded,     // "kavrin.exet" waits for the catalogue's next start
        ProgramDownloadFailed, // the download message was shown; the next check tries again
        Failed,                // `error` goes to the standard error box
    };
    // What the server offered and was refused; the folder is left as it was.
    enum class Refusal {
        None,
        ReleaseNotValid, // release information unsigned, signed by no accepted key, or malformed
        ReleaseExpired,
        ReleaseOlder, // a lower release than the folder holds: a replay or a rollback
        FileMismatch, // a file that is not the one the release lists for its name and role
    };
    Kind kind = Kind::Failed;
    QString error; // for Failed; for ProgramDownloadFailed the reason behind the message
    Refusal refusal = Refusal::None;
};

// The refusal a release check came to, in the check's terms.
CheckOutcome::Refusal refusalOf(release::Refusal refusal);

struct CheckSettings {
    int days = 30;                                   // the days field, for the value "data"
    QDate today = QDate::currentDate();              // when the value "data" counts from
    QDateTime now = QDateTime::currentDateTimeUtc(); // what release information expires against
};

// Check mode's job, after the connection check: fetches and checks the server's signed release
// information, then the update information it lists, compares that with the catalogue's and
// downloads a new program or new data. Every download must be the file the release lists under
// its name and role, and carry its signature, before it takes its name; the data goes in through
// the staged install. The folder then records the release it holds.
CheckOutcome runCheckJob(const QString& folder, JobHost& host, SettingsStore& store,
                         const signature::PublicKeys& keys, const CheckSettings& settings = {});

} // namespace kavrin::update
