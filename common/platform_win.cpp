#include "platform.h"

#include <QDir>
#include <QFile>
#include <string>

// windows.h first: the shell headers build on its types (kept out of include sorting).
// clang-format off
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>
// clang-format on

namespace kavrin::platform {

namespace {
// The UTF-16 text of a path with Windows separators. The string owns the characters, so the
// pointer of c_str() stays valid for as long as the caller keeps it.
std::wstring nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

quintptr g_applicationWindow = 0;
} // namespace

void holdProgramFileLock() {
    // Windows itself refuses to delete a running program file.
}

bool deleteFile(const QString& path) {
    return ::DeleteFileW(nativePath(path).c_str()) != 0;
}

bool isReadOnly(const QString& path) {
    const DWORD attributes = ::GetFileAttributesW(nativePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void clearReadOnly(const QString& path) {
    const std::wstring name = nativePath(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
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
    // The GUI thread has COM set up already (S_FALSE); a thread in another mode keeps it.
    const HRESULT com = ::CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    bool saved = false;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(&link)))) {
        link->SetPath(nativePath(target).c_str());
        link->SetWorkingDirectory(nativePath(workingFolder).c_str());
        link->SetIconLocation(nativePath(iconPath).c_str(), 0);
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            saved = SUCCEEDED(file->Save(nativePath(path).c_str(), TRUE));
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return saved ? path : QString();
}

void makeExecutable(const QString&) {}

void setApplicationWindow(quintptr nativeHandle) {
    g_applicationWindow = nativeHandle;
}

qint64 applicationWindowId() {
    return static_cast<qint64>(g_applicationWindow);
}

} // namespace kavrin::platform
