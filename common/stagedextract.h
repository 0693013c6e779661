#pragma once

#include "zipextract.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kavrin {

// The file that tells a complete set of extracted files from a partial one.
struct ExtractionMarker {
    QString name; // inside the target folder
    QByteArray bytes;
};

// Extracts every entry of a ZIP archive into a staging folder beside the files it replaces, and
// only when the whole archive is out moves each file into place by rename. The marker, when given,
// is removed before the first file moves and written after the last one, so it stands only beside
// a complete set: a failure or a kill at any moment leaves it missing and the caller extracts
// again. A failed extraction changes nothing in the folder. Staging folders that an interrupted
// run left behind are removed first.
ZipResult extractZipStaged(const QString& archivePath, const QString& folder,
                           const std::optional<ExtractionMarker>& marker = std::nullopt,
                           const ZipLimits& limits = {});

// The prefix of the staging folders inside the target folder.
extern const QString kStagingFolderPrefix;

// Removes the staging folders that runs killed or failed midway left in the folder (empty: the
// current folder). A folder that a living process extracts into stays.
void removeAbandonedStaging(const QString& folder);

} // namespace kavrin
