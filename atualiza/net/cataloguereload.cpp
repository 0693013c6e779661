#include "cataloguereload.h"

#include "common/reloadchannelname.h"

#include <QLocalSocket>

namespace atualiza {

bool requestCatalogueReload(const QString& catalogueFolder, int timeoutMs) {
#ifdef Q_OS_WIN
    (void)catalogueFolder;
    (void)timeoutMs;
    return false;
#else
    const QString name = kavrin::reloadChannelName(catalogueFolder);
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kavrin::reloadRequestLine());
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
#endif
}

} // namespace atualiza
