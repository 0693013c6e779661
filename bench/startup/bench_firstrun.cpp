// The catalogue's start on the full demo catalogue: unpacking the embedded archive on the first
// run, and a normal start of the real program until its first window (it answers on its reload
// channel once the tables are loaded and the first window is being shown).
#include "common/stagedextract.h"
#include "common/zipextract.h"
#include "installedcatalogue.h"
#include "kavrin/startup/reloadchannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <utility>

namespace {

using kavrin::benchsupport::InstalledCatalogue;
using kavrin::benchsupport::installedCatalogue;

void BM_UnpackFullCatalogueArchive(benchmark::State& state) {
    InstalledCatalogue& demo = installedCatalogue();
    int run = 0;
    for (auto _ : state) {
        const QString folder = demo.workPath(QStringLiteral("unpacked%1").arg(++run));
        const kavrin::ZipResult result = kavrin::extractZip(demo.archive(), folder);
        if (!result.ok)
            state.SkipWithError(result.error.toUtf8().constData());
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["archive_MB"] = double(QFileInfo(demo.archive()).size()) / 1e6;
}
BENCHMARK(BM_UnpackFullCatalogueArchive)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first-run unpacking as the start-up does it: into a staging folder, each file moved into
// place, the information file written last; every file reaches the disk before it moves.
void BM_UnpackFullCatalogueStaged(benchmark::State& state) {
    InstalledCatalogue& demo = installedCatalogue();
    int run = 0;
    for (auto _ : state) {
        const QString folder = demo.workPath(QStringLiteral("staged%1").arg(++run));
        const kavrin::ZipResult result = kavrin::extractZipStaged(
            demo.archive(), folder,
            kavrin::ExtractionMarker{QStringLiteral("atual2009.inf"), QByteArrayLiteral("1\r\n2\r\n3\r\n")});
        if (!result.ok)
            state.SkipWithError(result.error.toUtf8().constData());
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UnpackFullCatalogueStaged)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NormalStartToFirstWindow(benchmark::State& state) {
    InstalledCatalogue& demo = installedCatalogue();
    const QString folder = demo.folder();
    bool firstStart = true; // the unpacking, not measured
    for (auto _ : state) {
        if (std::exchange(firstStart, false)) {
            state.PauseTiming();
            QProcess process;
            process.setWorkingDirectory(folder);
            process.start(demo.program(), {});
            QElapsedTimer waited;
            waited.start();
            while (!kavrin::ReloadChannel::requestReload(folder + QLatin1Char('/'), 100) &&
                   waited.elapsed() < 60000)
                QThread::msleep(10);
            process.kill();
            process.waitForFinished();
            state.ResumeTiming();
        }
        QElapsedTimer timer;
        QProcess process;
        process.setWorkingDirectory(folder);
        timer.start();
        process.start(demo.program(), {});
        bool ready = false;
        while (!ready && timer.elapsed() < 20000) {
            ready = kavrin::ReloadChannel::requestReload(folder + QLatin1Char('/'), 100);
            if (!ready)
                QThread::msleep(2);
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        process.kill();
        process.waitForFinished();
        if (!ready)
            state.SkipWithError("the catalogue did not start");
    }
}
BENCHMARK(BM_NormalStartToFirstWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir environment;
    kavrin::benchsupport::usePrivateEnvironment(environment);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
