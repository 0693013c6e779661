#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <io.h>
#include <iterator>
#include <memory>
#include <string>

// windows.h first: the shell headers build on its types (kept out of include sorting).
// clang-format off
#include <windows.h>
#include <sddl.h>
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

void keepRunningWithoutOutputReader() {
    // A write without a reader fails on Windows; it never ends the process.
}

bool deleteFile(const QString& path) {
    return ::DeleteFileW(nativePath(path).c_str()) != 0;
}

bool renameReplacing(const QString& source, const QString& target) {
    return ::MoveFileExW(nativePath(source).c_str(), nativePath(target).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool renameOverProgram(const QString& source, const QString& target, bool* inUse) {
    if (inUse)
        *inUse = false;
    if (renameReplacing(source, target))
        return true;
    const DWORD error = ::GetLastError();
    // A program that still runs cannot be replaced: its image is mapped from the file.
    if (inUse)
        *inUse =
            error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    ::SetLastError(error);
    return false;
}

bool replaceFile(const QString& source, const QString& target) {
    // Windows itself refuses to replace a running program file.
    const QFileInfo info(target);
    if (info.exists() && (!info.isFile() || info.isSymLink()))
        return false;
    return renameReplacing(source, target);
}

bool renameWithoutReplacing(const QString& source, const QString& target) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails on any name that exists, a link included.
    return ::MoveFileExW(nativePath(source).c_str(), nativePath(target).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

EntryKind entryKind(const QString& path) {
    const DWORD attributes = ::GetFileAttributesW(nativePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? EntryKind::Missing
                                                                              : EntryKind::Other;
    }
    // Symbolic links and junctions are reparse points.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::SymbolicLink;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EntryKind::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return EntryKind::Other;
    return EntryKind::OwnRegularFile;
}

namespace {
struct LocalFreeDeleter {
    void operator()(void* memory) const { ::LocalFree(memory); }
};

// The SID of the user this process runs as, in its string form ("S-1-5-21-...").
std::wstring currentUserSid() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::wstring result;
    if (size > 0) {
        auto buffer = std::make_unique<unsigned char[]>(size);
        if (::GetTokenInformation(token, TokenUser, buffer.get(), size, &size)) {
            wchar_t* text = nullptr;
            if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) {
                result = text;
                ::LocalFree(text);
            }
        }
    }
    ::CloseHandle(token);
    return result;
}

// A protected access list (nothing inherited from the parent): full control for the user, the
// administrators and the system account; read and run for the other users. Files created in
// the folder inherit it.
std::wstring programFolderAccess(const std::wstring& userSid) {
    return L"D:P(A;OICI;FA;;;" + userSid + L")(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)";
}
} // namespace

bool createProgramFolder(const QString& path) {
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo existing(folder);
    if (existing.isDir())
        return true;
    const QString parent = existing.absolutePath();
    if (parent != folder && !QFileInfo(parent).isDir() && !QDir().mkpath(parent))
        return false;
    const std::wstring user = currentUserSid();
    if (user.empty())
        return false;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(programFolderAccess(user).c_str(),
                                                                SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    const std::unique_ptr<void, LocalFreeDeleter> owned(descriptor);
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof(attributes);
    attributes.lpSecurityDescriptor = descriptor;
    attributes.bInheritHandle = FALSE;
    // A folder with the rights of the drive's root would let every signed-in user replace the
    // programs in it.
    if (!::CreateDirectoryW(nativePath(folder).c_str(), &attributes) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    return QFileInfo(folder).isDir();
}

QString privateRuntimeFolder() {
    // The user's own local application data: no other user may enter it.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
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

bool openForWriting(QFile& file, const QString& path, bool append, QString* reason) {
    const EntryKind kind = entryKind(path);
    if (kind != EntryKind::Missing && kind != EntryKind::OwnRegularFile) {
        *reason = kind == EntryKind::SymbolicLink ? QStringLiteral("it is a link")
                                                  : QStringLiteral("not a regular file");
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate))) {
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
    const DWORD attributes = ::GetFileAttributesW(nativePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void clearReadOnly(const QString& path) {
    const std::wstring name = nativePath(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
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
    // Saved under a new name of its own beside the shortcut, then renamed over it: a link under
    // the shortcut's name is replaced, never written through.
    QTemporaryFile staged(path + QStringLiteral(".XXXXXX"));
    if (!staged.open())
        return {};
    staged.close();
    const QString stagedPath = staged.fileName();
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
            saved = SUCCEEDED(file->Save(nativePath(stagedPath).c_str(), TRUE));
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(com))
        ::CoUninitialize();
    if (!saved || !renameReplacing(stagedPath, path))
        return {};
    staged.setAutoRemove(false);
    return path;
}

void makeExecutable(const QString&) {}

void setApplicationWindow(quintptr nativeHandle) {
    g_applicationWindow = nativeHandle;
}

qint64 applicationWindowId() {
    return static_cast<qint64>(g_applicationWindow);
}

QString programOfWindow(quintptr nativeHandle) {
    const HWND window = reinterpret_cast<HWND>(nativeHandle);
    DWORD processId = 0;
    if (!IsWindow(window) || GetWindowThreadProcessId(window, &processId) == 0)
        return {};
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return {};
    wchar_t path[MAX_PATH * 4];
    DWORD size = DWORD(std::size(path));
    const bool named = QueryFullProcessImageNameW(process, 0, path, &size) != 0;
    CloseHandle(process);
    return named ? QString::fromWCharArray(path, int(size)) : QString();
}

} // namespace kavrin::platform
