// The application catalogue of all markets on the full demo catalogue (about 40 000 lines):
//   - BM_Prepare: the prepare pass (rows read, calculated, laid out into the display list) and the
//     footer total; counters: pages and the prepared list's bytes;
//   - BM_PreviewToFirstPage: from the preview command to the first page painted: the report form,
//     its dataset loaded, filtered and ordered, the report run's prepare, the preview window shown
//     and its first page painted;
//   - BM_PageTurn: one page on in the shown preview, with its paint;
//   - BM_Pdf: the whole catalogue written as a PDF file;
//   - BM_PreparedMemory: the resident memory the prepared report adds, run first so that no
//     earlier list's freed memory is reused (counter "MB").
//   - BM_PdfWithProgress: the same with the preview's per-page progress and event processing;
//   - BM_CrossReferencePrepare: the cross-reference report from the loaded tables: the cross
//     reference built, the lines gathered and the report prepared (every demo competitor named,
//     so that part two holds all their numbers); BM_CrossReferencePdf: it written as PDF;
//   - BM_RangePrepare: the product range of all markets, entries gathered and prepared.
// Run: build-*/bin/bench_reports   (the catalogue is generated into a temporary folder first)
#include "bench/support/benchsupport.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/loadtable.h"
#include "kavrin/data/tablefile.h"
#include "kavrin/reports/crossrefreport.h"
#include "kavrin/reports/gui/fmpreview.h"
#include "kavrin/reports/gui/pageview.h"
#include "kavrin/reports/gui/reportrunner.h"
#include "kavrin/reports/pageprogress.h"
#include "kavrin/reports/pdfexport.h"
#include "kavrin/reports/productrange.h"
#include "kavrin/reports/relaplica.h"
#include "kavrin/reports/reportrun.h"
#include "kavrin/search/crossref.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <fstream>

namespace {

using namespace kavrin;
using namespace kavrin::reports;

// Every market, developed parts: the report selection's filter with all markets checked.
const char kFilter[] =
    " (CodMercado = 0  or CodMercado = 0 or CodMercado = 1 or CodMercado = 2 or CodMercado = 3 or "
    "CodMercado = 4 or CodMercado = 5) AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) ";
constexpr int kLanguage = 2;

// The demo ships no competitors table; here every competitor its equivalences name is visible.
std::filesystem::path withVisibleCompetitors(const std::filesystem::path& folder) {
    std::string csv = "CodConcorrente:int32,NomeConcorrente:text(50),DispVisExterna:bool\n";
    for (const int code :
         {1, 2, 3, 5, 8, 11, 12, 14, 17, 21, 23, 26, 30, 31, 34, 38, 41, 45, 47, 52, 56, 60, 63, 68, 71, 75})
        csv += std::to_string(code) + ",Rival " + std::to_string(code) + ",true\n";
    data::writeTableFile(folder / std::string(data::tables::competitors.fileName),
                         data::readCsvTable(csv, "bench", &data::tables::competitors));
    return folder;
}

struct Catalogue {
    benchsupport::DemoCatalogueFolder folder;
    std::filesystem::path applications = folder.path() / std::string(data::tables::applications.fileName);
    data::CatalogueTables tables;
    Catalogue() { data::LoadTables(tables, withVisibleCompetitors(folder.path())); }
};

std::unique_ptr<Catalogue> g_catalogue;

// The report form with its dataset as the report selection leaves it.
std::unique_ptr<TFmRelAplica> makeForm() {
    auto form = std::make_unique<TFmRelAplica>(kLanguage);
    data::LoadTable(form->cdsRelAplica, g_catalogue->applications);
    form->cdsRelAplica.setFiltered(false);
    form->cdsRelAplica.setFilter(kFilter);
    form->cdsRelAplica.setFiltered(true);
    form->cdsRelAplica.setSortFields(TFmRelAplica::kCatalogueOrder);
    (void)form->cdsRelAplica.count(); // the view sorted, as the caller's empty test leaves it
    return form;
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

void BM_PreparedMemory(benchmark::State& state) {
    auto form = makeForm();
    form->bindRows();
    double grown = 0;
    for (auto _ : state) {
        const long before = residentKb();
        const DisplayList list = PrepareReport(form->qrRelAplica);
        grown = double(residentKb() - before) / 1024;
        benchmark::DoNotOptimize(list.pageCount());
    }
    state.counters["MB"] = grown;
}
BENCHMARK(BM_PreparedMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Prepare(benchmark::State& state) {
    auto form = makeForm();
    int pages = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        form->bindRows();
        const DisplayList list = PrepareReport(form->qrRelAplica);
        pages = list.pageCount();
        bytes = list.byteSize();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["rows"] = form->cdsRelAplica.count();
    state.counters["pages"] = pages;
    state.counters["list_MB"] = double(bytes) / (1024 * 1024);
}
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond);

// The rows alone: read and calculated, without the layout.
void BM_RowCalculation(benchmark::State& state) {
    auto form = makeForm();
    form->bindRows();
    for (auto _ : state) {
        for (form->cdsRelAplica.first(); !form->cdsRelAplica.eof(); form->cdsRelAplica.next())
            form->readRow();
    }
}
BENCHMARK(BM_RowCalculation)->Unit(benchmark::kMillisecond);

void BM_PreviewToFirstPage(benchmark::State& state) {
    for (auto _ : state) {
        auto form = makeForm();
        form->bindRows();
        TFmPreview preview(PrepareReport(form->qrRelAplica), cataloguePreviewOptions(),
                           cataloguePrinterSettings());
        preview.show();
        preview.pageView()->repaint();
        while (preview.pageView()->paintCount() == 0)
            QApplication::processEvents();
        state.PauseTiming();
        preview.close();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreviewToFirstPage)->Unit(benchmark::kMillisecond);

void BM_PageTurn(benchmark::State& state) {
    auto form = makeForm();
    form->bindRows();
    TFmPreview preview(PrepareReport(form->qrRelAplica), cataloguePreviewOptions(),
                       cataloguePrinterSettings());
    preview.show();
    QApplication::processEvents();
    for (auto _ : state) {
        if (preview.currentPage() == preview.pageCount())
            preview.firstPage();
        else
            preview.nextPage();
        preview.pageView()->repaint();
    }
}
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMillisecond);

void BM_Pdf(benchmark::State& state) {
    auto form = makeForm();
    form->bindRows();
    const DisplayList list = PrepareReport(form->qrRelAplica);
    const QString path = g_catalogue->folder.filePath(QStringLiteral("catalogue.pdf"));
    for (auto _ : state) {
        const QString error = writePdf(list, path);
        if (!error.isEmpty())
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["pdf_MB"] = double(QFile(path).size()) / (1024 * 1024);
}
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PdfWithProgress(benchmark::State& state) {
    auto form = makeForm();
    form->bindRows();
    const DisplayList list = PrepareReport(form->qrRelAplica);
    const QString path = g_catalogue->folder.filePath(QStringLiteral("catalogue.pdf"));
    PageProgress progress;
    progress.onStep = [](int, int) { QCoreApplication::processEvents(); };
    for (auto _ : state) {
        const QString error = writePdf(list, path, 1, 0, &progress);
        if (!error.isEmpty())
            state.SkipWithError(error.toUtf8().constData());
    }
}
BENCHMARK(BM_PdfWithProgress)->Unit(benchmark::kMillisecond)->Iterations(1);

DisplayList prepareCrossReference(int& lines) {
    const search::CrossReference crossReference(g_catalogue->tables);
    CrossReferenceReport form(kLanguage);
    form.setLines(CrossReferenceLines(
        crossReference, DevelopedParts(g_catalogue->tables.cdsPesqCodKavrin.sharedData()), kLanguage));
    lines = int(form.lines().size());
    return PrepareReport(form.report);
}

void BM_CrossReferencePrepare(benchmark::State& state) {
    int pages = 0, lines = 0;
    for (auto _ : state) {
        const DisplayList list = prepareCrossReference(lines);
        pages = list.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["lines"] = lines;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_CrossReferencePrepare)->Unit(benchmark::kMillisecond);

void BM_CrossReferencePdf(benchmark::State& state) {
    int lines = 0;
    const DisplayList list = prepareCrossReference(lines);
    const QString path = g_catalogue->folder.filePath(QStringLiteral("crossref.pdf"));
    for (auto _ : state) {
        const QString error = writePdf(list, path);
        if (!error.isEmpty())
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["pages"] = list.pageCount();
    state.counters["pdf_MB"] = double(QFile(path).size()) / (1024 * 1024);
}
BENCHMARK(BM_CrossReferencePdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RangePrepare(benchmark::State& state) {
    int pages = 0;
    for (auto _ : state) {
        ProductRangeReport form(kLanguage);
        form.setEntries(ProductRangeEntries(
            g_catalogue->tables.cdsRelMedida_RelMedSep.sharedData(),
            g_catalogue->tables.cdsStringGrid.sharedData(),
            QString::fromLatin1(kFilter).section(QStringLiteral(" AND"), 0, 0), kLanguage));
        pages = PrepareReport(form.report).pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_RangePrepare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWidgetBenchmarks(
        argc, argv, [] { g_catalogue = std::make_unique<Catalogue>(); }, [] { g_catalogue.reset(); });
}
