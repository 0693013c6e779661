#pragma once

#include "common/signature.h"
#include "updatedecision.h"

#include <QString>

namespace kavrin::update {

// Beside a partial download: the validator (ETag or Last-Modified) its bytes were served under.
inline const QString kValidatorSuffix = QStringLiteral(".validator");

struct Acceptance {
    bool ok = false;
    QString error;         // why the download was refused
    bool mismatch = false; // refused for not being the file the release information lists
};

// Once a download has ended: the partial file and its signature, written in the catalogue
// folder under the names of `download`, are checked (size rule, the entry of the release
// information for its name and role: size and SHA-256, then the signature by an accepted key).
// A good file gets its final name, its signature beside it under the final name plus ".sig";
// a bad one is deleted with its signature, so nothing half-checked is ever acted upon.
Acceptance acceptDownload(const QString& folder, const Download& download, const signature::PublicKeys& keys,
                          const release::ReleaseInformation& information);

// Drops what a download left, complete or not, with its validator.
void discardDownload(const QString& folder, const Download& download);

} // namespace kavrin::update
