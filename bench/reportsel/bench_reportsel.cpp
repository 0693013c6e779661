// The reports of the report selection and the search screen's print on the full demo catalogue:
//   - BM_MeasuresReportAllDiscs: the measures report of every developed disc of every market,
//     from the preview's filter on the measures dataset to the prepared pages (twice the report
//     run's work would be the prepare and the preview; the pages are prepared once);
//   - BM_PrintVehicleSearch: the print label after a vehicle search, from the click to the
//     first page painted (its own copy of the applications table loaded and filtered, the report
//     prepared, page 1 painted into an A4 image at screen size);
//   - BM_SelectionDialogShown/1 and /3: the report selection dialog created (its copy of the
//     applications table loaded) and shown with its lists filled, in the catalogue mode and in
//     the measures mode (the ranges found).
// Run: build-*/bin/bench_reportsel   (the catalogue is generated into a temporary folder first)
#include "bench/support/benchsupport.h"
#include "kavrin/reports/displaypainter.h"
#include "kavrin/reports/gui/fmselaplica.h"
#include "kavrin/reports/gui/resultsprintgui.h"
#include "kavrin/reports/measuresselection.h"
#include "kavrin/reports/relmedsep.h"
#include "kavrin/reports/reportrun.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using namespace kavrin;
using namespace kavrin::reports;

struct Screen {
    benchsupport::DemoCatalogueFolder folder;
    data::CatalogueTables tables;
    std::unique_ptr<search::TFmMenu> menu;
    std::unique_ptr<ReportsContext> context;
    bool idle = true;
    int firstPagesPainted = 0;
    int pages = 0;

    Screen() {
        data::LoadTables(tables, folder.path());
        context = std::make_unique<ReportsContext>(
            ReportsContext{.tables = tables,
                           .languageNumber = [] { return 2; },
                           .catalogueFolder = [this] { return folder.qpath(); },
                           .marketClause = [this] { return menu->logic().MarketClause(); },
                           .reportIdle = [this] { return idle; },
                           .setReportIdle = [this](bool value) { idle = value; },
                           // The preview's first page: painted at screen size.
                           .showPreview =
                               [this](const DisplayList& list, const PreviewSettings&) {
                                   QImage image(794, 1123, QImage::Format_ARGB32_Premultiplied);
                                   QPainter painter(&image);
                                   PagePainter(list).paint(painter, 0);
                                   ++firstPagesPainted;
                                   pages = list.pageCount();
                               }});
        menu = benchsupport::makeSearchScreen(tables, 2, [this] { PrintSearchResults(*menu, *context); });
        QApplication::processEvents();
    }
};

benchsupport::Lazy<Screen> g_screen;

void BM_MeasuresReportAllDiscs(benchmark::State& state) {
    Screen& s = *g_screen;
    data::Table& measures = s.tables.cdsRelMedida_RelMedSep;
    MeasuresSelection selection(measures, s.menu->logic().MarketClause());
    selection.FindRanges();
    int pages = 0, rows = 0;
    for (auto _ : state) {
        rows = selection.ApplyPreview(0, selection.thickness().lower, selection.thickness().upper);
        TFmRelMedSep form(2);
        MeasuresSelection::ArrangeDrawings(form, 0, 1);
        form.bindRows(measures);
        const DisplayList list = PrepareReport(form.qrMedSep);
        pages = list.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_MeasuresReportAllDiscs)->Unit(benchmark::kMillisecond);

void BM_PrintVehicleSearch(benchmark::State& state) {
    Screen& s = *g_screen;
    s.menu->lblMenuVeiculoClick();
    auto* makers = s.menu->findChild<QComboBox*>(QStringLiteral("cbMontadora"));
    makers->setCurrentIndex(1);
    s.menu->cbMontadoraChange();
    s.menu->Image5Click();
    const int before = s.firstPagesPainted;
    for (auto _ : state)
        s.menu->SpeedButton4Click();
    if (s.firstPagesPainted - before != int(state.iterations()))
        state.SkipWithError("the print showed no preview");
    state.counters["pages"] = s.pages;
    state.counters["lines"] = double(s.menu->logic().lines().size());
}
BENCHMARK(BM_PrintVehicleSearch)->Unit(benchmark::kMillisecond);

void BM_SelectionDialogShown(benchmark::State& state) {
    Screen& s = *g_screen;
    const int mode = int(state.range(0));
    for (auto _ : state) {
        TFmSelAplica dialog(*s.context, s.menu.get());
        dialog.setMode(mode);
        dialog.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.pictureCode());
    }
}
BENCHMARK(BM_SelectionDialogShown)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWidgetBenchmarks(argc, argv, {}, [] { g_screen.reset(); });
}
