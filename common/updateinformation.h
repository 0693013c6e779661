#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kavrin {

// The update information file "atual2009.inf" (the updater's server copy has another name): the
// program stamp, the data stamp and the version label, one a line, compared as exact text.
struct UpdateInformation {
    QString programStamp;
    QString dataStamp;
    QString versionLabel;
    bool operator==(const UpdateInformation&) const = default;

    static const QString kFileName;
    // Larger files are refused unread: the real one holds three short lines.
    static constexpr qint64 kMaxFileSize = 64 * 1024;
};

// The file's lines: UTF-8 when the bytes decode as such, anything else in the Windows Western
// code page. Lines end with CR LF, LF or CR; a line break after the last line adds no line;
// blanks stay part of a line.
QStringList updateInformationLines(const QByteArray& bytes);

// The first three lines, or nothing when the text holds fewer (`error` then names `name` and
// says how many it holds); lines after the third are ignored.
std::optional<UpdateInformation> parseUpdateInformation(const QByteArray& bytes, const QString& name = {},
                                                        QString* error = nullptr);

// Reads and parses the file; nothing when it is missing, not a regular file, too large, or holds
// fewer than three lines (`error` then says which).
std::optional<UpdateInformation> readUpdateInformationFile(const QString& path, QString* error = nullptr);

} // namespace kavrin
