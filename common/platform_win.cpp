#include "platform.h"

#include <QDir>
#include <QFile>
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
