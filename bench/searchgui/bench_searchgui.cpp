// The search screen's results grid on the full demo catalogue, with real widgets (offscreen):
//   - BM_ShowEveryApplication: the code search with an empty box and every market checked, from
//     the click on the search button to the grid painted (about 45 000 lines): the search, the
//     model reset, the row heights of the heading lines and one full paint of the grid;
//   - BM_ShowEveryApplicationFirstTime: the same as the first search after the screen was built;
//   - BM_GridRefillOnly: the same without the search (model reset, row heights, paint);
//   - BM_ScrollPage, BM_ScrollToEnd: one page down (and back) and a jump to the last line, each
//     with its paint, over the full grid;
//   - BM_NumberSearchToPaintedGrid: the number mode's search (Enter in the number box) for numbers
//     of every kind in turn, from the command to the grid painted with the match line set.
// Run: build-*/bin/bench_searchgui   (the catalogue is generated into a temporary folder first)
#include "bench/support/benchsupport.h"
#include "kavrin/search/crossref.h"
#include "kavrin/search/gui/resultsgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

using namespace kavrin;
using namespace kavrin::search;

struct Screen {
    benchsupport::DemoCatalogueFolder folder;
    data::CatalogueTables tables;
    std::unique_ptr<TFmMenu> menu;
    QTableView* grid = nullptr;

    Screen() {
        data::LoadTables(tables, folder.path());
        menu = benchsupport::makeSearchScreen(tables, 3);
        QApplication::processEvents();
        grid = menu->findChild<QTableView*>(QStringLiteral("strgrdDados"));
    }
};

benchsupport::Lazy<Screen> g_screen;

void paintGrid(QTableView* grid) {
    grid->viewport()->repaint();
}

void reportLines(benchmark::State& state) {
    state.counters["lines"] = double(g_screen->menu->logic().lines().size());
}

void BM_ShowEveryApplication(benchmark::State& state) {
    Screen& s = *g_screen;
    for (auto _ : state) {
        state.PauseTiming();
        s.menu->Image9Click(); // an empty grid and an empty code box
        paintGrid(s.grid);
        state.ResumeTiming();
        s.menu->Image8Click();
        paintGrid(s.grid);
    }
    if (s.grid->model()->rowCount() < 30000)
        state.SkipWithError("the grid does not hold every application");
    reportLines(state);
}
BENCHMARK(BM_ShowEveryApplication)->Unit(benchmark::kMillisecond);

// The same right after the screen was built: the first search of a run reads every line's cells
// from the table.
void BM_ShowEveryApplicationFirstTime(benchmark::State& state) {
    Screen& s = *g_screen;
    for (auto _ : state) {
        state.PauseTiming();
        s.menu->FormCreate();
        paintGrid(s.grid);
        state.ResumeTiming();
        s.menu->Image8Click();
        paintGrid(s.grid);
    }
    reportLines(state);
}
BENCHMARK(BM_ShowEveryApplicationFirstTime)->Unit(benchmark::kMillisecond);

void BM_GridRefillOnly(benchmark::State& state) {
    Screen& s = *g_screen;
    s.menu->Image8Click();
    auto* model = static_cast<ResultsGridModel*>(s.grid->model());
    const auto& lines = s.menu->logic().lines();
    for (auto _ : state) {
        model->setLines(lines);
        applyRowHeights(*s.grid, *model);
        s.grid->scrollToTop();
        paintGrid(s.grid);
    }
    reportLines(state);
}
BENCHMARK(BM_GridRefillOnly)->Unit(benchmark::kMillisecond);

void BM_ScrollPage(benchmark::State& state) {
    Screen& s = *g_screen;
    s.menu->Image8Click();
    QScrollBar* bar = s.grid->verticalScrollBar();
    const int middle = bar->maximum() / 2;
    for (auto _ : state) {
        bar->setValue(middle + bar->pageStep());
        paintGrid(s.grid);
        bar->setValue(middle);
        paintGrid(s.grid);
    }
    state.counters["pages"] =
        benchmark::Counter(2.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    reportLines(state);
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMicrosecond);

void BM_ScrollToEnd(benchmark::State& state) {
    Screen& s = *g_screen;
    s.menu->Image8Click();
    for (auto _ : state) {
        s.grid->scrollToBottom();
        paintGrid(s.grid);
        s.grid->scrollToTop();
        paintGrid(s.grid);
    }
    reportLines(state);
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMicrosecond);

// Numbers of each kind (Kavrin codes, original and competitor numbers) that the suggestions offer
// for every leading digit and letter.
QStringList sampleNumbers(const CrossReference& crossReference) {
    QStringList numbers;
    for (const QChar first : QStringLiteral("0123456789BDHPABCEFGKLMNRSTVWXZ")) {
        for (const CrossSuggestion& suggestion : crossReference.Suggest(QString(first), 3))
            numbers.append(suggestion.number);
    }
    return numbers;
}

void BM_NumberSearchToPaintedGrid(benchmark::State& state) {
    Screen& s = *g_screen;
    s.menu->crossReferenceModeLabelClick();
    auto* box = s.menu->findChild<QLineEdit*>(QStringLiteral("numberEdit"));
    const QStringList numbers = sampleNumbers(s.menu->crossReference());
    if (numbers.isEmpty()) {
        state.SkipWithError("the catalogue offers no numbers");
        return;
    }
    qsizetype next = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.menu->numberClearClick();
        paintGrid(s.grid);
        box->setText(numbers[next++ % numbers.size()]);
        state.ResumeTiming();
        s.menu->numberSearchClick();
        paintGrid(s.grid);
        lines += s.menu->logic().lines().size();
    }
    state.counters["numbers"] = double(numbers.size());
    state.counters["lines per search"] =
        double(lines) / double(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_NumberSearchToPaintedGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWidgetBenchmarks(argc, argv, {}, [] { g_screen.reset(); });
}
