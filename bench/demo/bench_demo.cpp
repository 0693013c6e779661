// The demo catalogue must be quick to make: tests, benchmarks and run-demo generate it afresh.
#include "tools/demo/democatalogue.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <string>

namespace {

// Shared body of the two generation benchmarks: the default seed is the same in every pass, so
// timings differ by scale and not by input.
void generate(benchmark::State& state, kavrin::demo::Scale scale) {
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto tables = kavrin::demo::generateDemoCatalogue(kavrin::demo::kDefaultDemoSeed, scale);
        // Reset in each pass, so the counter gives the rows of one catalogue and not a sum that
        // grows with the iteration count.
        rows = 0;
        for (const kavrin::demo::DemoTable& table : tables)
            rows += table.rows;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_GenerateFull(benchmark::State& state) {
    generate(state, kavrin::demo::Scale::Full);
}
BENCHMARK(BM_GenerateFull)->Unit(benchmark::kMillisecond);

void BM_GenerateSmall(benchmark::State& state) {
    generate(state, kavrin::demo::Scale::Small);
}
BENCHMARK(BM_GenerateSmall)->Unit(benchmark::kMillisecond);

// Generation and the eighteen files, as `kavrin-catalog demo` does it.
void BM_WriteFull(benchmark::State& state) {
    // The random suffix keeps runs going on at the same time out of each other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("kavrin-bench-demo-" + std::to_string(std::random_device{}()));
    for (auto _ : state)
        kavrin::demo::writeDemoCatalogue(dir, kavrin::demo::kDefaultDemoSeed, kavrin::demo::Scale::Full);
    // Runs after the timing loop has ended, so the deletion is not measured.
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteFull)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
