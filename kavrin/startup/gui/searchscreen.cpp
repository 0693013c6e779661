#include "searchscreen.h"

#include "fmmain.h"
#include "kavrin/search/gui/fmmenu.h"

namespace kavrin {

std::unique_ptr<QDialog> CreateSearchScreen(TFmMain& dataForm) {
    search::SearchScreenContext context{
        .tables = dataForm.tables(),
        .runSettings =
            [&dataForm] {
                return search::SearchScreenContext::RunSettings{.languageNumber = dataForm.languageNumber(),
                                                                .marketNumber = dataForm.marketNumber(),
                                                                .versionLabel = dataForm.versionLabel(),
                                                                .dataStamp = dataForm.dataStamp()};
            },
        .settings = dataForm.settingsStore(),
        .createLanguageScreen = [&dataForm] { return dataForm.createLanguageScreen(); },
        // Wired by the reports and the technical sheet.
        .openReportSelection = {},
        .printResults = {},
        .openTechnicalSheet = {}};
    return std::make_unique<search::TFmMenu>(std::move(context));
}

} // namespace kavrin
