// The packed catalogue program end to end, with real processes: the first start unpacks the
// embedded catalogue, later starts load it, and a missing information file unpacks it again.
#include "common/settingsstore.h"
#include "kavrin/startup/cataloguesettings.h"
#include "kavrin/startup/reloadchannel.h"
#include "tests/support/democatalogue_fixture.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin::testsupport;

namespace settings = kavrin::cataloguesettings;

namespace {

const QString kProgram = QStringLiteral(KAVRIN_BIN_DIR "/kavrin.exe");

// A running catalogue: started, waited for until it answers on its reload channel (its tables
// are loaded and its first window is being shown), ended by the test.
class RunningCatalogue {
public:
    explicit RunningCatalogue(const QString& folder) : m_folder(folder) {
        m_process.setWorkingDirectory(folder);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QDir(folder).filePath(QStringLiteral("kavrin.exe")), {});
        m_process.waitForStarted();
    }
    ~RunningCatalogue() {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool waitUntilReady() {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000 && m_process.state() == QProcess::Running) {
            if (kavrin::ReloadChannel::answers(m_folder + QLatin1Char('/'), 200))
                return true;
            QTest::qWait(20);
        }
        qWarning("catalogue not ready: state %d, exit status %d, exit code %d", int(m_process.state()),
                 int(m_process.exitStatus()), m_process.exitCode());
        return false;
    }

private:
    QString m_folder;
    QProcess m_process;
};

} // namespace

class TestFirstRun : public QObject {
    Q_OBJECT
private slots:
    void packedProgramUnpacksOnFirstStartOnly_data() {
        QTest::addColumn<QString>("release"); // packer mode's optional number
        QTest::addColumn<QByteArray>("recorded");
        QTest::newRow("packed without a release") << QString() << QByteArray();
        // A fresh catalogue knows its release, so it refuses older ones from its first check on.
        QTest::newRow("packed as release 3") << QStringLiteral("3") << QByteArray("3\n");
    }

    void packedProgramUnpacksOnFirstStartOnly() {
        QFETCH(QString, release);
        QFETCH(QByteArray, recorded);
        QTemporaryDir work;
        const QDir dir(work.path());
        const std::filesystem::path tables =
            QFile::encodeName(dir.filePath(QStringLiteral("tables"))).toStdString();
        kavrin::testsupport::writeDemoTableFiles(tables, kavrin::demo::Scale::Small);
        const QString archive = dir.filePath(QStringLiteral("kavrin2009.zip"));
        kavrin::testsupport::writeCatalogueArchive(tables, QFile::encodeName(archive).toStdString());
        const QByteArray information = "2026121501\r\n15/12/2026\r\nDemo\r\n";
        writeFile(dir.filePath(QStringLiteral("atual.inf")), information);

        // Pack, as the maker does, and wait for the relay to put the new program in place.
        const QString folder = dir.filePath(QStringLiteral("catalogue"));
        QDir().mkpath(folder);
        const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
        QVERIFY(QFile::copy(kProgram, program));
        QStringList packing{QStringLiteral("upadate_file"), archive,
                            dir.filePath(QStringLiteral("atual.inf"))};
        if (!release.isEmpty())
            packing << release;
        QCOMPARE(QProcess::execute(program, packing), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QDir(folder).filePath(QStringLiteral("temp0a0.exe"))) &&
                                     QFileInfo(program).size() > QFileInfo(kProgram).size(),
                                 30000);
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            QVERIFY2(name == QLatin1String("kavrin.exe") || name.startsWith(QLatin1String("trebuc")),
                     qPrintable(name));

        kavrin::SettingsStore store;
        store.writeString(settings::kFolderKey, settings::kFolderValue, folder + QLatin1Char('/'));
        store.writeInteger(settings::kLanguageKey, settings::kLanguageValue, 2);
        store.writeInteger(settings::kMarketKey, settings::kMarketValue, 2);
        const QString inf = QDir(folder).filePath(QStringLiteral("atual2009.inf"));
        const QString manufacturers =
            QDir(folder).filePath(QStringLiteral("72e480558308e4b1c3db175b79c5cc80"));

        {
            RunningCatalogue first(folder);
            QVERIFY(first.waitUntilReady());
            QCOMPARE(readAll(inf), information);
            QCOMPARE(readAll(manufacturers),
                     readAll(QString::fromStdString((tables / "72e480558308e4b1c3db175b79c5cc80").string())));
            QVERIFY(QFileInfo(QDir(folder).filePath(QStringLiteral("atualiza.exe"))).isExecutable());
            const QString record = QDir(folder).filePath(QStringLiteral("kavrin2009.release"));
            QCOMPARE(QFileInfo::exists(record), !recorded.isEmpty());
            if (!recorded.isEmpty())
                QCOMPARE(readAll(record), recorded);
            QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("kavrin2009.zip"))));
            QVERIFY(QFile::exists(
                QDir(qEnvironmentVariable("XDG_DESKTOP_DIR")).filePath(QStringLiteral("kavrin.desktop"))));
        }

        // A second start unpacks nothing: a table file changed since stays as it is.
        writeFile(inf, "1\r\n2\r\nlocal\r\n");
        {
            RunningCatalogue second(folder);
            QVERIFY(second.waitUntilReady());
            QCOMPARE(readAll(inf), QByteArray("1\r\n2\r\nlocal\r\n"));
        }

        // Without the information file the next start unpacks everything again.
        QFile::remove(inf);
        {
            RunningCatalogue third(folder);
            QVERIFY(third.waitUntilReady());
            QCOMPARE(readAll(inf), information);
        }
    }
};

QTEST_GUILESS_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
