// The technical sheet on the full demo catalogue, with real widgets (offscreen):
//   - BM_DoubleClickToShownSheet: a double click on an application line of the search screen's
//     grid (every application listed) until the sheet of its part is shown and painted: the
//     product code of the line, the technical table loaded afresh from its file and filtered, the
//     old sheet freed, the new one built from its form, filled, placed, its texts applied and one
//     full paint with the drawing. Two lines of different parts (a disc and a drum) alternate.
//   - BM_LookUpOnly: the technical table's load, filter and the sheet's content, without widgets.
// Run: build-*/bin/bench_sheet   (the catalogue is generated into a temporary folder first)
#include "kavrin/data/cataloguetables.h"
#include "kavrin/search/gui/fmconscdfr.h"
#include "kavrin/search/gui/fmmenu.h"
#include "kavrin/search/gui/technicalsheets.h"
#include "kavrin/search/productsheet.h"
#include "tests/support/democatalogue_fixture.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

using namespace kavrin;
using namespace kavrin::search;

constexpr int kLanguage = 3;

struct Screen {
    QTemporaryDir folder;
    std::filesystem::path path;
    data::CatalogueTables tables;
    std::shared_ptr<TechnicalSheets> sheets;
    std::unique_ptr<TFmMenu> menu;
    QTableView* grid = nullptr;
    int rows[2] = {-1, -1}; // a disc line and a drum line

    Screen() {
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        path = QFile::encodeName(folder.path()).toStdString();
        testsupport::writeDemoTableFiles(path, demo::Scale::Full);
        data::LoadTables(tables, path);
        sheets = std::make_shared<TechnicalSheets>(TechnicalSheets::Context{
            .programFolder = [this] { return path; }, .languageNumber = [] { return kLanguage; }});
        // Market number 0 checks the all entry: every market.
        menu = std::make_unique<TFmMenu>(SearchScreenContext{
            .tables = tables,
            .runSettings =
                [] {
                    return SearchScreenContext::RunSettings{
                        .languageNumber = kLanguage, .marketNumber = 0, .versionLabel = {}, .dataStamp = {}};
                },
            .settings = nullptr,
            .createLanguageScreen = {},
            .openReportSelection = {},
            .printResults = {},
            .openTechnicalSheet = [s = sheets](const QString& code) { s->Open(code); }});
        sheets->setSearchScreen(menu.get());
        menu->show();
        menu->Image8Click(); // the code search with an empty box: every application
        QApplication::processEvents();
        grid = menu->findChild<QTableView*>(QStringLiteral("strgrdDados"));
        // The first visible disc and drum lines (text 45 and 46 in column 4).
        const auto& lines = menu->logic().lines();
        for (int row = 0; row < int(lines.size()) && row < 12 && (rows[0] < 0 || rows[1] < 0); ++row) {
            const GridLine& line = lines[std::size_t(row)];
            if (line.kind != GridLine::Kind::Application)
                continue;
            const int kind = line.cells[4] == QLatin1String("Disc") ? 0 : 1;
            if (rows[kind] < 0)
                rows[kind] = row;
        }
        if (rows[0] < 0)
            rows[0] = 2;
        if (rows[1] < 0)
            rows[1] = rows[0] + 1;
    }

    void doubleClick(int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

std::unique_ptr<Screen> g_screen;

Screen& screen() {
    if (!g_screen)
        g_screen = std::make_unique<Screen>();
    return *g_screen;
}

void BM_DoubleClickToShownSheet(benchmark::State& state) {
    Screen& s = screen();
    int turn = 0;
    for (auto _ : state) {
        s.doubleClick(s.rows[turn]);
        TFmConsCdFr* sheet = s.sheets->sheet();
        if (!sheet || !sheet->isVisible()) {
            state.SkipWithError("no sheet shown");
            break;
        }
        sheet->repaint();
        turn = 1 - turn;
    }
}
BENCHMARK(BM_DoubleClickToShownSheet)->Unit(benchmark::kMillisecond);

void BM_LookUpOnly(benchmark::State& state) {
    Screen& s = screen();
    const QString codes[2] = {QStringLiteral("900001"), QStringLiteral("900004")};
    int turn = 0;
    for (auto _ : state) {
        const SheetLookupResult found = LookUpProductSheet(s.path, codes[turn], kLanguage);
        if (!found.sheet) {
            state.SkipWithError("no row");
            break;
        }
        benchmark::DoNotOptimize(found.sheet->rows[0].value.size());
        turn = 1 - turn;
    }
}
BENCHMARK(BM_LookUpOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_screen.reset();
    return 0;
}
