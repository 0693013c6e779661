#pragma once

#include "common/signature.h"
#include "jobhost.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace kavrin::update {

struct ComponentsOutcome {
    QStringList ran;     // the installers run, in order
    QStringList refused; // installers that failed their signature check: deleted, not run
    QString message;     // when set, shown in the "Information" box before the window closes
};

// Runs an installer of the catalogue folder and waits for it (RunAndWait unless a test swaps it).
using InstallerRunner = std::function<bool(const QString& folder, const QString& fileName)>;

// Components mode's job: checks the server's release information, downloads the data-access
// installer and, when the system class needs one, the DCOM installer; runs each that the release
// lists as that installer and that carries a valid signature (DCOM first).
ComponentsOutcome runComponentsJob(const QString& folder, JobHost& host, const signature::PublicKeys& keys,
                                   int osClass, const InstallerRunner& run = {},
                                   const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace kavrin::update
