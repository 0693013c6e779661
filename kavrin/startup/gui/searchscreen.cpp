/*
 * Builds the search screen and connects it to the data form, the report screens and the technical
 * sheets through callbacks. The helpers are needed before the screen exists, so they are created
 * first and learn of it afterwards: the reports through a shared QPointer, the sheets through
 * setSearchScreen(). The callbacks share ownership of both helpers, while the data form is
 * captured by reference and must outlive the screen and its callbacks.
 */
#include "searchscreen.h"

#include "common/filepath.h"
#include "common/platform.h"
#include "fmmain.h"
#include "kavrin/reports/gui/fmselaplica.h"
#include "kavrin/reports/gui/listreportsgui.h"
#include "kavrin/reports/gui/resultsprintgui.h"
#include "kavrin/search/crossref.h"
#include "kavrin/search/gui/fmmenu.h"
#include "kavrin/search/gui/technicalsheets.h"

#include <QPointer>

namespace kavrin {

std::unique_ptr<QDialog> CreateSearchScreen(TFmMain& dataForm) {
    // The sheets read the technical table of the running program's folder; they go with the
    // search screen, which holds the opener through its hook.
    auto sheets = std::make_shared<search::TechnicalSheets>(search::TechnicalSheets::Context{
        .programFolder = [] { return toFilesystemPath(platform::programFolder()); },
        .languageNumber = [&dataForm] { return dataForm.languageNumber(); },
        .crossReferences =
            [&dataForm](int productCode) {
                return search::SharedCrossReference(dataForm.tables())->NumbersOfPart(productCode);
            }});
    // The report screens reach the search screen once it exists.
    auto screen = std::make_shared<QPointer<search::TFmMenu>>();
    // The callbacks share the QPointer, not the screen, so they do not keep it alive. The pointer
    // is null before the screen is assigned and again after its destruction; the market clause is
    // then an empty string.
    auto reports = std::make_shared<reports::ReportsContext>(reports::ReportsContext{
        .tables = dataForm.tables(),
        .languageNumber = [&dataForm] { return dataForm.languageNumber(); },
        .catalogueFolder = [&dataForm] { return dataForm.catalogueFolder(); },
        .marketClause = [screen] { return *screen ? (*screen)->logic().MarketClause() : QString(); },
        .reportIdle = [&dataForm] { return dataForm.reportIdle(); },
        .setReportIdle = [&dataForm](bool idle) { dataForm.setReportIdle(idle); },
        .showPreview = {}});
    search::SearchScreenContext context{
        .tables = dataForm.tables(),
        .waitForTables = [&dataForm] { dataForm.waitForTables(); },
        .runSettings =
            [&dataForm] {
                // Collected anew at each call, so the caller gets the data form's current language
                // and market rather than those at creation.
                return search::SearchScreenContext::RunSettings{.languageNumber = dataForm.languageNumber(),
                                                                .marketNumber = dataForm.marketNumber(),
                                                                .versionLabel = dataForm.versionLabel(),
                                                                .dataStamp = dataForm.dataStamp()};
            },
        .settings = dataForm.settingsStore(),
        .createLanguageScreen = [&dataForm] { return dataForm.createLanguageScreen(); },
        .openReportSelection = [screen,
                                reports](int mode) { reports::OpenReportSelection(*reports, *screen, mode); },
        .printResults =
            [screen, reports] {
                if (*screen)
                    reports::PrintSearchResults(**screen, *reports);
            },
        .showProductRange = [reports] { reports::ShowProductRange(*reports); },
        .showCrossReference = [reports] { reports::ShowCrossReference(*reports); },
        .openTechnicalSheet = [sheets](const QString& productCode) { sheets->Open(productCode); },
        .buildHiddenPanelsLater = true};
    // The context is moved from here and must not be used again. Callbacks that run inside this
    // constructor still see a null screen, as the pointer is filled in only on the next line.
    auto menu = std::make_unique<search::TFmMenu>(std::move(context));
    *screen = menu.get();
    sheets->setSearchScreen(menu.get());
    return menu;
}

} // namespace kavrin
