/*
 * Builds the server paths that depend on a value.
 */
#include "updatefiles.h"

#include <QUrl>

namespace kavrin::update {

QString installerPath(const QString& installer) {
    return QLatin1Char('/') + kInstallerServerFolder + QLatin1Char('/') + installer;
}

QString versionReportPathAndQuery(const QString& versionLabel) {
    // The label "9 A&B" ends the query as "versao=9%20A%26B", so its "&" starts no new parameter.
    return kVersionReportPath + QStringLiteral("?usuario=&versao=") +
           QString::fromLatin1(QUrl::toPercentEncoding(versionLabel));
}

} // namespace kavrin::update
