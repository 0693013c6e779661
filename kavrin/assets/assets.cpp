#include "assets.h"

#include <QFile>

static void initKavrinResources() {
    Q_INIT_RESOURCE(fonts);
}

namespace kavrin::assets {

void initialize() {
    static const bool done = (initKavrinResources(), true);
    (void)done;
}

QByteArray exeFileResource(const QString& name) {
    initialize();
    QFile file(QStringLiteral(":/exefile/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace kavrin::assets
