#pragma once

#include <QString>

namespace kavrin::startupmessages {

// The caption of every catalogue message box.
inline const QString kCaption = QStringLiteral("Kavrin");

// Numbered start-up failures; the text is completed by a blank and the maker's web address.
enum class Failure {
    DataForm,
    ExceptionHandler,
    TranslatedForm,
    SettingsStore,
    InstallDialog,
    ShowInstallDialog,
    HandOverFree,
    StartCatalogue
};

QString failureText(Failure failure, const QString& website);

// Shown instead of the catalogue on a screen narrower than the catalogue's 800 pixels.
QString lowResolutionText();

} // namespace kavrin::startupmessages
