/*
 * Supplies the texts of the start-up message boxes: numbered failures completed with a web
 * address, and the notice about a narrow screen.
 */
#include "startupmessages.h"

namespace kavrin::startupmessages {

QString failureText(Failure failure, const QString& website) {
    // The starting value covers a failure that matches no case. Both placeholders are filled by
    // one arg() call, so a percent sign in the address is not taken for a placeholder.
    // StartCatalogue, for instance, gives "Error 682 in catalogue execution", followed by the
    // advice and the address.
    const char* number = "677";
    switch (failure) {
    case Failure::DataForm:
        number = "677";
        break;
    case Failure::ExceptionHandler:
        number = "677-A";
        break;
    case Failure::TranslatedForm:
        number = "677-B";
        break;
    case Failure::SettingsStore:
        number = "677-C";
        break;
    case Failure::InstallDialog:
        number = "678";
        break;
    case Failure::ShowInstallDialog:
        number = "680";
        break;
    case Failure::HandOverFree:
        number = "681";
        break;
    case Failure::StartCatalogue:
        number = "682";
        break;
    }
    // "donwload" is the message's own spelling.
    return QStringLiteral("Error %1 in catalogue execution. Please, donwload catalogue again in %2")
        .arg(QLatin1String(number), website);
}

QString lowResolutionText() {
    return QStringLiteral(
        "Sua resolução de vídeo precisa ser de 800X600 ou superior. Mude-a no \"Painel de "
        "Controle\" clicando no ícone \"Vìdeo\".\r\n\r\nYour video resolution must be 800X600 or "
        "greater. Change it in \"Control Panel\", \"Video\" icon.");
}

} // namespace kavrin::startupmessages
