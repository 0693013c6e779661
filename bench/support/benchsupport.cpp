/*
 * Gives widget benchmarks their demo tables, a visible search screen and a common main routine.
 * That routine creates the application object before `setUp` and keeps it until after `tearDown`,
 * so widgets made in between never outlive it.
 */
#include "benchsupport.h"

#include "tests/support/democatalogue_fixture.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace kavrin::benchsupport {

DemoCatalogueFolder::DemoCatalogueFolder() {
    if (!m_folder.isValid())
        throw std::runtime_error("no temporary folder");
    m_path = QFile::encodeName(m_folder.path()).toStdString();
    testsupport::writeDemoTableFiles(m_path, demo::Scale::Full);
}

std::unique_ptr<search::TFmMenu> makeSearchScreen(data::CatalogueTables& tables, int language,
                                                  std::function<void()> printResults,
                                                  std::function<void(const QString&)> openTechnicalSheet) {
    auto menu = std::make_unique<search::TFmMenu>(search::SearchScreenContext{
        .tables = tables,
        .runSettings =
            [language] {
                // `language` is captured by value, as the screen may call this after
                // makeSearchScreen has returned.
                return search::SearchScreenContext::RunSettings{
                    .languageNumber = language, .marketNumber = 0, .versionLabel = {}, .dataStamp = {}};
            },
        .settings = nullptr,
        .createLanguageScreen = {},
        .openReportSelection = {},
        .printResults = std::move(printResults),
        .openTechnicalSheet = std::move(openTechnicalSheet)});
    menu->show();
    return menu;
}

int runWidgetBenchmarks(int argc, char** argv, const std::function<void()>& setUp,
                        const std::function<void()>& tearDown) {
    // Must precede the QApplication constructor, which picks the platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Qt and the benchmark library have each removed their own arguments by now; anything left
    // returns 1 before `setUp` builds a fixture.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // An empty std::function would throw if called, so either hook may be left empty.
    if (setUp)
        setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown)
        tearDown();
    return 0;
}

} // namespace kavrin::benchsupport
