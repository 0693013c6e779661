// SIGKILL at random moments of the rewrite relay and of the first-run unpacking, many times over:
// whatever moment the kill hits, the program file is the old or the new program, whole, and
// starts; the catalogue is complete whenever its information file stands, and the next start
// completes it.
#include "common/settingsstore.h"
#include "kavrin/startup/cataloguesettings.h"
#include "kavrin/startup/reloadchannel.h"
#include "tests/support/democatalogue_fixture.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <unistd.h>

using namespace kavrin::testsupport;
namespace settings = kavrin::cataloguesettings;

namespace {

const QString kProgram = QStringLiteral(KAVRIN_BIN_DIR "/kavrin.exe");
constexpr qint64 kBudgetMs = 10000; // per scenario

// The processes whose program file lies in the folder: the relay's detached runs included.
QList<pid_t> processesRunningFrom(const QString& folder) {
    QList<pid_t> found;
    const QString prefix = QDir(folder).canonicalPath() + QLatin1Char('/');
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number || pid == ::getpid())
            continue;
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry));
        if (exe.startsWith(prefix))
            found.append(pid);
    }
    return found;
}

// Kills every process of the folder by its id until none is left (one may start another meanwhile).
bool killEverythingFrom(const QString& folder) {
    QElapsedTimer timer;
    timer.start();
    int quietRounds = 0;
    while (timer.elapsed() < 20000) {
        const QList<pid_t> running = processesRunningFrom(folder);
        for (const pid_t pid : running)
            ::kill(pid, SIGKILL);
        quietRounds = running.isEmpty() ? quietRounds + 1 : 0;
        if (quietRounds >= 3)
            return true;
        QTest::qWait(10);
    }
    return false;
}

int randomDelay(qint64 upTo) {
    return int(QRandomGenerator::global()->bounded(qMax<qint64>(upTo, 1)));
}

bool waitForNoProcessFrom(const QString& folder, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (processesRunningFrom(folder).isEmpty())
            return true;
        QTest::qWait(10);
    }
    return false;
}

} // namespace

class TestKillSafety : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QByteArray m_program; // the program without its debug information, when strip is at hand

private slots:
    void initTestCase() {
        // Smaller files make more rounds fit in the time.
        const QString stripped = m_work.filePath(QStringLiteral("stripped.exe"));
        if (QProcess::execute(QStringLiteral("strip"), {QStringLiteral("--strip-debug"), QStringLiteral("-o"),
                                                        stripped, kProgram}) == 0)
            m_program = readAll(stripped);
        else
            m_program = readAll(kProgram);
        QVERIFY(!m_program.isEmpty());
    }

    void killDuringTheRelay() {
        const QByteArray oldProgram = m_program;
        const QByteArray newProgram = oldProgram + section("KAVRIN_M1", QByteArray(256 * 1024, 'n'));
        QElapsedTimer budget;
        budget.start();
        qint64 relayMs = 0; // how long an undisturbed relay takes, measured first
        int iterations = 0;
        int newSeen = 0;
        while (iterations < 3 || budget.elapsed() < kBudgetMs) {
            const QString folder = m_work.filePath(QStringLiteral("relay%1").arg(iterations));
            QDir().mkpath(folder);
            const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
            const QString copy = QDir(folder).filePath(QStringLiteral("temp0a0.exe"));
            writeFile(program, oldProgram);
            writeFile(copy, newProgram);
            for (const QString& file : {program, copy})
                QFile::setPermissions(file, QFile::permissions(kProgram));

            QElapsedTimer relay;
            relay.start();
            QVERIFY(QProcess::startDetached(copy, {QStringLiteral("kavrin.exe")}, folder));
            if (iterations == 0) {
                QVERIFY(waitForNoProcessFrom(folder, 30000));
                relayMs = relay.elapsed();
                QVERIFY(!QFile::exists(copy));
            } else {
                QTest::qWait(randomDelay(relayMs));
                QVERIFY(killEverythingFrom(folder));
            }

            const QByteArray now = readAll(program);
            QVERIFY2(now == oldProgram || now == newProgram, "the program file is neither program whole");
            QVERIFY(QFileInfo(program).isExecutable());
            newSeen += now == newProgram ? 1 : 0;
            // A whole copy of either program starts; shown for each now and then, which keeps
            // the rounds short.
            const bool firstOfItsKind = (now == newProgram ? newSeen : iterations - newSeen) <= 1;
            if (!firstOfItsKind && iterations % 4 != 0) {
                QDir(folder).removeRecursively();
                ++iterations;
                continue;
            }
            // The program starts; its "deltemp" run clears what the relay left.
            QProcess run;
            run.setWorkingDirectory(folder);
            run.start(program, {QStringLiteral("deltemp")});
            QVERIFY(run.waitForFinished(30000));
            QCOMPARE(run.exitStatus(), QProcess::NormalExit);
            QCOMPARE(run.exitCode(), 0);
            QVERIFY(!QFile::exists(copy));
            QDir(folder).removeRecursively();
            ++iterations;
        }
        qInfo("%d relays killed at random moments, %d had put the new program in place", iterations - 1,
              newSeen);
    }

    void killDuringTheFirstRunUnpacking() {
        const QString tables = m_work.filePath(QStringLiteral("tables"));
        writeDemoTableFiles(QFile::encodeName(tables).toStdString(), kavrin::demo::Scale::Small);
        const QString archive = m_work.filePath(QStringLiteral("catalogue.zip"));
        writeCatalogueArchive(QFile::encodeName(tables).toStdString(),
                              QFile::encodeName(archive).toStdString());
        const QByteArray information = "2026121501\r\n15/12/2026\r\nDemo\r\n";
        QMap<QString, QByteArray> tableFiles;
        for (const QString& name : QDir(tables).entryList(QDir::Files))
            tableFiles.insert(name, readAll(QDir(tables).filePath(name)));

        const QString folder = m_work.filePath(QStringLiteral("catalogue"));
        QDir().mkpath(folder);
        const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
        writeFile(program, m_program + section("KAVRIN_CDS1", "kavrin") +
                               section("KAVRIN_M1", readAll(archive)) + section("ATUAL_INF1", "atual") +
                               section("ATUAL_I1", information));
        QFile::setPermissions(program, QFile::permissions(kProgram));
        kavrin::SettingsStore store;
        store.writeString(settings::kFolderKey, settings::kFolderValue, folder + QLatin1Char('/'));
        store.writeInteger(settings::kLanguageKey, settings::kLanguageValue, 2);
        store.writeInteger(settings::kMarketKey, settings::kMarketValue, 2);
        const QString informationFile = QDir(folder).filePath(QStringLiteral("atual2009.inf"));

        const auto complete = [&] {
            for (auto it = tableFiles.cbegin(); it != tableFiles.cend(); ++it) {
                if (readAll(QDir(folder).filePath(it.key())) != it.value())
                    return false;
            }
            return readAll(informationFile) == information;
        };
        // Starts the catalogue; with a delay, kills it then, else waits until it is ready.
        const auto startOnce = [&](int killAfterMs) -> qint64 {
            QElapsedTimer timer;
            timer.start();
            QProcess process;
            process.setWorkingDirectory(folder);
            process.start(program, {});
            if (!process.waitForStarted(30000))
                return -1;
            if (killAfterMs >= 0) {
                QTest::qWait(killAfterMs);
                process.kill();
                process.waitForFinished(30000);
                return timer.elapsed();
            }
            while (timer.elapsed() < 30000 && process.state() == QProcess::Running) {
                if (kavrin::ReloadChannel::answers(folder + QLatin1Char('/'), 200)) {
                    const qint64 ready = timer.elapsed();
                    process.kill();
                    process.waitForFinished(30000);
                    return ready;
                }
                QTest::qWait(20);
            }
            process.kill();
            process.waitForFinished(30000);
            return -1;
        };

        const qint64 startMs = startOnce(-1); // an undisturbed first run
        QVERIFY(startMs >= 0);
        QVERIFY(complete());

        QElapsedTimer budget;
        budget.start();
        int kills = 0;
        int unpackedSeen = 0;
        while (kills < 3 || budget.elapsed() < kBudgetMs) {
            // Each round unpacks again: the information file goes, or a table is damaged.
            if (QFile::exists(informationFile) && complete()) {
                if (kills % 2 == 0)
                    QFile::remove(informationFile);
                else
                    writeFile(QDir(folder).filePath(tableFiles.firstKey()), "damaged");
            }
            // Past the undisturbed start too: some starts finish before the kill.
            startOnce(randomDelay(startMs * 3 / 2));
            ++kills;
            // Nothing half-written is used: the information file stands only beside every table.
            if (QFile::exists(informationFile)) {
                QVERIFY2(readAll(informationFile) == information, "damaged information file");
                bool tablesComplete = true;
                for (auto it = tableFiles.cbegin(); it != tableFiles.cend(); ++it)
                    tablesComplete = tablesComplete && readAll(QDir(folder).filePath(it.key())) == it.value();
                // A damaged table written by this test is mended only by a start that loads.
                if (!tablesComplete)
                    QVERIFY(readAll(QDir(folder).filePath(tableFiles.firstKey())) == "damaged");
                unpackedSeen += tablesComplete ? 1 : 0;
            }
            QVERIFY(QFileInfo(program).isExecutable());
        }
        // Whatever the last kill left, the next start completes the catalogue and runs; one more
        // unpacking clears the staging folders the kills left.
        QVERIFY(startOnce(-1) >= 0);
        QVERIFY(complete());
        QFile::remove(informationFile);
        QVERIFY(startOnce(-1) >= 0);
        QVERIFY(complete());
        const QStringList staging =
            QDir(folder).entryList({QStringLiteral(".kavrin-staging-*")}, QDir::Dirs | QDir::Hidden);
        QVERIFY2(staging.isEmpty(), qPrintable(staging.join(QLatin1Char(' '))));
        qInfo("%d first-run starts killed at random moments, %d left a finished unpacking", kills,
              unpackedSeen);
    }
};

QTEST_GUILESS_MAIN(TestKillSafety)
#include "tst_killsafety.moc"
