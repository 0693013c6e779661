#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kavrin::update {

// An update information file: three lines, compared as exact text.
struct UpdateInfo {
    QString programStamp; // line 1, the date of the catalogue program
    QString dataStamp;    // line 2, the date of the catalogue data
    QString versionLabel; // line 3, sent in the version report
    bool operator==(const UpdateInfo&) const = default;
};

struct UpdateInfoRead {
    std::optional<UpdateInfo> info;
    QString error; // names the file and the reason
};

// Lines end with CR LF, LF or CR; a line break after the last line adds no line; blanks stay
// part of a line. Text in UTF-8 is read as such, anything else in the Windows Western code page.
// Fewer than three lines is an error; lines after the third are ignored.
UpdateInfoRead parseUpdateInfo(const QByteArray& bytes, const QString& name);
UpdateInfoRead readUpdateInfo(const QString& path);

} // namespace kavrin::update
