#pragma once

#include "common/signature.h"
#include "updatedecision.h"

#include <QString>

namespace kavrin::update {

struct Acceptance {
    bool ok = false;
    QString error; // why the download was refused
};

// Once a download has ended: the partial file and its signature, written in the catalogue
// folder under the names of `download`, are checked (size rule, signature by an accepted key).
// A good file gets its final name, its signature beside it under the final name plus ".sig";
// a bad one is deleted with its signature, so nothing half-checked is ever acted upon.
Acceptance acceptDownload(const QString& folder, const Download& download, const signature::PublicKeys& keys);

// Drops what a download left, complete or not.
void discardDownload(const QString& folder, const Download& download);

} // namespace kavrin::update
