// The searches of the search screen on the full demo catalogue, each from its inputs to the
// results grid's lines (filter text, filter, sort, grid refill), and the lookup lists:
//   - clear, code (one part, and the empty box that lists every application of all markets, also
//     on a fresh screen whose application lines are not built yet),
//     vehicle (the worked example: Brazil, Chevrolet, all vehicles, 2005, front; and one vehicle),
//     original number, dimensions (a disc with no measure: one alternative per measures row; a
//     drum with measures);
//   - the manufacturer list, a manufacturer change (its vehicle list) and the code list;
//   - the cross reference: building its index (first use after a load), the suggestions for one
//     keystroke, 1,000 numbers of an order list through its rules, a number search to the grid's
//     lines, and the nearest discs to a set of measures.
// Run: build-*/bin/bench_search   (the catalogue is generated into a temporary folder first)
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/tablefile.h"
#include "kavrin/search/crossref.h"
#include "kavrin/search/searchlogic.h"
#include "tools/demo/democatalogue.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace kavrin::search;

constexpr int kLanguage = 3;

struct Catalogue {
    fs::path folder;
    kavrin::data::CatalogueTables tables;

    Catalogue() {
        folder =
            fs::temp_directory_path() / ("kavrin-bench-search-" + std::to_string(std::random_device()()));
        fs::create_directories(folder);
        for (const kavrin::demo::DemoTable& table :
             kavrin::demo::generateDemoCatalogue(kavrin::demo::kDefaultDemoSeed, kavrin::demo::Scale::Full)) {
            const std::string name(table.table->fileName);
            kavrin::data::writeTableFile(folder / name,
                                         kavrin::data::readCsvTable(table.csv, name, table.table));
        }
        kavrin::data::LoadTables(tables, folder);
    }
    ~Catalogue() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Catalogue& catalogue() {
    static Catalogue instance;
    return instance;
}

// A search screen's logic with the markets checked (position 0: all) and the manufacturer list
// built, as after the screen's creation.
SearchLogic makeLogic(std::initializer_list<int> markets) {
    SearchLogic logic(catalogue().tables, kLanguage);
    logic.SetUpMarkets(-1);
    for (int position : markets)
        logic.SetMarketChecked(position, true);
    logic.FillManufacturerList();
    return logic;
}

void runSearch(benchmark::State& state, SearchLogic& logic, SearchKind kind, const SearchInputs& inputs) {
    for (auto _ : state) {
        if (logic.RunSearch(kind, inputs) != SearchOutcome::Done)
            throw std::runtime_error("the search did not run");
        benchmark::DoNotOptimize(logic.lines().data());
    }
    state.counters["lines"] = double(logic.lines().size());
    state.counters["filter_chars"] = double(logic.LastSearchFilter().size());
}

void BM_Clear(benchmark::State& state) {
    SearchLogic logic = makeLogic({0});
    runSearch(state, logic, SearchKind::Clear, {});
}
BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond);

void BM_CodeOnePart(benchmark::State& state) {
    SearchLogic logic = makeLogic({0});
    SearchInputs inputs;
    inputs.code.code = QStringLiteral("BD0014");
    runSearch(state, logic, SearchKind::Code, inputs);
}
BENCHMARK(BM_CodeOnePart)->Unit(benchmark::kMillisecond);

// The empty code box with every market checked: every developed application, about 45 000 lines.
void BM_CodeAllApplications(benchmark::State& state) {
    SearchLogic logic = makeLogic({0});
    runSearch(state, logic, SearchKind::Code, {});
}
BENCHMARK(BM_CodeAllApplications)->Unit(benchmark::kMillisecond);

// The same on a fresh search screen, whose application lines are not built yet (the first search
// that lists them).
void BM_CodeAllApplicationsFirstTime(benchmark::State& state) {
    std::size_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto logic = std::make_unique<SearchLogic>(makeLogic({0}));
        state.ResumeTiming();
        if (logic->RunSearch(SearchKind::Code, {}) != SearchOutcome::Done)
            throw std::runtime_error("the search did not run");
        lines = logic->lines().size();
        state.PauseTiming();
        logic.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_CodeAllApplicationsFirstTime)->Unit(benchmark::kMillisecond);

void BM_VehicleWorkedExample(benchmark::State& state) {
    SearchLogic logic = makeLogic({2});
    SearchInputs inputs;
    inputs.vehicle.manufacturer = QStringLiteral("Chevrolet");
    if (!logic.ManufacturerChanged(inputs.vehicle.manufacturer))
        throw std::runtime_error("no Chevrolet in the demo catalogue");
    inputs.vehicle.vehiclePosition = 0;
    inputs.vehicle.year = QStringLiteral("2005");
    inputs.vehicle.axlePosition = 1;
    runSearch(state, logic, SearchKind::Vehicle, inputs);
}
BENCHMARK(BM_VehicleWorkedExample)->Unit(benchmark::kMillisecond);

void BM_VehicleOneVehicle(benchmark::State& state) {
    SearchLogic logic = makeLogic({0});
    SearchInputs inputs;
    inputs.vehicle.manufacturer = QStringLiteral("Volkswagen");
    const std::optional<QStringList> vehicles = logic.ManufacturerChanged(inputs.vehicle.manufacturer);
    if (!vehicles || vehicles->size() < 2)
        throw std::runtime_error("no Volkswagen vehicles in the demo catalogue");
    logic.VehicleChanged(vehicles->at(1));
    inputs.vehicle.vehiclePosition = 1;
    runSearch(state, logic, SearchKind::Vehicle, inputs);
}
BENCHMARK(BM_VehicleOneVehicle)->Unit(benchmark::kMillisecond);

void BM_OriginalNumber(benchmark::State& state) {
    SearchLogic logic = makeLogic({0});
    kavrin::data::Table& numbers = catalogue().tables.cdsPesqNumOriNumOriginal;
    numbers.moveTo(numbers.count() / 2);
    SearchInputs inputs;
    inputs.originalNumber.number = QString::fromStdString(numbers.text("CodigoOriginal")).toLower();
    runSearch(state, logic, SearchKind::OriginalNumber, inputs);
}
BENCHMARK(BM_OriginalNumber)->Unit(benchmark::kMillisecond);

// A disc with no measure: several thousand alternatives in one filter text.
void BM_DimensionsDiscNoMeasure(benchmark::State& state) {
    SearchLogic logic = makeLogic({0});
    runSearch(state, logic, SearchKind::Dimensions, {});
}
BENCHMARK(BM_DimensionsDiscNoMeasure)->Unit(benchmark::kMillisecond);

void BM_DimensionsDrumMeasures(benchmark::State& state) {
    SearchLogic logic = makeLogic({0});
    SearchInputs inputs;
    inputs.dimensions.pieceTypePosition = 1;
    inputs.dimensions.measures[std::size_t(MeasureBox::Diam)] = QStringLiteral("228");
    inputs.dimensions.measures[std::size_t(MeasureBox::E)] = QStringLiteral("4");
    runSearch(state, logic, SearchKind::Dimensions, inputs);
}
BENCHMARK(BM_DimensionsDrumMeasures)->Unit(benchmark::kMillisecond);

void BM_ManufacturerList(benchmark::State& state) {
    SearchLogic logic = makeLogic({0});
    for (auto _ : state)
        benchmark::DoNotOptimize(logic.FillManufacturerList());
}
BENCHMARK(BM_ManufacturerList)->Unit(benchmark::kMillisecond);

void BM_ManufacturerChange(benchmark::State& state) {
    SearchLogic logic = makeLogic({0});
    for (auto _ : state)
        benchmark::DoNotOptimize(logic.ManufacturerChanged(QStringLiteral("Volkswagen")));
}
BENCHMARK(BM_ManufacturerChange)->Unit(benchmark::kMillisecond);

void BM_CodeList(benchmark::State& state) {
    SearchLogic logic = makeLogic({0});
    for (auto _ : state)
        benchmark::DoNotOptimize(logic.FillCodeList());
}
BENCHMARK(BM_CodeList)->Unit(benchmark::kMillisecond);

// The index as the first reader after a load builds it.
void BM_CrossReferenceIndex(benchmark::State& state) {
    const kavrin::data::CatalogueTables& tables = catalogue().tables;
    for (auto _ : state) {
        CrossReference index(tables);
        benchmark::DoNotOptimize(&index);
    }
}
BENCHMARK(BM_CrossReferenceIndex)->Unit(benchmark::kMillisecond);

// Numbers of every kind as an order list brings them: competitors' numbers (some written with
// other separators), original numbers, display codes, and a few unknown ones.
QStringList orderNumbers(int count) {
    kavrin::data::CatalogueTables& tables = catalogue().tables;
    const kavrin::data::TableData& equivalences = *tables.cdsPesqFabrCodPeca.data();
    const kavrin::data::TableData& originals = *tables.cdsPesqNumOriNumOriginal.data();
    const kavrin::data::Column& competitor =
        equivalences.columns[std::size_t(equivalences.findField("CodEquivalencia"))];
    const kavrin::data::Column& original =
        originals.columns[std::size_t(originals.findField("CodigoOriginal"))];
    QStringList numbers;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t row = std::uint32_t(i) * 7919u;
        QString number;
        switch (i % 5) {
        case 0:
        case 1:
            number = QString::fromStdString(std::string(competitor.text(row % equivalences.rowCount)));
            break;
        case 2:
            number = QString::fromStdString(std::string(competitor.text(row % equivalences.rowCount)))
                         .replace(QLatin1Char(' '), QLatin1Char('-'));
            break;
        case 3:
            number = QString::fromStdString(std::string(original.text(row % originals.rowCount))).toLower();
            break;
        default:
            number = i % 10 == 4 ? QStringLiteral("BD%1").arg(i % 2000, 4, 10, QLatin1Char('0'))
                                 : QStringLiteral("XQ-%1").arg(i);
        }
        numbers << number;
    }
    return numbers;
}

void BM_CrossrefThousandNumbers(benchmark::State& state) {
    const auto index = SharedCrossReference(catalogue().tables);
    const QStringList numbers = orderNumbers(1000);
    std::size_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const QString& number : numbers)
            matches += index->Lookup(number).size();
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = double(matches);
}
BENCHMARK(BM_CrossrefThousandNumbers)->Unit(benchmark::kMillisecond);

// One keystroke: the suggestions for the text typed so far, a few prefixes in turn.
void BM_CrossrefSuggestKeystroke(benchmark::State& state) {
    const auto index = SharedCrossReference(catalogue().tables);
    const QStringList prefixes{QStringLiteral("0"), QStringLiteral("0 98"), QStringLiteral("bd01"),
                               QStringLiteral("9"), QStringLiteral("DF"),   QStringLiteral("5u06")};
    qsizetype next = 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        const std::vector<CrossSuggestion> suggestions = index->Suggest(prefixes[next], 20);
        shown += suggestions.size();
        benchmark::DoNotOptimize(suggestions.data());
        next = (next + 1) % prefixes.size();
    }
    state.counters["suggestions"] = benchmark::Counter(double(shown), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CrossrefSuggestKeystroke)->Unit(benchmark::kMicrosecond);

// A competitor's number to the results grid's lines, every market checked.
void BM_NumberSearch(benchmark::State& state) {
    SearchLogic logic = makeLogic({0});
    SearchInputs inputs;
    inputs.number.number = orderNumbers(1).constFirst();
    runSearch(state, logic, SearchKind::Number, inputs);
}
BENCHMARK(BM_NumberSearch)->Unit(benchmark::kMillisecond);

// The ten discs nearest to a measured one (A, TH and holes), every market checked.
void BM_NearestDiscs(benchmark::State& state) {
    SearchLogic logic = makeLogic({0});
    NearestQuery query;
    query.marketClause = logic.MarketClause();
    query.measures[std::size_t(MeasureBox::A)] = 256;
    query.measures[std::size_t(MeasureBox::TH)] = 22;
    query.measures[std::size_t(MeasureBox::E)] = 5;
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<NearestPart> parts = NearestParts(catalogue().tables, query);
        found = parts.size();
        benchmark::DoNotOptimize(parts.data());
    }
    state.counters["parts"] = double(found);
}
BENCHMARK(BM_NearestDiscs)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
