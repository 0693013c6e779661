/*
 * Runs a program from a folder and holds the caller in a local event loop until the process ends
 * or fails to start.
 */
#include "runandwait.h"

#include "common/platform.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>

namespace kavrin::update {

bool RunAndWait(const QString& folder, const QString& fileName) {
    const QString program = QDir(folder).filePath(fileName);
    platform::makeExecutable(program);
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    bool started = true;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            started = false;
            loop.quit();
        }
    });
    process.start();
    // A failed start can be reported inside start() itself, and quitting a loop that is not
    // running yet has no effect, so entering it then would wait for ever.
    if (started && process.state() != QProcess::NotRunning)
        loop.exec();
    // Only a failed start gives false; a crash or a non-zero exit code still counts as having run.
    return started;
}

} // namespace kavrin::update
