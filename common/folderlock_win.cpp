#include "folderlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <windows.h>

namespace kavrin {

namespace {

HANDLE openFolder(const QString& folder, DWORD access, DWORD share) {
    const std::wstring path = QDir::toNativeSeparators(folder).toStdWString();
    return ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// The same folder, and a folder itself: a junction or link under its name is never followed.
bool sameFolder(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return ::GetFileInformationByHandle(a, &first) && ::GetFileInformationByHandle(b, &second) &&
           (first.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(first.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

} // namespace

bool FolderLock::tryLock(const QString& folder) {
    unlock();
    // Opened for deletion without sharing deletion: a second holder, and any removal or renaming
    // of the folder by another process, is refused while the handle is open.
    const HANDLE handle =
        openFolder(folder, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const HANDLE named =
        openFolder(folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    const bool same = named != INVALID_HANDLE_VALUE && sameFolder(handle, named);
    if (named != INVALID_HANDLE_VALUE)
        ::CloseHandle(named);
    if (!same) {
        ::CloseHandle(handle);
        return false;
    }
    m_handle = reinterpret_cast<qintptr>(handle);
    m_folder = folder;
    return true;
}

bool FolderLock::removeFolder() {
    if (!isLocked())
        return false;
    bool removed = true;
    const QDir dir(m_folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink()) {
            removed = QDir(entry.filePath()).removeRecursively() && removed;
        } else {
            QFile::setPermissions(entry.filePath(), QFile::ReadOwner | QFile::WriteOwner);
            removed = QFile::remove(entry.filePath()) && removed;
        }
    }
    // The folder itself goes through the held handle, when it is closed.
    FILE_DISPOSITION_INFO disposition{TRUE}; // its one member is named like a macro of windows.h
    removed = ::SetFileInformationByHandle(reinterpret_cast<HANDLE>(m_handle), FileDispositionInfo,
                                           &disposition, sizeof disposition) &&
              removed;
    unlock();
    return removed;
}

void FolderLock::unlock() {
    if (m_handle != kNoHandle)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = kNoHandle;
    m_folder.clear();
}

} // namespace kavrin
