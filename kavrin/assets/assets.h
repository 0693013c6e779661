#pragma once

#include <QByteArray>
#include <QString>

namespace kavrin::assets {

// Makes the compiled-in resources of the static library available (Q_INIT_RESOURCE).
void initialize();

// Bytes of a program resource of the EXEFILE kind ("UP_TRE", "START", ...); empty when missing.
QByteArray exeFileResource(const QString& name);

} // namespace kavrin::assets
