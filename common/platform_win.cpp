#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <io.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

namespace kavrin::platform {

void holdProgramFileLock() {
    // Windows itself refuses to delete a running program file.
}

bool deleteFile(const QString& path) {
    return ::DeleteFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16())) != 0;
}

bool renameReplacing(const QString& source, const QString& target) {
    const QString from = QDir::toNativeSeparators(source);
    const QString to = QDir::toNativeSeparators(target);
    return ::MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()),
                         reinterpret_cast<const wchar_t*>(to.utf16()),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool replaceFile(const QString& source, const QString& target) {
    // Windows itself refuses to replace a running program file.
    const QFileInfo info(target);
    if (info.exists() && (!info.isFile() || info.isSymLink()))
        return false;
    return renameReplacing(source, target);
}

bool isRegularFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

bool isSameFile(const QString& first, const QString& second) {
    const QString a = QFileInfo(first).canonicalFilePath();
    return !a.isEmpty() && a.compare(QFileInfo(second).canonicalFilePath(), Qt::CaseInsensitive) == 0;
}

bool openRegularFile(QFile& file, const QString& path, QString* reason) {
    if (!QFileInfo(path).isFile()) {
        *reason = QStringLiteral("not a regular file");
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

bool syncToDisk(QFileDevice& file) {
    if (!file.flush())
        return false;
    // A file Qt opened natively has no C runtime descriptor: the flush above then hands every
    // byte to the system, and the rename that follows is written through.
    const int descriptor = file.handle();
    if (descriptor < 0)
        return true;
    return ::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor))) != 0;
}

bool isReadOnly(const QString& path) {
    const DWORD attributes =
        ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void clearReadOnly(const QString& path) {
    const auto* name = reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16());
    const DWORD attributes = ::GetFileAttributesW(name);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(name, attributes & ~FILE_ATTRIBUTE_READONLY);
}

unsigned char loadedRelocationFlag() {
    return reinterpret_cast<const unsigned char*>(::GetModuleHandleW(nullptr))[2];
}

int relocationFlagOffset() {
    return 2;
}

QString relocationRoot() {
    wchar_t windowsFolder[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windowsFolder, MAX_PATH);
    return QString::fromWCharArray(windowsFolder).left(1) + QStringLiteral(":\\");
}

QString shortcutExtension() {
    return QStringLiteral(".lnk");
}

QString writeShortcut(const QString& linkPathWithoutExtension, const QString& target,
                      const QString& workingFolder, const QString& iconPath) {
    const QString path = linkPathWithoutExtension + shortcutExtension();
    ::CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    bool saved = false;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(&link)))) {
        const auto native = [](const QString& text) {
            return reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(text).utf16());
        };
        link->SetPath(native(target));
        link->SetWorkingDirectory(native(workingFolder));
        link->SetIconLocation(native(iconPath), 0);
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            saved = SUCCEEDED(file->Save(native(path), TRUE));
            file->Release();
        }
        link->Release();
    }
    ::CoUninitialize();
    return saved ? path : QString();
}

void makeExecutable(const QString&) {}

qint64 applicationWindowId() {
    return 0; // set by the GUI layer from the main window's handle
}

} // namespace kavrin::platform
