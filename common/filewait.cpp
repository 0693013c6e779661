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

bool deleteFileWithRetry(const QString& path, const DeleteRetry& retry) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (true) {
        if (!QFileInfo::exists(path))
            return true;
        if (platform::deleteFile(path))
            return true;
        if (platform::isReadOnly(path))
            platform::clearReadOnly(path);
        if (elapsed.elapsed() >= retry.timeout.count())
            return !QFileInfo::exists(path);
        retry.wait(static_cast<int>(retry.interval.count()));
    }
}

} // namespace kavrin
