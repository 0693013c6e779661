/*
 * Tells a running catalogue to reload, by one of two routes chosen at compile time. On Windows it
 * walks the top-level windows and posts a message to those whose program file is the folder's;
 * elsewhere it writes one request line to a local socket. Either way it does not wait for the
 * reload itself, so success means only that the request was handed over.
 */
#include "cataloguereload.h"

#include "common/platform.h"
#include "common/reloadchannelname.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace atualiza {

namespace {

#ifdef Q_OS_WIN
struct CatalogueWindows {
    QString program; // the folder's catalogue program, as the system names it
    int posted = 0;
};

// Only the data form acts on the message; the program's other windows let it pass.
BOOL CALLBACK postReloadIfCatalogue(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<CatalogueWindows*>(data);
    const QString owner = kavrin::platform::programOfWindow(reinterpret_cast<quintptr>(window));
    if (owner.isEmpty())
        return TRUE;
    const QString program = QFileInfo(owner).canonicalFilePath();
    if (program.compare(search->program, Qt::CaseInsensitive) == 0 &&
        PostMessageW(window, UINT(kavrin::kReloadMessage), 0, 0))
        ++search->posted;
    // TRUE keeps the enumeration going, since the program may own several windows.
    return TRUE;
}
#endif

} // namespace

bool requestCatalogueReload(const QString& catalogueFolder, int timeoutMs) {
#ifdef Q_OS_WIN
    (void)timeoutMs;
    const QDir folder(catalogueFolder.isEmpty() ? QDir::currentPath() : catalogueFolder);
    CatalogueWindows search{QFileInfo(folder.filePath(QStringLiteral("kavrin.exe"))).canonicalFilePath()};
    // The canonical path of a file that does not exist is empty; going on would let a window whose
    // own program path cannot be resolved compare as equal.
    if (search.program.isEmpty())
        return false;
    EnumWindows(postReloadIfCatalogue, reinterpret_cast<LPARAM>(&search));
    return search.posted > 0;
#else
    const QString name = kavrin::reloadChannelName(catalogueFolder);
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kavrin::reloadRequestLine());
    // The limit applies to connecting and to writing separately, so with 2000 ms the call can
    // block for about four seconds.
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
#endif
}

} // namespace atualiza
