#pragma once

#include "common/signature.h"
#include "common/zipextract.h"

#include <QString>

namespace kavrin::update {

struct DataInstall {
    bool ok = false;
    QString error;
    int filesInstalled = 0;
};

// Installs the data archive "kavrin2009.zip" of the catalogue folder with the server's update
// information "inf2009.inf": the archive's signature is checked again, then the archive is put
// in place by the staged extraction the catalogue's first start uses, with the server's
// information as the marker that comes last ("atual2009.inf"); the archive's own copies of the
// information files never reach the folder. A kill at any moment leaves either the old data
// stamp, so the next check downloads again, or a ready staging folder that the next check or
// catalogue start completes. A refused archive writes nothing and is deleted.
DataInstall installDataArchive(const QString& folder, const signature::PublicKeys& keys,
                               const ZipLimits& limits = {});

// Completes an install that a kill cut off after unpacking, or drops an incomplete unpacking.
// Run before a check compares stamps. Nothing to do is a success.
DataInstall finishInterruptedInstall(const QString& folder);

} // namespace kavrin::update
