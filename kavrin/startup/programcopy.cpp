/*
 * Puts a file in place in two stages: the bytes go to a temporary file in the target's folder,
 * which is then renamed to the final name. The temporary's path links the stages: prepare() sets
 * it only after a complete write, place() needs it, and discard() deletes the file and clears it.
 */
#include "programcopy.h"

#include "common/platform.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace kavrin {

bool ProgramCopy::prepare(const QString& source, const QString& target) {
    discard();
    m_error.clear();
    m_target = target;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Cannot read \"%1\": %2").arg(source, input.errorString());
        return false;
    }
    const QFileInfo targetInfo(target);
    // Sharing the target's folder lets the last step be a plain rename; for "kavrin.exe" the name
    // is ".kavrin.exe." plus six generated characters.
    QTemporaryFile output(targetInfo.absolutePath() + QLatin1String("/.") + targetInfo.fileName() +
                          QLatin1String(".XXXXXX"));
    if (!output.open()) {
        m_error =
            QStringLiteral("Cannot write in \"%1\": %2").arg(targetInfo.absolutePath(), output.errorString());
        return false;
    }
    constexpr qint64 kChunk = 1 << 20;
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(kChunk);
        if (input.error() != QFileDevice::NoError) {
            m_error = QStringLiteral("Cannot read \"%1\": %2").arg(source, input.errorString());
            return false;
        }
        if (output.write(chunk) != chunk.size()) {
            m_error = QStringLiteral("Cannot write \"%1\": %2").arg(output.fileName(), output.errorString());
            return false;
        }
    }
    if (!output.flush()) {
        m_error = QStringLiteral("Cannot write \"%1\": %2").arg(output.fileName(), output.errorString());
        return false;
    }
    // The returns above leave a partial file to QTemporaryFile, which deletes it; from here on
    // discard() has to, through m_temporary.
    output.setAutoRemove(false);
    m_temporary = output.fileName();
    output.close();
    platform::makeExecutable(m_temporary);
    return true;
}

ProgramCopy::Result ProgramCopy::place() {
    if (m_temporary.isEmpty())
        return Result::Failed;
    if (QFileInfo::exists(m_target)) {
        discard();
        return Result::TargetExists;
    }
    QFile temporary(m_temporary);
    if (!temporary.rename(m_target)) {
        m_error = QStringLiteral("Cannot rename \"%1\" to \"%2\": %3")
                      .arg(m_temporary, m_target, temporary.errorString());
        discard();
        // QFile::rename() does not overwrite, so a file that appeared since the check above makes
        // it fail; that counts as an existing target, although m_error is set.
        return QFileInfo::exists(m_target) ? Result::TargetExists : Result::Failed;
    }
    m_temporary.clear();
    return Result::Copied;
}

void ProgramCopy::discard() {
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
    m_temporary.clear();
}

ProgramCopy::Result ProgramCopy::copy(const QString& source, const QString& target) {
    // An existing target is kept: no need to copy at all.
    if (QFileInfo::exists(target))
        return Result::TargetExists;
    if (!prepare(source, target))
        return Result::Failed;
    return place();
}

} // namespace kavrin
