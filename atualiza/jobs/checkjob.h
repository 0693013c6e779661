#pragma once

#include "common/signature.h"
#include "jobhost.h"

#include <QDate>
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
    Kind kind = Kind::Failed;
    QString error; // for Failed; for ProgramDownloadFailed the reason behind the message
};

struct CheckSettings {
    int days = 30;                      // the days field, for the value "data"
    QDate today = QDate::currentDate(); // when the value "data" counts from
};

// Check mode's job, after the connection check: fetches the server's update information,
// compares it with the catalogue's and downloads a new program or new data. Every download is
// verified before it takes its name; the data goes in through the staged install.
CheckOutcome runCheckJob(const QString& folder, JobHost& host, SettingsStore& store,
                         const signature::PublicKeys& keys, const CheckSettings& settings = {});

} // namespace kavrin::update
