// The catalogue's start beside a bare Qt Widgets program's, measured in one run so that the
// machine's load weighs on both alike. The catalogue counts as started when its reload channel
// answers: it reads a line and hangs up only from its event loop, which runs once the tables are
// loaded and the first window is shown. The bare program says so on its output. Memory is the
// resident size at that moment.
#include "installedcatalogue.h"
#include "kavrin/startup/reloadchannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kStartBoundMs = 30000;

struct StartFigures {
    double milliseconds = 0;
    double residentMegabytes = 0;
    bool started = false;
};

double residentMegabytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// A line the catalogue reads and ignores: the channel answers without reloading anything.
bool channelAnswers(const QString& folder) {
    const QString name = kavrin::ReloadChannel::channelName(folder);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(100))
        return false;
    socket.write("0\n");
    socket.waitForBytesWritten(1000);
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(kStartBoundMs);
}

StartFigures startCatalogue(const kavrin::benchsupport::InstalledCatalogue& catalogue) {
    StartFigures figures;
    QProcess process;
    process.setWorkingDirectory(catalogue.folder());
    QElapsedTimer timer;
    timer.start();
    process.start(catalogue.program(), {});
    const QString folder = catalogue.folder() + QLatin1Char('/');
    while (!figures.started && timer.elapsed() < kStartBoundMs) {
        figures.started = channelAnswers(folder);
        if (!figures.started)
            QThread::msleep(1);
    }
    figures.milliseconds = double(timer.nsecsElapsed()) / 1e6;
    figures.residentMegabytes = residentMegabytes(process.processId());
    process.kill();
    process.waitForFinished();
    return figures;
}

StartFigures startBareProgram() {
    StartFigures figures;
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(KAVRIN_BIN_DIR "/bench_bare_qt_window"), {});
    while (!process.canReadLine() && process.waitForReadyRead(kStartBoundMs)) {
    }
    figures.started = process.readLine() == "ready\n";
    figures.milliseconds = double(timer.nsecsElapsed()) / 1e6;
    figures.residentMegabytes = residentMegabytes(process.processId());
    process.closeWriteChannel();
    if (!process.waitForFinished(kStartBoundMs))
        process.kill();
    return figures;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_StartBesideBareQtProgram(benchmark::State& state) {
    kavrin::benchsupport::InstalledCatalogue& catalogue = kavrin::benchsupport::installedCatalogue();
    // One start of each first: the catalogue's first unpacks its tables, and the files reach the
    // page cache, as on a user's second start.
    startBareProgram();
    if (!startCatalogue(catalogue).started) {
        state.SkipWithError("the catalogue's first start did not finish");
        return;
    }
    std::vector<double> catalogueMs, bareMs, catalogueMb, bareMb;
    for (auto _ : state) {
        const StartFigures bare = startBareProgram();
        const StartFigures kavrinStart = startCatalogue(catalogue);
        if (!bare.started || !kavrinStart.started) {
            state.SkipWithError(!bare.started ? "the bare program did not start"
                                              : "the catalogue did not start");
            return;
        }
        state.SetIterationTime(kavrinStart.milliseconds / 1e3);
        catalogueMs.push_back(kavrinStart.milliseconds);
        bareMs.push_back(bare.milliseconds);
        catalogueMb.push_back(kavrinStart.residentMegabytes);
        bareMb.push_back(bare.residentMegabytes);
    }
    state.counters["catalogue_ms"] = median(catalogueMs);
    state.counters["bare_ms"] = median(bareMs);
    state.counters["time_ratio"] = median(catalogueMs) / median(bareMs);
    state.counters["catalogue_MB"] = median(catalogueMb);
    state.counters["bare_MB"] = median(bareMb);
    state.counters["memory_ratio"] = median(catalogueMb) / median(bareMb);
}
BENCHMARK(BM_StartBesideBareQtProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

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
