// Choosing a language for real: the catalogue runs on a virtual X display, a click on a
// language name of the language screen stores the choice, starts the catalogue anew and ends the
// running one.
#include "common/settingsstore.h"
#include "kavrin/startup/cataloguesettings.h"
#include "tests/support/democatalogue_fixture.h"
#include "tests/support/runningcatalogue.h"
#include "tests/support/virtualdisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace settings = kavrin::cataloguesettings;
using kavrin::testsupport::catalogueReady;
using kavrin::testsupport::endProcessesOf;
using kavrin::testsupport::processesOf;

const QString kProgram = QStringLiteral(KAVRIN_BIN_DIR "/kavrin.exe");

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
        const QString window = m_display.waitForWindow(first.processId(), 813, 30000);
        QVERIFY2(
            !window.isEmpty(),
            qPrintable(QStringLiteral("the language screen did not appear (%1): %2")
                           .arg(first.state() == QProcess::Running ? QStringLiteral("the catalogue runs")
                                                                   : QStringLiteral("the catalogue ended"),
                                QString::fromLocal8Bit(first.readAllStandardError()))));

        // "English" lies under the second hot spot: left 624, top 254, 57 x 17.
        m_display.click(window, 650, 262);

        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(store.readInteger(settings::kLanguageKey, settings::kLanguageValue),
                 std::optional<qint32>(11));
        QCOMPARE(store.readInteger(settings::kMarketKey, settings::kMarketValue), std::optional<qint32>(4));

        // The new catalogue runs, alone, and goes straight to its search screen.
        QVERIFY2(catalogueReady(folder + QLatin1Char('/'), 30000),
                 "the restarted catalogue does not answer on its reload channel");
        const QList<qint64> running = processesOf(program);
        QCOMPARE(running.size(), 1);
        QVERIFY(running.first() != first.processId());
        endProcessesOf(program);
    }
};

QTEST_GUILESS_MAIN(TestLanguageChoice)
#include "tst_languagechoice.moc"
