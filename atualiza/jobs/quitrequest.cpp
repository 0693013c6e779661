#include "quitrequest.h"

#include "updatefiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <iterator>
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
    const QString programFolder = QFileInfo(program.path()).canonicalFilePath();
    return !programFolder.isEmpty() && programFolder == QFileInfo(folder).canonicalFilePath();
}

} // namespace

bool parseCatalogueId(const QString& argument, qint64* id) {
    bool ok = false;
    const qint64 value = argument.toLongLong(&ok);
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
    DWORD processId = 0;
    if (!IsWindow(window) || GetWindowThreadProcessId(window, &processId) == 0)
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return false;
    wchar_t path[MAX_PATH * 4];
    DWORD size = DWORD(std::size(path));
    const bool named = QueryFullProcessImageNameW(process, 0, path, &size) != 0;
    CloseHandle(process);
    if (!named || !isCatalogueProgramOf(QString::fromWCharArray(path, int(size)), folder))
        return false;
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
