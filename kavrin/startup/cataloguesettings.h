#pragma once

#include <QString>

// Where the catalogue keeps its settings in the current user's store: one key per value.
namespace kavrin::cataloguesettings {

inline const QString kFolderKey = QStringLiteral("Software\\kavrin\\diretorio2009");
inline const QString kFolderValue = QStringLiteral("diretorio"); // string: the folder and a separator
inline const QString kLanguageKey = QStringLiteral("Software\\kavrin\\idioma");
inline const QString kLanguageValue = QStringLiteral("idioma"); // integer; 0 not chosen
inline const QString kMarketKey = QStringLiteral("Software\\kavrin\\mercado");
inline const QString kMarketValue = QStringLiteral("mercado"); // integer; 0 not chosen

} // namespace kavrin::cataloguesettings
