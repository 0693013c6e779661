// The catalogue's start on the full demo catalogue: unpacking the embedded archive on the first
// run, and a normal start of the real program until its first window (it answers on its reload
// channel once the tables are loaded and the first window is being shown).
#include "common/stagedextract.h"
#include "common/zipextract.h"
#include "kavrin/startup/reloadchannel.h"
#include "tests/support/democatalogue_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

struct Catalogue {
    QTemporaryDir work;
    QString tables;
    QString archive;
    Catalogue() {
        tables = work.filePath(QStringLiteral("tables"));
        archive = work.filePath(QStringLiteral("kavrin2009.zip"));
        kavrin::testsupport::writeDemoTableFiles(QFile::encodeName(tables).toStdString(),
                                                 kavrin::demo::Scale::Full);
        kavrin::testsupport::writeCatalogueArchive(QFile::encodeName(tables).toStdString(),
                                                   QFile::encodeName(archive).toStdString());
    }
};

Catalogue& catalogue() {
    static Catalogue instance;
    return instance;
}

void BM_UnpackFullCatalogueArchive(benchmark::State& state) {
    Catalogue& demo = catalogue();
    int run = 0;
    for (auto _ : state) {
        const QString folder = demo.work.filePath(QStringLiteral("unpacked%1").arg(++run));
        const kavrin::ZipResult result = kavrin::extractZip(demo.archive, folder);
        if (!result.ok)
            state.SkipWithError(result.error.toUtf8().constData());
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["archive_MB"] = double(QFileInfo(demo.archive).size()) / 1e6;
}
BENCHMARK(BM_UnpackFullCatalogueArchive)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first-run unpacking as the start-up does it: into a staging folder, each file moved into
// place, the information file written last; every file reaches the disk before it moves.
void BM_UnpackFullCatalogueStaged(benchmark::State& state) {
    Catalogue& demo = catalogue();
    int run = 0;
    for (auto _ : state) {
        const QString folder = demo.work.filePath(QStringLiteral("staged%1").arg(++run));
        const kavrin::ZipResult result = kavrin::extractZipStaged(
            demo.archive, folder,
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
    Catalogue& demo = catalogue();
    const QString folder = demo.work.filePath(QStringLiteral("installed"));
    QDir().mkpath(folder);
    for (const QString& name : QDir(demo.tables).entryList(QDir::Files))
        QFile::copy(QDir(demo.tables).filePath(name), QDir(folder).filePath(name));
    QFile info(QDir(folder).filePath(QStringLiteral("atual2009.inf")));
    info.open(QIODevice::WriteOnly);
    info.write("1\r\n2\r\nbenchmark\r\n");
    info.close();
    QFile::copy(QStringLiteral(KAVRIN_BIN_DIR "/kavrin.exe"),
                QDir(folder).filePath(QStringLiteral("kavrin.exe")));

    const QString tool = QStringLiteral(KAVRIN_BIN_DIR "/kavrin-catalog");
    const auto set = [&tool](const QString& key, const QString& value, const QString& data, bool integer) {
        QStringList arguments{QStringLiteral("settings"), QStringLiteral("set"), key, value, data};
        if (integer)
            arguments << QStringLiteral("--int");
        QProcess::execute(tool, arguments);
    };
    set(QStringLiteral("Software\\kavrin\\idioma"), QStringLiteral("idioma"), QStringLiteral("2"), true);
    set(QStringLiteral("Software\\kavrin\\mercado"), QStringLiteral("mercado"), QStringLiteral("2"), true);
    set(QStringLiteral("Software\\kavrin\\diretorio2009"), QStringLiteral("diretorio"),
        folder + QLatin1Char('/'), false);

    for (auto _ : state) {
        QElapsedTimer timer;
        QProcess process;
        process.setWorkingDirectory(folder);
        timer.start();
        process.start(QDir(folder).filePath(QStringLiteral("kavrin.exe")), {});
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
    // The benchmark runs the real program: its settings, desktop and sockets go to a private
    // folder, never to the user's own.
    QTemporaryDir environment;
    for (const char* folder : {"config", "Desktop", "runtime", "tmp"})
        QDir().mkpath(environment.filePath(QLatin1String(folder)));
    // Qt takes a runtime folder only when the user alone may enter it.
    QFile::setPermissions(environment.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(environment.filePath(QStringLiteral("config"))));
    qputenv("XDG_DESKTOP_DIR", QFile::encodeName(environment.filePath(QStringLiteral("Desktop"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(environment.filePath(QStringLiteral("runtime"))));
    qputenv("TMPDIR", QFile::encodeName(environment.filePath(QStringLiteral("tmp"))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
