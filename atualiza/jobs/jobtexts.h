/*
 * Holds the texts that the update jobs show, as inline constants, so that the sources including
 * them share one object for each text.
 */
#pragma once

#include <QString>

// The updater's fixed texts: the same in every language.
namespace kavrin::update::texts {

inline const QString kConnectingServer = QStringLiteral("Connecting server ");
inline const QString kDownloadingUpdates = QStringLiteral("Downloading Updates");
inline const QString kDownloadingMdac = QStringLiteral("Downloading MDAC");
inline const QString kDownloadingDcom = QStringLiteral("Downloading DCOM");
inline const QString kDone = QStringLiteral("Done.");

inline const QString kApplicationTitle = QStringLiteral("Kavrin Update");
inline const QString kDownloadFailed = QStringLiteral(
    "Erro ao baixar arquivo na internet. Poss\u00edveis causas incluem conex\u00e3o lenta. Por favor, "
    "limpe os arquivos tempor\u00e1rios do seu navegador e tente novamente.");

inline const QString kComponentsFailedTitle = QStringLiteral("Information");
// runComponentsJob follows this with a blank line, then kSystemMessage, then the error on a line
// of its own.
inline const QString kComponentsFailed =
    QStringLiteral("An error ocurred when the software trying to connect in internet. Please, try again.");
inline const QString kSystemMessage = QStringLiteral("System Message:");

} // namespace kavrin::update::texts
