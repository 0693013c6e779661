/*
 * Decides whether a finished download may take its final name. The checks run in order: existence,
 * minimum size, release entry, signature. The first failure discards the partial file, its
 * signature and its validator, and gives the reason. All checks read the download under its
 * temporary names, and the renames come last.
 */
#include "downloadacceptance.h"

#include "fileplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavrin::update {

void discardDownload(const QString& folder, const Download& download) {
    const QDir dir(folder);
    // Removing a missing file merely returns false, so this also serves a download that stopped
    // before its signature arrived.
    QFile::remove(dir.filePath(download.partialFile));
    QFile::remove(dir.filePath(download.signatureFile));
    QFile::remove(dir.filePath(download.partialFile + kValidatorSuffix));
}

Acceptance acceptDownload(const QString& folder, const Download& download, const signature::PublicKeys& keys,
                          const release::ReleaseInformation& information) {
    const QDir dir(folder);
    const QString partial = dir.filePath(download.partialFile);
    Acceptance result;
    const auto refuse = [&](const QString& reason) {
        discardDownload(folder, download);
        result.error = reason;
        return result;
    };

    const QFileInfo info(partial);
    if (!info.isFile())
        return refuse(QStringLiteral("the download of \"%1\" left no file").arg(download.file));
    // The minimum itself passes: with a minimum of 1000, 999 bytes are refused and 1000 go on to
    // the next check.
    if (info.size() < download.minimumSize)
        return refuse(
            QStringLiteral("the download of \"%1\" has %2 bytes, fewer than the %3 of a complete file")
                .arg(download.file)
                .arg(info.size())
                .arg(download.minimumSize));
    QString mismatch;
    if (!release::matchesEntry(information, download.releaseName, download.role, partial, &mismatch)) {
        // Set for this refusal alone, so a caller can tell a wrong file from a short or badly
        // signed one.
        result.mismatch = true;
        return refuse(mismatch);
    }
    const signature::Verification verification =
        signature::verifyFile(partial, keys, dir.filePath(download.signatureFile));
    if (!verification.valid)
        return refuse(verification.error);

    // The signature first: a file under its final name always has its signature beside it.
    const QString file = dir.filePath(download.file);
    QString error;
    // If the signature cannot be moved, the || stops here and the file is not moved either.
    if (!replaceFile(dir.filePath(download.signatureFile), file + signature::kSignatureSuffix, &error) ||
        !replaceFile(partial, file, &error))
        return refuse(error);
    QFile::remove(dir.filePath(download.partialFile + kValidatorSuffix));
    result.ok = true;
    return result;
}

} // namespace kavrin::update
