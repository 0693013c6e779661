#pragma once

#include <QString>
#include <QtGlobal>

namespace kavrin {

// An exclusive lock on a folder that the system drops when its holder ends, however it ends (a
// kill included). Nothing written to the disk tells whether it is held, so a lock never outlives
// its process and is never taken for abandoned while its process runs.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { unlock(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock without waiting. False when another holder has it, when the folder is
    // missing, or when the path no longer names the folder that was locked (it was removed or
    // replaced meanwhile).
    bool tryLock(const QString& folder);
    bool isLocked() const { return m_handle != kNoHandle; }
    QString folder() const { return m_folder; }

    // Removes the locked folder with everything in it, then lets the lock go. The folder is gone
    // before any other process can take the lock.
    bool removeFolder();
    void unlock();

private:
    static constexpr qintptr kNoHandle = -1;
    qintptr m_handle = kNoHandle;
    QString m_folder;
};

} // namespace kavrin
