#include "folderlock.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavrin {

bool FolderLock::tryLock(const QString& folder) {
    unlock();
    const QByteArray path = QFile::encodeName(folder);
    // Not inherited by started programs: the lock must end with this process.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat held {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
        ::lstat(path.constData(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino) {
        ::close(fd);
        return false;
    }
    m_handle = fd;
    m_folder = folder;
    return true;
}

bool FolderLock::removeFolder() {
    if (!isLocked())
        return false;
    // A folder that is open can be removed here; the lock is held until it is gone.
    const bool removed = QDir(m_folder).removeRecursively();
    unlock();
    return removed;
}

void FolderLock::unlock() {
    if (m_handle != kNoHandle)
        ::close(int(m_handle));
    m_handle = kNoHandle;
    m_folder.clear();
}

} // namespace kavrin
