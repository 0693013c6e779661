#include "filewait.h"

#include "platform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace kavrin {

void waitMs(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents,
                                            static_cast<int>(deadline.remainingTime()));
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(deadline.remainingTime(), 5)));
    }
}

namespace {
// Whether anything stands under the name, a dangling link included.
bool nameExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Retries `attempt` while the file at `path` is in use, clearing its read-only attribute when
// set. Anything but a regular file there is refused at once: it is no program that may end.
bool retryWhileInUse(const QString& path, const DeleteRetry& retry, const std::function<bool()>& attempt,
                     const std::function<bool()>& done) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (true) {
        if (done())
            return true;
        if (nameExists(path) && !platform::isRegularFile(path))
            return false;
        if (attempt())
            return true;
        if (platform::isReadOnly(path))
            platform::clearReadOnly(path);
        if (elapsed.elapsed() >= retry.timeout.count())
            return done();
        retry.wait(static_cast<int>(retry.interval.count()));
    }
}
} // namespace

bool deleteFileWithRetry(const QString& path, const DeleteRetry& retry) {
    return retryWhileInUse(
        path, retry, [&] { return platform::deleteFile(path); }, [&] { return !nameExists(path); });
}

bool replaceFileWithRetry(const QString& source, const QString& target, const DeleteRetry& retry) {
    return retryWhileInUse(
        target, retry, [&] { return platform::replaceFile(source, target); }, [] { return false; });
}

} // namespace kavrin
