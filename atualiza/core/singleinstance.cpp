/*
 * Takes a per-user lock file without waiting, by QLockFile on Windows and flock elsewhere. Only a
 * lock that cannot be taken stops the caller; an unusable folder or file lets it go on unlocked.
 */
#include "singleinstance.h"

#include "common/platform.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <QLockFile>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace atualiza {

#ifdef Q_OS_WIN
struct SingleInstance::Handle {
    // Zero keeps age alone from making the lock stale, however long an update runs.
    explicit Handle(const QString& path) : lock(path) { lock.setStaleLockTime(0); }
    QLockFile lock;
};
#else
struct SingleInstance::Handle {
    int fd = -1;
    ~Handle() {
        if (fd >= 0)
            ::close(fd);
    }
};
#endif

SingleInstance::SingleInstance(const QString& name) : m_path(lockPath(name)) {}

// Defined here because unique_ptr needs the complete Handle to destroy it.
SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath(const QString& name) {
    // Never a shared folder, where another user could take the name first and keep every
    // updater of this user from starting.
    const QString folder = kavrin::platform::privateRuntimeFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

bool SingleInstance::tryAcquire() {
    if (m_held)
        return true;
    if (m_path.isEmpty())
        return true;
#ifdef Q_OS_WIN
    m_handle = std::make_unique<Handle>(m_path);
    if (m_handle->lock.tryLock(0)) {
        m_held = true;
        return true;
    }
    return m_handle->lock.error() != QLockFile::LockFailedError;
#else
    auto handle = std::make_unique<Handle>();
    handle->fd =
        ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle->fd < 0)
        return true;
    // On failure the local handle closes the descriptor. On success it moves to the member, since
    // closing it would release the lock.
    if (::flock(handle->fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    m_handle = std::move(handle);
    m_held = true;
    return true;
#endif
}

} // namespace atualiza
