#pragma once

#include "common/signature.h"
#include "common/zipextract.h"

#include <QString>

namespace kavrin::update {

// The folder, inside the catalogue folder, where a data archive is unpacked before its files
// are moved into place. Its "files" folder holds the archive's entries; the server's update
// information copied beside it marks the unpacking as complete.
inline const QString kStagingFolder = QStringLiteral("kavrin2009.new");

struct DataInstall {
    bool ok = false;
    QString error;
    int filesInstalled = 0;
};

// Installs the data archive "kavrin2009.zip" of the catalogue folder with the server's update
// information "inf2009.inf": the archive's signature is checked again, the archive is unpacked
// (with the safe extraction's rules) into the staging folder, then each file is renamed into
// place and "atual2009.inf" is replaced last. A kill at any moment leaves either the old data
// stamp, so the next check downloads again, or a complete staging folder that
// finishInterruptedInstall() completes. A refused archive writes nothing and is deleted.
DataInstall installDataArchive(const QString& folder, const signature::PublicKeys& keys,
                               const ZipLimits& limits = {});

// Completes an install that a kill cut off after unpacking, or drops an incomplete unpacking.
// Run before a check compares stamps. Nothing to do is a success.
DataInstall finishInterruptedInstall(const QString& folder);

} // namespace kavrin::update
