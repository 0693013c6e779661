#include "resourcefiles.h"

#include "common/pathjoin.h"
#include "common/safefile.h"

#include <QFileInfo>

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
    , m_programStamp(stampOf(programFile)) {
    const FileReadResult record = readRegularFile(m_recordPath, kMaxRecordSize);
    if (!record.ok || m_programStamp.isEmpty())
        return;
    const QList<QByteArray> lines = record.bytes.split('\n');
    // The first line names the program the record was made by; another program's record is void.
    if (lines.value(0) != m_programStamp)
        return;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype tab = lines[i].indexOf('\t');
        if (tab > 0)
            m_stamps.insert(QString::fromUtf8(lines[i].left(tab)), lines[i].mid(tab + 1));
    }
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
        m_changed = true;
    }
    return written.ok;
}

void ResourceFiles::save(bool createRecord) {
    if (!m_changed || m_programStamp.isEmpty())
        return;
    if (!createRecord && !QFileInfo::exists(m_recordPath))
        return;
    QByteArray text = m_programStamp + '\n';
    for (auto it = m_stamps.cbegin(); it != m_stamps.cend(); ++it)
        text += it.key().toUtf8() + '\t' + it.value() + '\n';
    if (writeFileAtomically(m_recordPath, text).ok)
        m_changed = false;
}

} // namespace kavrin
