#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

namespace kavrin {

// The files every start writes from the program's own resources (the updater, the fonts, the
// icon) are compared byte for byte only when they or the program changed since a start last
// found them right. A record in the folder keeps, for the program and for each such file, its
// size, time and file number; a record that is missing, damaged or of another program counts for
// nothing, so the worst a stale or forged record costs is the byte comparison it skips when the
// file still matches it exactly.
class ResourceFiles {
public:
    static const QString kRecordFile;

    ResourceFiles(QString folder, QString programFile);

    // Writes `path` from the resource unless the record says it is unchanged; the bytes are read
    // only when needed. False when the file could not be written (it keeps what it held).
    bool write(const QString& path, const std::function<QByteArray()>& resourceBytes, bool executable);

    // Adds the files this one wrote or found changed to the record, whole or not at all; safe
    // beside another ResourceFiles of the same folder saving on another thread. With
    // `createRecord` false, only a record that exists already is updated (a folder the program
    // only packs in gets none).
    void save(bool createRecord = true);

private:
    QHash<QString, QByteArray> readRecord() const;

    QString m_recordPath;
    QByteArray m_programStamp;
    QHash<QString, QByteArray> m_stamps; // file name -> stamp
    QSet<QString> m_updated;             // names whose stamp this one changed
};

} // namespace kavrin
