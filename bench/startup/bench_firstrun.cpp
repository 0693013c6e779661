// The catalogue's start on the full demo catalogue: unpacking the embedded archive on the first
// run, a normal start of the real program until its first window (it answers on its reload
// channel once the tables are loaded and the first window is being shown), and that start beside
// a bare Qt Widgets program's.
#include "common/stagedextract.h"
#include "common/zipextract.h"
#include "installedcatalogue.h"
#include "kavrin/startup/reloadchannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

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
            while (!kavrin::ReloadChannel::answers(folder + QLatin1Char('/'), 100) &&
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
            ready = kavrin::ReloadChannel::answers(folder + QLatin1Char('/'), 100);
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

// The catalogue's start beside a bare Qt Widgets program's, measured in one run so that the
// machine's load weighs on both alike. The catalogue counts as started when its reload channel
// answers: it listens while the tables load, but reads a line and hangs up only once the tables
// are loaded and the first window is shown. The bare program says so on its output. Memory is the
// resident size at that moment.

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

// Waits until the channel's own name appears in its folder (or a little while passes) without
// using the processor: on two cores a client that tries to connect over and over takes time from
// the start it measures, where the bare program's measure just waits on a pipe. Names that are
// not the channel's (the catalogue binds under a temporary name first) do not end the wait: a
// connection tried then fails, and the next try would wait for whatever the folder sees next.
class ChannelFolderWatch {
public:
    explicit ChannelFolderWatch(const QString& channel)
        : m_name(QFile::encodeName(QFileInfo(channel).fileName())) {
#ifdef Q_OS_LINUX
        m_fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (m_fd >= 0 && !channel.isEmpty())
            ::inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(channel).path()).constData(),
                                IN_CREATE | IN_MOVED_TO);
#else
        Q_UNUSED(channel);
#endif
    }
    ~ChannelFolderWatch() {
#ifdef Q_OS_LINUX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    void waitForTheName() {
#ifdef Q_OS_LINUX
        if (m_fd >= 0) {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 50) {
                pollfd watched{m_fd, POLLIN, 0};
                if (::poll(&watched, 1, int(50 - waited.elapsed())) <= 0)
                    return;
                alignas(inotify_event) char events[4096];
                ssize_t length;
                bool named = false;
                while ((length = ::read(m_fd, events, sizeof events)) > 0) {
                    for (ssize_t at = 0; at < length;) {
                        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                        named = named || (event->len > 0 && m_name == event->name);
                        at += ssize_t(sizeof(inotify_event) + event->len);
                    }
                }
                if (named)
                    return;
            }
            return;
        }
#endif
        QThread::msleep(1);
    }

private:
    QByteArray m_name;
    int m_fd = -1;
};

StartFigures startCatalogue(const kavrin::benchsupport::InstalledCatalogue& catalogue) {
    StartFigures figures;
    const QString folder = catalogue.folder() + QLatin1Char('/');
    ChannelFolderWatch watch(kavrin::ReloadChannel::channelName(folder));
    QProcess process;
    process.setWorkingDirectory(catalogue.folder());
    QElapsedTimer timer;
    timer.start();
    process.start(catalogue.program(), {});
    while (!figures.started && timer.elapsed() < kStartBoundMs) {
        figures.started = kavrin::ReloadChannel::answers(folder, kStartBoundMs);
        if (!figures.started)
            watch.waitForTheName();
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
