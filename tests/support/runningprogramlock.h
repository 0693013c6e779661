#pragma once

#include <QFile>
#include <QString>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kavrin::testsupport {

// Holds the shared lock a running program holds on its own file, so deleting or replacing that
// file through the platform layer fails until the lock goes.
class RunningProgramLock {
public:
    explicit RunningProgramLock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_SH);
    }
    ~RunningProgramLock() { release(); }
    RunningProgramLock(const RunningProgramLock&) = delete;
    RunningProgramLock& operator=(const RunningProgramLock&) = delete;

    void release() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// True while some process holds a lock on the file, as a running program holds its own: the
// probe's exclusive lock fails then. A probe that gets the lock lets it go at once.
inline bool isHeldByRunningProgram(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace kavrin::testsupport
