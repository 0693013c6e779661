// The technical sheet on the full demo catalogue, with real widgets (offscreen):
//   - BM_DoubleClickToShownSheet: a double click on an application line of the search screen's
//     grid (every application listed) until the sheet of its part is shown and painted: the
//     product code of the line, the technical table loaded afresh from its file and filtered, the
//     old sheet freed, the new one built from its form, filled, placed, its texts applied and one
//     full paint with the drawing. Two lines of different parts (a disc and a drum) alternate.
//   - BM_LookUpOnly: the technical table's load, filter and the sheet's content, without widgets.
// Run: build-*/bin/bench_sheet   (the catalogue is generated into a temporary folder first)
#include "bench/support/benchsupport.h"
#include "kavrin/search/crossref.h"
#include "kavrin/search/gui/fmconscdfr.h"
#include "kavrin/search/gui/technicalsheets.h"
#include "kavrin/search/productsheet.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

using namespace kavrin;
using namespace kavrin::search;

constexpr int kLanguage = 3;

struct Screen {
    benchsupport::DemoCatalogueFolder folder;
    const std::filesystem::path& path = folder.path();
    data::CatalogueTables tables;
    std::shared_ptr<TechnicalSheets> sheets;
    std::unique_ptr<TFmMenu> menu;
    QTableView* grid = nullptr;
    int rows[2] = {-1, -1}; // a disc line and a drum line

    Screen() {
        data::LoadTables(tables, path);
        // The sheet shows the part's cross references, as in the catalogue.
        sheets = std::make_shared<TechnicalSheets>(TechnicalSheets::Context{
            .programFolder = [this] { return path; },
            .languageNumber = [] { return kLanguage; },
            .crossReferences =
                [this](int productCode) {
                    return search::SharedCrossReference(tables)->NumbersOfPart(productCode);
                }});
        menu = benchsupport::makeSearchScreen(tables, kLanguage, {},
                                              [s = sheets](const QString& code) { s->Open(code); });
        sheets->setSearchScreen(menu.get());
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

benchsupport::Lazy<Screen> g_screen;

void BM_DoubleClickToShownSheet(benchmark::State& state) {
    Screen& s = *g_screen;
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
    Screen& s = *g_screen;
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
    return benchsupport::runWidgetBenchmarks(argc, argv, {}, [] { g_screen.reset(); });
}
