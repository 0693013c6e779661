#include "platform.h"
#include "safefile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The ELF header of this program as the loader mapped it.
extern "C" const ElfW(Ehdr) __ehdr_start; // NOLINT(bugprone-reserved-identifier)

namespace kavrin::platform {

namespace {
// Opened without following a link and without blocking: a FIFO or a device under the name must
// never stall the caller.
int openWithoutBlocking(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
}

bool isRegular(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

void holdProgramFileLock() {
    // Opened once and never closed: the lock lasts as long as the process.
    static const int fd = [] {
        const int handle = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        if (handle >= 0)
            ::flock(handle, LOCK_SH);
        return handle;
    }();
    (void)fd;
}

void keepRunningWithoutOutputReader() {
    // A write to a pipe without a reader raises SIGPIPE, which ends the process by default.
    ::signal(SIGPIPE, SIG_IGN);
}

bool deleteFile(const QString& path) {
    const int fd = openWithoutBlocking(path);
    if (fd < 0)
        return false;
    // A running program holds a shared lock on its own file: the exclusive lock fails then.
    bool deleted = false;
    if (isRegular(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        deleted = ::unlink(QFile::encodeName(path).constData()) == 0;
    ::close(fd);
    return deleted;
}

bool renameReplacing(const QString& source, const QString& target) {
    return ::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}

bool renameOverProgram(const QString& source, const QString& target, bool* inUse) {
    // A running program maps its own inode, which stays when the name is given to another file.
    if (inUse)
        *inUse = false;
    return renameReplacing(source, target);
}

bool replaceFile(const QString& source, const QString& target) {
    const int fd = openWithoutBlocking(target);
    if (fd < 0)
        return errno == ENOENT && renameReplacing(source, target);
    // The exclusive lock is held across the rename, so the old program cannot be started anew
    // in between.
    bool replaced = false;
    if (isRegular(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        replaced = renameReplacing(source, target);
    ::close(fd);
    return replaced;
}

bool renameWithoutReplacing(const QString& source, const QString& target) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: a hard link fails the same way on any name that exists.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

EntryKind entryKind(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? EntryKind::Missing : EntryKind::Other;
    if (S_ISLNK(info.st_mode))
        return EntryKind::SymbolicLink;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    if (!S_ISREG(info.st_mode))
        return EntryKind::Other;
    return info.st_uid == ::geteuid() ? EntryKind::OwnRegularFile : EntryKind::ForeignRegularFile;
}

bool createProgramFolder(const QString& path) {
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo existing(folder);
    if (existing.isDir())
        return true;
    const QString parent = existing.absolutePath();
    if (parent != folder && !QFileInfo(parent).isDir() && !QDir().mkpath(parent))
        return false;
    // Never writable by the group or others, whatever the umask allows.
    if (::mkdir(QFile::encodeName(folder).constData(), 0755) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(folder).isDir();
}

namespace {
// A folder of this user's own, itself (not through a link), that nobody else may enter.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    return QDir::isAbsolutePath(path) && ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 &&
           (info.st_mode & S_IRWXU) == S_IRWXU;
}
} // namespace

QString privateRuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return QDir::cleanPath(runtime);
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    if (!QDir::isAbsolutePath(cache) || !QDir().mkpath(cache))
        return {};
    const QString folder = QDir::cleanPath(cache + QStringLiteral("/kavrin-runtime"));
    // An existing name is never changed: a link, or a folder that someone else made or opened up,
    // is refused below rather than repaired.
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) == 0)
        (void)::chmod(QFile::encodeName(folder).constData(), S_IRWXU); // whatever the umask took away
    else if (errno != EEXIST)
        return {};
    return isPrivateFolder(folder) ? folder : QString();
}

bool isRegularFile(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isSameFile(const QString& first, const QString& second) {
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(first).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool openRegularFile(QFile& file, const QString& path, QString* reason) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = QString::fromLocal8Bit(::strerror(errno));
        return false;
    }
    if (!isRegular(fd)) {
        ::close(fd);
        *reason = QStringLiteral("not a regular file");
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *reason = file.errorString();
        return false;
    }
    return true;
}

bool openForWriting(QFile& file, const QString& path, bool append, QString* reason) {
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0644);
    if (fd < 0) {
        *reason = errno == ELOOP ? QStringLiteral("it is a link") : QString::fromLocal8Bit(::strerror(errno));
        return false;
    }
    // Emptied only once it is known to be a regular file of its own.
    if (!isRegular(fd) || (!append && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        *reason = QStringLiteral("not a regular file");
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::NotOpen);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *reason = file.errorString();
        return false;
    }
    return true;
}

bool syncToDisk(QFileDevice& file) {
    return file.flush() && ::fsync(file.handle()) == 0;
}

bool isReadOnly(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

namespace {
// Adds mode bits to a regular file itself, through a descriptor opened without following a link.
void addModeBits(const QString& path, mode_t bits) {
    const int fd = openWithoutBlocking(path);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        (void)::fchmod(fd, (info.st_mode & 07777) | bits);
    ::close(fd);
}
} // namespace

void clearReadOnly(const QString& path) {
    addModeBits(path, S_IWUSR);
}

unsigned char loadedRelocationFlag() {
    return __ehdr_start.e_ident[EI_PAD];
}

int relocationFlagOffset() {
    return EI_PAD;
}

QString relocationRoot() {
    return QDir::homePath() + QLatin1Char('/');
}

namespace {
// Values of a desktop entry are strings with the escapes \n, \t, \r and \\.
QString escapedValue(QString value) {
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    value.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    value.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return value;
}

// The Exec key holds a command line: the program is quoted, with the characters reserved inside
// quotes escaped, so a path with blanks or quotes stays one argument; then the string escapes.
QString execValue(const QString& program) {
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    return escapedValue(QLatin1Char('"') + quoted + QLatin1Char('"'));
}
} // namespace

QString shortcutExtension() {
    return QStringLiteral(".desktop");
}

QString writeShortcut(const QString& linkPathWithoutExtension, const QString& target,
                      const QString& workingFolder, const QString& iconPath) {
    const QString path = linkPathWithoutExtension + shortcutExtension();
    const QString name = QFileInfo(linkPathWithoutExtension).fileName();
    const QString entry =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.0\n"
                       "Name=%1\n"
                       "Exec=%2\n"
                       "Path=%3\n"
                       "Icon=%4\n"
                       "Terminal=false\n")
            .arg(escapedValue(name), execValue(target), escapedValue(workingFolder), escapedValue(iconPath));
    // Desktops start only launchers marked executable.
    if (!writeFileAtomically(path, entry.toUtf8(),
                             {.executable = true, .keepSameContent = false, .replace = {}})
             .ok)
        return {};
    return path;
}

void makeExecutable(const QString& path) {
    addModeBits(path, S_IRUSR | S_IWUSR | S_IXUSR | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
}

void setApplicationWindow(quintptr) {
    // Other programs address this one by its process id.
}

qint64 applicationWindowId() {
    return static_cast<qint64>(::getpid());
}

QString programOfWindow(quintptr) {
    return {};
}

} // namespace kavrin::platform
