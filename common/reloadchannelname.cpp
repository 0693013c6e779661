#include "reloadchannelname.h"

#include "pathjoin.h"
#include "platform.h"

#include <QCryptographicHash>
#include <QDir>

namespace kavrin {

QByteArray reloadRequestLine() {
    return QByteArray::number(kReloadMessage) + '\n';
}

QString reloadChannelName(const QString& catalogueFolder) {
    const QString folder =
        QDir(catalogueFolder.isEmpty() ? QDir::currentPath() : catalogueFolder).canonicalPath();
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    const QString name = QStringLiteral("kavrin-reload-") + QString::fromLatin1(hash);
#ifdef Q_OS_UNIX
    // A socket in the shared temporary folder could be taken first by another local user: it
    // lives in the user's private runtime folder, which only the user can enter, or nowhere.
    const QString runtime = platform::privateRuntimeFolder();
    return runtime.isEmpty() ? QString() : joinPath(runtime, name);
#else
    return name;
#endif
}

} // namespace kavrin
