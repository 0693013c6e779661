#include "searchscreen.h"

#include "common/filepath.h"
#include "common/platform.h"
#include "fmmain.h"
#include "kavrin/search/gui/fmmenu.h"
#include "kavrin/search/gui/technicalsheets.h"


namespace kavrin {

std::unique_ptr<QDialog> CreateSearchScreen(TFmMain& dataForm) {
    // The sheets read the technical table of the running program's folder; they go with the
    // search screen, which holds the opener through its hook.
    auto sheets = std::make_shared<search::TechnicalSheets>(search::TechnicalSheets::Context{
        .programFolder = [] { return toFilesystemPath(platform::programFolder()); },
        .languageNumber = [&dataForm] { return dataForm.languageNumber(); }});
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
        .openTechnicalSheet = [sheets](const QString& productCode) { sheets->Open(productCode); }};
    auto screen = std::make_unique<search::TFmMenu>(std::move(context));
    sheets->setSearchScreen(screen.get());
    return screen;
}

} // namespace kavrin
