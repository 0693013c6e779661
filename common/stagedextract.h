#pragma once

#include "zipextract.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kavrin {

// The file that tells a complete set of extracted files from a partial one.
struct ExtractionMarker {
    QString name; // inside the target folder
    QByteArray bytes;
};

struct StagedExtractOptions {
    // Written after the last file; it never stands beside a partial set.
    std::optional<ExtractionMarker> marker;
    ZipLimits limits;
    // Entries at the top of the archive (compared without regard to case) that never reach the
    // folder, such as an archive's own copy of the information files.
    QStringList excluded;
};

// Extracts every entry of a ZIP archive into a staging folder beside the files it replaces. Once
// the whole archive is out, the staging folder is marked ready (the marker kept inside it), the
// marker in the folder is removed, each file is moved into place by rename and the marker comes
// last. A failed extraction changes nothing in the folder. A kill before the ready mark leaves the
// old files and the old marker; a kill after it leaves a staging folder that
// finishStagedExtractions() completes, which every extraction and every start runs first.
ZipResult extractZipStaged(const QString& archivePath, const QString& folder,
                           const StagedExtractOptions& options);
ZipResult extractZipStaged(const QString& archivePath, const QString& folder,
                           const std::optional<ExtractionMarker>& marker = std::nullopt,
                           const ZipLimits& limits = {});

// The staging folders inside the target folder: the prefix of their names, and inside one the
// extracted files and the ready mark (a folder holding the marker under its final name).
extern const QString kStagingFolderPrefix;
extern const QString kStagedFilesFolder;
extern const QString kStagingReadyFolder;

struct StagingFinish {
    bool ok = true;
    QString error;
    int completed = 0;    // staging folders that were ready and are now in place
    int filesWritten = 0; // files they moved into place, markers not counted
};

// Completes the extractions that a kill cut off after their ready mark and removes those cut off
// before it, in the folder (empty: the current folder). A staging folder that a living process
// extracts into is waited for up to waitMs (it is usually done by then, and gone), and otherwise
// left to that process. Nothing to do is a success.
StagingFinish finishStagedExtractions(const QString& folder, int waitMs = 0);

} // namespace kavrin
