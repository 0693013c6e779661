#include "resourcefiles.h"

#include "common/pathjoin.h"
#include "common/safefile.h"

#include <QFileInfo>
#include <QMutex>

namespace kavrin {

const QString ResourceFiles::kRecordFile = QStringLiteral("kavrin.files");

namespace {

constexpr qint64 kMaxRecordSize = 64 * 1024;

// Size, time of last write and of last change: any write, replacement or rename changes one.
QByteArray stampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink() || !info.isFile())
        return {};
    return QByteArray::number(info.size()) + ':' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ':' +
           QByteArray::number(info.metadataChangeTime().toMSecsSinceEpoch());
}

} // namespace

ResourceFiles::ResourceFiles(QString folder, QString programFile)
    : m_recordPath(joinPath(folder, kRecordFile))
    , m_programStamp(stampOf(programFile))
    , m_stamps(readRecord()) {}

QHash<QString, QByteArray> ResourceFiles::readRecord() const {
    QHash<QString, QByteArray> stamps;
    const FileReadResult record = readRegularFile(m_recordPath, kMaxRecordSize);
    if (!record.ok || m_programStamp.isEmpty())
        return stamps;
    const QList<QByteArray> lines = record.bytes.split('\n');
    // The first line names the program the record was made by; another program's record is void.
    if (lines.value(0) != m_programStamp)
        return stamps;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype tab = lines[i].indexOf('\t');
        if (tab > 0)
            stamps.insert(QString::fromUtf8(lines[i].left(tab)), lines[i].mid(tab + 1));
    }
    return stamps;
}

bool ResourceFiles::write(const QString& path, const std::function<QByteArray()>& resourceBytes,
                          bool executable) {
    const QString name = QFileInfo(path).fileName();
    const QByteArray before = stampOf(path);
    if (!before.isEmpty() && !m_programStamp.isEmpty() && m_stamps.value(name) == before)
        return true;
    const FileResult written = writeFileAtomically(
        path, resourceBytes(), {.executable = executable, .keepSameContent = true, .replace = {}});
    const QByteArray after = written.ok ? stampOf(path) : QByteArray();
    if (m_stamps.value(name) != after) {
        if (after.isEmpty())
            m_stamps.remove(name);
        else
            m_stamps.insert(name, after);
        m_updated.insert(name);
    }
    return written.ok;
}

void ResourceFiles::save(bool createRecord) {
    if (m_updated.isEmpty() || m_programStamp.isEmpty())
        return;
    // The fonts are checked on a second thread while the start writes the other files: each adds
    // what it changed to the record as it now stands, one after the other.
    static QMutex recordLock;
    const QMutexLocker locker(&recordLock);
    if (!createRecord && !QFileInfo::exists(m_recordPath))
        return;
    QHash<QString, QByteArray> stamps = readRecord();
    for (const QString& name : std::as_const(m_updated)) {
        const QByteArray stamp = m_stamps.value(name);
        if (stamp.isEmpty())
            stamps.remove(name);
        else
            stamps.insert(name, stamp);
    }
    QByteArray text = m_programStamp + '\n';
    for (auto it = stamps.cbegin(); it != stamps.cend(); ++it)
        text += it.key().toUtf8() + '\t' + it.value() + '\n';
    if (writeFileAtomically(m_recordPath, text).ok)
        m_updated.clear();
}

} // namespace kavrin
