#pragma once

#include <QString>

class QFile;
class QFileDevice;

// What each Windows notion of the catalogue becomes on the platform at hand. One source file per
// platform implements the functions that differ (platform_unix.cpp, platform_win.cpp).
namespace kavrin::platform {

// The running program file and its folder.
QString programFilePath();
QString programFolder(); // with a trailing separator

// Takes the shared lock that marks the running program file as in use, so that deleteFile() of
// it fails while this process runs, as a delete of a running program fails on Windows. Held
// until the process ends; not inherited by started processes.
void holdProgramFileLock();

// Keeps a window program running when the reader of its output has gone (a closed terminal, or
// the pipe of a program that started it and has ended): a message written then is lost instead of
// ending the process.
void keepRunningWithoutOutputReader();

// Deletes a file. Fails (false) when it is missing, locked by a running program, not a regular
// file (a FIFO or a device under a program's name is refused, never opened), or the delete is
// refused.
bool deleteFile(const QString& path);

// Renames `source` over `target` in one step, replacing the target when it exists. replaceFile()
// is the same for program files: it fails while the target runs, as deleteFile() does, and
// refuses a target that is not a regular file.
bool renameReplacing(const QString& source, const QString& target);
bool replaceFile(const QString& source, const QString& target);

// Renames `source` to `target` only when nothing stands under the target name: a file, a
// folder or a link (even a dangling one) there makes it fail, and a link is never followed.
bool renameWithoutReplacing(const QString& source, const QString& target);

// Renames a new program file over the old one in one step, so the name always holds a whole
// program. Where the system refuses to replace a program that still runs (Windows), it fails with
// `inUse` set; elsewhere the running program keeps its own copy and the rename succeeds at once.
// Any other failure leaves `inUse` false; the system's error stays readable.
bool renameOverProgram(const QString& source, const QString& target, bool* inUse);

// Whether the path names a regular file itself (a link is not followed).
bool isRegularFile(const QString& path);

// What stands under a name, looked at without following a link. A regular file of another user
// is told apart only where files have owners that matter here (not on Windows).
enum class EntryKind { Missing, OwnRegularFile, ForeignRegularFile, SymbolicLink, Folder, Other };
EntryKind entryKind(const QString& path);

// Creates a folder that takes programs, with its missing parents: the user and the
// administrators may change it, other users only read and run what it holds (on Windows an
// explicit access list that inherits nothing from the drive's root, elsewhere mode 0755). An
// existing folder is left as it is. False when the folder is missing afterwards.
bool createProgramFolder(const QString& path);
// Whether two paths name the same file (links and other names followed).
bool isSameFile(const QString& first, const QString& second);

// Opens a file for reading only when it is a regular file; opening never blocks on a FIFO.
bool openRegularFile(QFile& file, const QString& path, QString* reason);

// Opens a file for writing without following a link under its name (a link, a FIFO or a device
// is refused): it is created when missing, and appended to or emptied. For files written in
// pieces, such as a resumable download.
bool openForWriting(QFile& file, const QString& path, bool append, QString* reason);

// Waits until the written data of an open file are on the disk.
bool syncToDisk(QFileDevice& file);

// The read-only attribute: on Windows the file attribute, elsewhere no write permission bit.
bool isReadOnly(const QString& path);
// Clears it; fails quietly on a read-only medium, where the file stays read-only. Only a regular
// file itself is changed, never the file a link points to.
void clearReadOnly(const QString& path);

// The relocation flag of the program as loaded in memory, and its offset in the program file:
// byte 2 of the image on Windows; elsewhere the first padding byte of the ELF identification,
// since byte 2 is part of the ELF magic.
unsigned char loadedRelocationFlag();
int relocationFlagOffset();

// The folder that takes a program relocated from a read-only medium: the system drive's root on
// Windows, the home folder elsewhere (with a trailing separator).
QString relocationRoot();

// The user's private folder for names other programs of the same user meet at (the updater's
// lock, the catalogue's reload channel), where no other user can take a name first. Elsewhere than
// on Windows: XDG_RUNTIME_DIR when it is usable, that is an absolute path to a folder of the
// user's own, not a link, with no access for group or others; otherwise "kavrin-runtime" under
// $XDG_CACHE_HOME (or $HOME/.cache), created with mode 0700 and checked the same way. Empty when
// neither is usable: callers then go without rather than fall back to a shared folder.
QString privateRuntimeFolder();

// The current user's desktop folder (XDG_DESKTOP_DIR first, for tests and XDG setups).
QString desktopFolder();

// Saves a desktop shortcut to a program: a shell link on Windows, a freedesktop launcher
// elsewhere. `linkPathWithoutExtension` gets the platform's extension (shortcutExtension()).
// The shortcut is written under a new name and renamed into place: a link under its name is
// replaced, never written through. Returns the file written, empty on failure.
QString shortcutExtension();
QString writeShortcut(const QString& linkPathWithoutExtension, const QString& target,
                      const QString& workingFolder, const QString& iconPath);

// Marks a written program file as runnable (no-op on Windows). A link under the name is left
// alone: the mode of the file it points to never changes.
void makeExecutable(const QString& path);

// The id other programs use to address this program's main window (the updater's quit request):
// the window handle on Windows, the process id elsewhere. On Windows the GUI layer names the
// window (its QWidget::winId()) as soon as it exists; until then the id is 0.
qint64 applicationWindowId();
void setApplicationWindow(quintptr nativeHandle);
// The program file of the process that owns a window (Windows; empty elsewhere, or when the
// window or its process is gone).
QString programOfWindow(quintptr nativeHandle);

} // namespace kavrin::platform
