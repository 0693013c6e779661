#pragma once

#include "common/releaseinformation.h"
#include "common/signature.h"
#include "jobhost.h"
#include "updatedecision.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace kavrin::update {

// What the server's release information came to: trusted, or why not.
struct TrustedRelease {
    std::optional<release::ReleaseInformation> information;
    release::Refusal refusal = release::Refusal::None; // set when the server's release was refused
    QString error; // why nothing is trusted: a failed request or a refusal
    bool ok() const { return information.has_value(); }
};

// Fetches "/kavrin2009/release.txt" with its signature and checks it against the accepted keys,
// the time `now` and the release the catalogue folder holds. The two files pass through the
// folder under temporary names and are gone afterwards, whatever the outcome.
TrustedRelease fetchTrustedRelease(JobHost& host, const QString& folder, const signature::PublicKeys& keys,
                                   const QDateTime& now);

// Fetches a file the release lists into its partial name, going on from a part an earlier
// check left only while the server's file is the same (If-Range with the stored validator). A
// part that is already as long as the entry is checked against it instead of asked for again;
// one that is longer, has no validator, or that the server answers with 416 is dropped and the
// file fetched from the start, so a leftover part never blocks the updates. The file never grows
// beyond the entry's size: a longer answer is cut off and refused, nothing of it kept, and
// `tooLarge` set.
bool fetchListedFile(JobHost& host, const QString& folder, const Download& download,
                     const release::Entry& entry, QString* error, bool* tooLarge = nullptr);

} // namespace kavrin::update
