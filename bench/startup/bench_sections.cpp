// Reading a section out of a program image of 50 MB: a whole-image scan for each marker.
#include "kavrin/startup/exemod.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>

namespace {

// A 50 MB image of random bytes with the catalogue's sections at its end, where they stand in a
// real program file, so every lookup scans the whole image.
const QByteArray& image() {
    static const QByteArray bytes = [] {
        QByteArray data(50 * 1024 * 1024, Qt::Uninitialized);
        std::mt19937_64 random(7);
        for (qsizetype i = 0; i + 8 <= data.size(); i += 8) {
            const auto value = random();
            std::memcpy(data.data() + i, &value, 8);
        }
        const QByteArray archive(2 * 1024 * 1024, 'z');
        data += kavrin::ExeMod::startMarker(QStringLiteral("KAVRIN_CDS1")) + "kavrin" +
                kavrin::ExeMod::endMarker(QStringLiteral("KAVRIN_CDS1"));
        data += kavrin::ExeMod::startMarker(QStringLiteral("KAVRIN_M1")) + archive +
                kavrin::ExeMod::endMarker(QStringLiteral("KAVRIN_M1"));
        data += kavrin::ExeMod::startMarker(QStringLiteral("ATUAL_I1")) + "1\r\n2\r\n3\r\n" +
                kavrin::ExeMod::endMarker(QStringLiteral("ATUAL_I1"));
        return data;
    }();
    return bytes;
}

void BM_ReadArchiveSection(benchmark::State& state) {
    const QByteArray& bytes = image();
    for (auto _ : state) {
        bool found = false;
        QByteArray data = kavrin::ExeMod::findSection(bytes, QStringLiteral("KAVRIN_M1"), &found);
        benchmark::DoNotOptimize(data);
        if (!found)
            state.SkipWithError("section not found");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadArchiveSection)->Unit(benchmark::kMillisecond);

void BM_MissingSectionScansWholeImage(benchmark::State& state) {
    const QByteArray& bytes = image();
    for (auto _ : state) {
        bool found = true;
        benchmark::DoNotOptimize(kavrin::ExeMod::findSection(bytes, QStringLiteral("NO_SUCH"), &found));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_MissingSectionScansWholeImage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
