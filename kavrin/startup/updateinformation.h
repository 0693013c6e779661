#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kavrin {

// The update information file "atual2009.inf": the program stamp, the data stamp and the version
// label, one a line.
struct UpdateInformation {
    QString programStamp;
    QString dataStamp;
    QString versionLabel;

    static const QString kFileName;
    // Larger files are refused unread: the real one holds three short lines.
    static constexpr qint64 kMaxFileSize = 64 * 1024;
};

// The file's lines: single-byte Windows text, or UTF-8 when the bytes decode as such; lines end
// with CR LF or LF.
QStringList updateInformationLines(const QByteArray& bytes);

// The information, or nothing when the text holds fewer than three lines.
std::optional<UpdateInformation> parseUpdateInformation(const QByteArray& bytes);

// Reads and parses the file; nothing when it is missing, not a regular file, too large, or holds
// fewer than three lines (`error` then says which).
std::optional<UpdateInformation> readUpdateInformationFile(const QString& path, QString* error = nullptr);

} // namespace kavrin
