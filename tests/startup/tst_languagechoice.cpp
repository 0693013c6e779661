// Choosing a language for real: the catalogue runs on a virtual X display, a click on a
// language name of the language screen stores the choice, starts the catalogue anew and ends the
// running one.
#include "common/settingsstore.h"
#include "kavrin/startup/cataloguesettings.h"
#include "kavrin/startup/reloadchannel.h"
#include "tests/support/democatalogue_fixture.h"
#include "tests/support/virtualdisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace settings = kavrin::cataloguesettings;

namespace {

const QString kProgram = QStringLiteral(KAVRIN_BIN_DIR "/kavrin.exe");

// The ids of the running processes whose program is that file.
QList<qint64> processesOf(const QString& program) {
    QList<qint64> ids;
    const QString target = QFileInfo(program).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const qint64 id = entry.toLongLong(&isNumber);
        if (isNumber && QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).canonicalFilePath() == target)
            ids.append(id);
    }
    return ids;
}

QString run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

class TestLanguageChoice : public QObject {
    Q_OBJECT

    kavrin::testsupport::VirtualDisplay m_display;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();

private slots:
    void initTestCase() {
        QString error;
        if (!m_display.start(&error))
            QFAIL(qPrintable(error));
        m_display.addTo(m_environment);
    }

    void cleanupTestCase() { m_display.stop(); }

    void clickOnEnglishRestartsTheCatalogueInEnglish() {
        QTemporaryDir work;
        const QString folder = work.filePath(QStringLiteral("catalogue"));
        kavrin::testsupport::writeDemoTableFiles(QFile::encodeName(folder).toStdString(),
                                                 kavrin::demo::Scale::Small);
        QFile information(QDir(folder).filePath(QStringLiteral("atual2009.inf")));
        QVERIFY(information.open(QIODevice::WriteOnly));
        information.write("1\r\n2\r\n3\r\n");
        information.close();
        const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
        QVERIFY(QFile::copy(kProgram, program));
        kavrin::SettingsStore store;
        store.writeString(settings::kFolderKey, settings::kFolderValue, folder + QLatin1Char('/'));
        store.writeInteger(settings::kLanguageKey, settings::kLanguageValue, 2);
        store.writeInteger(settings::kMarketKey, settings::kMarketValue, 0);

        QProcess first;
        first.setProcessEnvironment(m_environment);
        first.setWorkingDirectory(folder);
        first.start(program, {});
        QVERIFY(first.waitForStarted());

        // The language screen: the window of 813 pixels wide that the catalogue shows.
        QString window;
        QElapsedTimer timer;
        timer.start();
        while (window.isEmpty() && timer.elapsed() < 30000) {
            const QStringList windows = run(QStringLiteral("xdotool"),
                                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(first.processId())},
                                            m_environment)
                                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& candidate : windows) {
                const QString geometry =
                    run(QStringLiteral("xdotool"),
                        {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), candidate},
                        m_environment);
                if (geometry.contains(QStringLiteral("WIDTH=813")))
                    window = candidate;
            }
            if (window.isEmpty())
                QTest::qWait(100);
        }
        QVERIFY2(!window.isEmpty(), "the language screen did not appear");

        // "English" lies under the second hot spot: left 624, top 254, 57 x 17.
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("650"),
             QStringLiteral("262"), QStringLiteral("click"), QStringLiteral("1")},
            m_environment);

        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(store.readInteger(settings::kLanguageKey, settings::kLanguageValue),
                 std::optional<qint32>(11));
        QCOMPARE(store.readInteger(settings::kMarketKey, settings::kMarketValue), std::optional<qint32>(4));

        // The new catalogue runs, alone, and goes straight to its search screen.
        timer.restart();
        bool ready = false;
        while (!ready && timer.elapsed() < 30000) {
            ready = kavrin::ReloadChannel::requestReload(folder + QLatin1Char('/'), 200);
            if (!ready)
                QTest::qWait(50);
        }
        QVERIFY(ready);
        const QList<qint64> running = processesOf(program);
        QCOMPARE(running.size(), 1);
        QVERIFY(running.first() != first.processId());
        for (const qint64 id : running)
            QProcess::execute(QStringLiteral("kill"), {QString::number(id)});
    }
};

QTEST_GUILESS_MAIN(TestLanguageChoice)
#include "tst_languagechoice.moc"
