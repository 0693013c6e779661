/*
 * Reads an id from a text argument and asks the program behind it to quit. The id is first
 * resolved to a program path, whose file name and folder must match the catalogue's before the
 * message or signal goes out. An id that resolves to no program sends nothing.
 */
#include "quitrequest.h"

#include "common/platform.h"
#include "updatefiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/types.h>
#endif

namespace kavrin::update {

namespace {

// The catalogue program may already have been renamed aside while it runs.
bool isCatalogueProgramOf(const QString& programPath, const QString& folder) {
    const QFileInfo program(programPath);
    const QString name = program.fileName();
    if (name.compare(kProgramFile, Qt::CaseInsensitive) != 0 &&
        name.compare(kOldProgramFile, Qt::CaseInsensitive) != 0)
        return false;
    // Canonical paths make links and relative forms of one folder compare equal. A folder that
    // does not exist gives an empty path, which is ruled out so that two missing folders never
    // match.
    const QString programFolder = QFileInfo(program.path()).canonicalFilePath();
    return !programFolder.isEmpty() && programFolder == QFileInfo(folder).canonicalFilePath();
}

} // namespace

bool parseCatalogueId(const QString& argument, qint64* id) {
    bool ok = false;
    const qint64 value = argument.toLongLong(&ok);
    // A text such as "12a" or "0" fails here, and the caller's id keeps its old value.
    if (!ok || value <= 0)
        return false;
    *id = value;
    return true;
}

bool requestCatalogueQuit(qint64 id, const QString& folder) {
    if (id <= 0)
        return false;
#ifdef Q_OS_WIN
    const HWND window = reinterpret_cast<HWND>(static_cast<quintptr>(id));
    const QString owner = kavrin::platform::programOfWindow(static_cast<quintptr>(id));
    if (owner.isEmpty() || !isCatalogueProgramOf(owner, folder))
        return false;
    // True means the message was queued, not that the program has ended; the caller has to wait
    // for that itself.
    return PostMessageW(window, WM_QUIT, 0, 0) != 0;
#else
    QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(id)).symLinkTarget();
    // A program file deleted while it runs reads "name (deleted)".
    program.remove(QRegularExpression(QStringLiteral(" \\(deleted\\)$")));
    if (program.isEmpty() || !isCatalogueProgramOf(program, folder))
        return false;
    return ::kill(pid_t(id), SIGTERM) == 0;
#endif
}

} // namespace kavrin::update
