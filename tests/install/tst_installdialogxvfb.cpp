// The installation dialog for real: a downloaded copy of the packed program shows it on a virtual
// X display, a click on OK installs into the proposed folder and starts the installed copy, which
// unpacks its catalogue, and the downloaded copy ends.
#include "installfixture.h"
#include "packedprogram.h"
#include "tests/support/virtualdisplay.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace installtest;

class TestInstallDialogXvfb : public QObject {
    Q_OBJECT

    kavrin::testsupport::VirtualDisplay m_display;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QTemporaryDir m_work;

private slots:
    void initTestCase() {
        QString error;
        if (!m_display.start(&error))
            QFAIL(qPrintable(error));
        m_display.addTo(m_environment);
        // The installed copy inherits the downloaded copy's output, whose reader (this test's
        // process object) is gone once the downloaded copy ends; Qt's debug messages make it
        // write there all the same, which must not end it.
        m_environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.*.debug=true"));
    }

    void cleanupTestCase() { m_display.stop(); }

    void okInstallsIntoTheProposedFolderAndStartsTheInstalledCopy() {
        const QString packed = packProgram(m_work.path());
        QVERIFY(!packed.isEmpty());
        const QString downloads = m_work.filePath(QStringLiteral("downloads"));
        QDir().mkpath(downloads);
        const QString download = QDir(downloads).filePath(QStringLiteral("kavrin2009.exe"));
        QVERIFY(QFile::copy(packed, download));
        Folders::resetStore();
        kavrin::SettingsStore store;
        store.writeInteger(settings::kLanguageKey, settings::kLanguageValue, 2);
        store.writeInteger(settings::kMarketKey, settings::kMarketValue, 2);

        QProcess downloaded;
        downloaded.setProcessEnvironment(m_environment);
        downloaded.setWorkingDirectory(downloads);
        downloaded.start(download, {});
        QVERIFY(downloaded.waitForStarted());

        // The dialog is the process's window of 293 pixels wide.
        const QString window = m_display.waitForWindow(downloaded.processId(), 293, 60000);
        QVERIFY2(!window.isEmpty(), "the installation dialog did not appear");

        // OK: left 126, top 222, 75 x 25.
        m_display.click(window, 163, 234);
        QVERIFY(downloaded.waitForFinished(60000));

        const QString folder = QDir::home().filePath(QStringLiteral("kavrin"));
        const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
        QCOMPARE(Folders::recordedFolder(), std::optional<QString>(folder + QLatin1Char('/')));
        QCOMPARE(readAll(program), readAll(packed));
        QVERIFY(QFile::exists(
            QDir(kavrin::platform::desktopFolder()).filePath(QStringLiteral("kavrin.desktop"))));
        QVERIFY(catalogueReady(folder + QLatin1Char('/')));
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("atual2009.inf"))), kPackedInformation);
        QCOMPARE(processesOf(program).size(), 1);
        endProcessesOf(program);
    }
};

QTEST_GUILESS_MAIN(TestInstallDialogXvfb)
#include "tst_installdialogxvfb.moc"
