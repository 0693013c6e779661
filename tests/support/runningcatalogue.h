#pragma once

// Real catalogue processes, as the tests that start them see them: whether one has loaded its
// tables, which processes run a program file, and ending them.
#include "kavrin/startup/reloadchannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace kavrin::testsupport {

// Waits until a catalogue of that folder answers on its reload channel: its tables are loaded and
// its first window is shown.
inline bool catalogueReady(const QString& folder, int timeoutMs = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (ReloadChannel::answers(folder, 200))
            return true;
        QTest::qWait(20);
    }
    return false;
}

// The ids of the running processes whose program is that file.
inline QList<qint64> processesOf(const QString& program) {
    QList<qint64> ids;
    const QString target = QFileInfo(program).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const qint64 id = entry.toLongLong(&isNumber);
        if (isNumber && !target.isEmpty() &&
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).canonicalFilePath() == target)
            ids.append(id);
    }
    return ids;
}

// Ends every process of that program file and waits until they are gone.
inline void endProcessesOf(const QString& program) {
    for (const qint64 id : processesOf(program))
        QProcess::execute(QStringLiteral("kill"), {QString::number(id)});
    QElapsedTimer timer;
    timer.start();
    while (!processesOf(program).isEmpty() && timer.elapsed() < 30000)
        QTest::qWait(20);
}

} // namespace kavrin::testsupport
