// The installation without widgets: which mode a copy of the program starts in, the replacement
// of an installed copy, and the steps of the dialog's OK (also those of kavrin-catalog install).
#include "installfixture.h"
#include "kavrin/startup/installation.h"

#include <QDir>
#include <QFile>
#include <QTest>

using kavrin::Installation;
using Mode = kavrin::Installation::Mode;
using namespace installtest;

// Registers the mode with Qt's type system, because the values of the Mode column travel as
// variants from addColumn and newRow to QFETCH. The macro specializes a template, so it stands
// outside any namespace and before the class that uses it.
Q_DECLARE_METATYPE(kavrin::Installation::Mode)

class TestInstallation : public QObject {
    Q_OBJECT

    static Installation::Decision decide(const QString& program, RecordingStarter& starter) {
        // A new store for each call, opened after the test has recorded its folder. The decision
        // is returned by value and so outlives the store and the Installation, which are gone when
        // the call returns; the starter belongs to the test, which reads its starts afterwards.
        kavrin::SettingsStore store;
        return Installation(program, store, starter).decide();
    }

private slots:
    // QtTest runs this before each test function and again before each data row, so a folder
    // recorded by one case cannot decide the mode of the next.
    void init() { Folders::resetStore(); }

    // Where the mode stays 0 or becomes 1; nothing is changed or started in either case.
    void modeWithoutReplacement_data() {
        // The two flags and the recorded value are independent, so a row can combine any program
        // with any recorded folder. The last separator of "recorded" is part of the case:
        // "catalogue", "catalogue/" and "catalogue//" must lead to the same answer for the
        // installed copy.
        QTest::addColumn<bool>("fromDownload"); // else the installed kavrin.exe itself
        QTest::addColumn<QString>("recorded");  // relative to the work folder; "-" none
        QTest::addColumn<bool>("removeInstalledProgram");
        QTest::addColumn<Mode>("mode");
        QTest::newRow("download, no installation") << true << "-" << false << Mode::Install;
        QTest::newRow("download, recorded folder missing") << true << "gone/" << false << Mode::Install;
        // The recorded folder exists here but its program is removed first, so the record alone
        // does not count as an installation.
        QTest::newRow("download, folder without kavrin.exe") << true << "catalogue/" << true << Mode::Install;
        QTest::newRow("installed copy") << false << "catalogue/" << false << Mode::Run;
        QTest::newRow("installed copy, value without separator")
            << false << "catalogue" << false << Mode::Run;
        QTest::newRow("installed copy, value with two separators")
            << false << "catalogue//" << false << Mode::Run;
        // The link leads to the catalogue folder, so the recorded path and the program's own path
        // differ as text but name the same place. A plain comparison of the strings would take the
        // installed copy for a foreign one and replace it by itself.
        QTest::newRow("installed copy, value through a link") << false << "link/" << false << Mode::Run;
        // Being named kavrin.exe and lying in a catalogue folder is not enough: without a recorded
        // folder even this copy asks where to install.
        QTest::newRow("installed copy, no installation") << false << "-" << false << Mode::Install;
    }
    void modeWithoutReplacement() {
        QFETCH(bool, fromDownload);
        QFETCH(QString, recorded);
        QFETCH(bool, removeInstalledProgram);
        QFETCH(Mode, mode);
        Folders folders;
        // Made for each row, though just one row records it. It lies beside the catalogue folder,
        // not in it, so it does not show up in the list of files compared below.
        QVERIFY(QFile::link(folders.catalogue, folders.work.filePath(QStringLiteral("link"))));
        // The value is glued together as text and not cleaned, so that odd separators reach the
        // store: "catalogue//" is recorded as the work path, a slash and "catalogue//". With "-"
        // the store stays as init() left it.
        if (recorded != QLatin1String("-"))
            Folders::recordFolder(folders.work.path() + QLatin1Char('/') + recorded);
        if (removeInstalledProgram)
            QVERIFY(QFile::remove(folders.installedProgram));
        // Taken after the removal above, so that the test's own change is not counted as one made
        // by decide().
        const QStringList before = folders.catalogueFiles();

        RecordingStarter starter;
        const Installation::Decision decision =
            decide(fromDownload ? folders.download : folders.installedProgram, starter);
        QCOMPARE(decision.mode, mode);
        QVERIFY(decision.message.isEmpty());
        QVERIFY(starter.starts.isEmpty());
        QCOMPARE(folders.catalogueFiles(), before);
        // The comparison before covers the catalogue folder; this one looks into the folder the
        // download is started from, where no file of this name may be left either.
        QVERIFY(!QFile::exists(QDir(folders.downloads).filePath(QStringLiteral("kavrin.test"))));
    }

    // A recorded folder whose "kavrin.exe" is no program of the user is no installation: the
    // dialog opens, and nothing there is run, replaced or deleted.
    void plantedProgramInTheRecordedFolderAsksForAFolder_data() { addPlantedEntryRows(); }
    void plantedProgramInTheRecordedFolderAsksForAFolder() {
        QFETCH(QString, planted);
        if (!PlantedEntry::canPlant(planted))
            QSKIP("only root can give a file to another user");
        Folders folders;
        // The entry takes the place of the installed program before the list of files is taken, so
        // the list already contains it and any later difference comes from decide().
        const PlantedEntry entry(planted, folders.installedProgram,
                                 folders.work.filePath(QStringLiteral("elsewhere")));
        Folders::recordFolder(folders.catalogue + QLatin1Char('/'));
        const QStringList before = folders.catalogueFiles();
        RecordingStarter starter;
        const Installation::Decision decision = decide(folders.download, starter);
        QCOMPARE(decision.mode, Mode::Install);
        QVERIFY(starter.starts.isEmpty());
        QCOMPARE(folders.catalogueFiles(), before);
        // The list compares names, so the content is checked as well. This is the file a real
        // replacement deletes, which makes it the first sign of one carried out by mistake.
        QCOMPARE(readAll(folders.file(QStringLiteral("atual2009.inf"))), kOldInformation);
        entry.verifyUntouched();
    }

    // With a complete installation recorded, decide() does more than answer: it copies the
    // download over the installed program, clears the old update information and starts the
    // result. HandedOver with an empty message means that this worked; the same mode with a
    // message means that it was refused, as in replacementRefusedWhileTheInstalledCopyRuns.
    void newDownloadReplacesTheInstalledCopy() {
        Folders folders;
        Folders::recordFolder(folders.catalogue + QLatin1Char('/'));
        RecordingStarter starter;
        const Installation::Decision decision = decide(folders.download, starter);
        QCOMPARE(decision.mode, Mode::HandedOver);
        QVERIFY(decision.message.isEmpty());
        QCOMPARE(readAll(folders.installedProgram), kNewProgram);
        // The copy is started right away, and Linux starts a file only if its execute permission
        // is set.
        QVERIFY(QFileInfo(folders.installedProgram).isExecutable());
        // The update information and the leftover go, so the new catalogue is unpacked; the
        // tables stay until then. No temporary copy is left behind.
        QCOMPARE(folders.catalogueFiles(), QStringList({QStringLiteral("72e480558308e4b1c3db175b79c5cc80"),
                                                        QStringLiteral("kavrin.exe")}));
        QCOMPARE(starter.starts.size(), 1);
        QCOMPARE(starter.starts.first().program, folders.installedProgram);
        QCOMPARE(starter.starts.first().workingFolder, folders.catalogue + QLatin1Char('/'));
        // The download is copied, not moved, and is still there unchanged.
        QCOMPARE(readAll(folders.download), kNewProgram);
    }

    // On Linux a folder named in other capitals is another folder: the copy there is replaced.
    void recordedFolderInOtherCapitalsIsAnotherFolder() {
        Folders folders;
        const QString upper = folders.work.filePath(QStringLiteral("CATALOGUE"));
        QVERIFY(QDir().mkpath(upper));
        const QString upperProgram = QDir(upper).filePath(QStringLiteral("kavrin.exe"));
        // A third content, different from the old and the new program, so the check below shows
        // that this file was really overwritten.
        writeFile(upperProgram, "other catalogue");
        Folders::recordFolder(upper + QLatin1Char('/'));
        RecordingStarter starter;
        // The running program is the copy in "catalogue", which here plays the part of the newer
        // one: its content ends up in "CATALOGUE". If capitals were ignored, both paths would be
        // the same folder and the mode would be Run.
        QCOMPARE(decide(folders.installedProgram, starter).mode, Mode::HandedOver);
        QCOMPARE(readAll(upperProgram), kOldProgram);
        QCOMPARE(starter.starts.size(), 1);
        QCOMPARE(starter.starts.first().program, upperProgram);
    }

    // The same setting as in newDownloadReplacesTheInstalledCopy except for the lock, so each
    // difference in the result comes from the running copy.
    void replacementRefusedWhileTheInstalledCopyRuns() {
        Folders folders;
        Folders::recordFolder(folders.catalogue + QLatin1Char('/'));
        const QStringList before = folders.catalogueFiles();
        RecordingStarter starter;
        Installation::Decision decision;
        {
            // The lock is held just for the call. The decision is declared outside the block so
            // that it can be checked after the lock is released.
            RunningProgramLock running(folders.installedProgram);
            decision = decide(folders.download, starter);
        }
        QCOMPARE(decision.mode, Mode::HandedOver);
        QVERIFY2(decision.message.contains(QStringLiteral("is running")), qPrintable(decision.message));
        QVERIFY(decision.message.contains(QDir::toNativeSeparators(folders.catalogue)));
        QCOMPARE(folders.catalogueFiles(), before);
        QCOMPARE(readAll(folders.installedProgram), kOldProgram);
        QCOMPARE(readAll(folders.file(QStringLiteral("atual2009.inf"))), kOldInformation);
        QVERIFY(starter.starts.isEmpty());
    }

    // The setting of the "installed copy" row, which gives Run, with the write permission of the
    // folder taken away: that alone turns the answer into Install.
    void unwritableProgramFolderAlwaysAsks() {
        Folders folders;
        Folders::recordFolder(folders.catalogue + QLatin1Char('/'));
        makeUnwritable(folders.catalogue);
        RecordingStarter starter;
        const Mode mode = decide(folders.installedProgram, starter).mode;
        // Restored before the checks, because a failing QCOMPARE leaves the function at once and
        // the folder would stay unwritable when the work folder is cleared away.
        makeWritable(folders.catalogue);
        QCOMPARE(mode, Mode::Install);
        QVERIFY(starter.starts.isEmpty());
    }

    void installWritesValueProgramAndLauncherAndStarts() {
        Folders folders;
        // The folder does not exist yet, so install() has to create it, and the space in its name
        // tests the quoting in the launcher.
        const QString target = folders.work.filePath(QStringLiteral("new place"));
        kavrin::SettingsStore store;
        RecordingStarter starter;
        QList<int> progress;
        // Empty options stand for the full installation, with launcher and start;
        // installWithoutLauncherAndStart switches both off.
        const Installation::Outcome outcome =
            Installation(folders.download, store, starter).install(target, {}, [&](int value) {
                progress.append(value);
            });
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        // The values come in a fixed order: 1 is reported before the program is copied and 2 is
        // not reached when the copy fails, as failedCopyStopsAndLeavesNothing shows; 10 is the end
        // of the dialog's bar.
        QCOMPARE(progress, QList<int>({1, 2, 10}));
        // The folder is recorded with a separator at its end, although the target was given
        // without one.
        QCOMPARE(Folders::recordedFolder(), std::optional<QString>(target + QLatin1Char('/')));
        const QString program = QDir(target).filePath(QStringLiteral("kavrin.exe"));
        QCOMPARE(outcome.program, program);
        QVERIFY(!outcome.kept);
        QCOMPARE(readAll(program), kNewProgram);
        QVERIFY(QFileInfo(program).isExecutable());
        // Hidden files are listed too, so a temporary copy left behind would be noticed.
        QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden),
                 QStringList(QStringLiteral("kavrin.exe")));

        const QString launcher =
            QDir(kavrin::platform::desktopFolder()).filePath(QStringLiteral("kavrin.desktop"));
        QCOMPARE(outcome.shortcut, launcher);
        const QByteArray entry = readAll(launcher);
        // Exec is quoted because the path contains a space. Path below is written without quotes,
        // and the line break in its check makes sure that nothing follows the closing separator.
        QVERIFY(entry.contains(QByteArray("Exec=\"" + QFile::encodeName(program) + '"')));
        QVERIFY(entry.contains(QByteArray("Path=" + QFile::encodeName(target) + "/\n")));
        // The launcher already names the icon in the target folder, although the list above shows
        // that install() itself puts just the program there.
        const QByteArray icon = QFile::encodeName(QDir(target).filePath(QStringLiteral("kavrin.ico")));
        QVERIFY(entry.contains(QByteArray("Icon=" + icon)));

        QVERIFY(outcome.started);
        QCOMPARE(starter.starts.size(), 1);
        QCOMPARE(starter.starts.first().program, program);
        QCOMPARE(starter.starts.first().workingFolder, target + QLatin1Char('/'));

        // The installed copy, started from there, runs the catalogue.
        QCOMPARE(decide(program, starter).mode, Mode::Run);
    }

    // A program already in the chosen folder is not overwritten: the old content stays, kept is
    // set, and the old copy is the one started. The target is written in a roundabout way, so
    // "downloads/../catalogue//" must be recorded as "catalogue/".
    void installKeepsAnExistingProgram() {
        Folders folders;
        kavrin::SettingsStore store;
        RecordingStarter starter;
        const Installation::Outcome outcome =
            Installation(folders.download, store, starter)
                .install(folders.downloads + QLatin1String("/../catalogue//"), {});
        QVERIFY(outcome.ok);
        QVERIFY(outcome.kept);
        QCOMPARE(readAll(folders.installedProgram), kOldProgram);
        QCOMPARE(Folders::recordedFolder(), std::optional<QString>(folders.catalogue + QLatin1Char('/')));
        QCOMPARE(starter.starts.size(), 1);
        QCOMPARE(starter.starts.first().program, folders.installedProgram);
    }

    void installWithoutLauncherAndStart() {
        Folders folders;
        kavrin::SettingsStore store;
        RecordingStarter starter;
        Installation::Options options;
        options.shortcut = false;
        options.start = false;
        const QString target = folders.work.filePath(QStringLiteral("quiet"));
        const Installation::Outcome outcome =
            Installation(folders.download, store, starter).install(target, options);
        QVERIFY(outcome.ok);
        QCOMPARE(readAll(QDir(target).filePath(QStringLiteral("kavrin.exe"))), kNewProgram);
        QVERIFY(QDir(kavrin::platform::desktopFolder()).isEmpty());
        QVERIFY(starter.starts.isEmpty());
        // Not starting the program is no failure: ok stays true and started tells the difference.
        QVERIFY(!outcome.started);
    }

    // Only a regular file of the installing user is kept and started: anything else under the
    // program's name is refused with its name and what to do, before anything is written.
    void installRefusesAPlantedProgram_data() { addPlantedEntryRows(); }
    void installRefusesAPlantedProgram() {
        QFETCH(QString, planted);
        if (!PlantedEntry::canPlant(planted))
            QSKIP("only root can give a file to another user");
        Folders folders;
        const QString target = folders.work.filePath(QStringLiteral("shared"));
        const QString program = QDir(target).filePath(QStringLiteral("kavrin.exe"));
        const PlantedEntry entry(planted, program, folders.work.filePath(QStringLiteral("elsewhere")));
        // An earlier installation is recorded, so that the check below can tell a record left
        // alone from one that was overwritten or cleared.
        Folders::recordFolder(folders.catalogue + QLatin1Char('/'));
        kavrin::SettingsStore store;
        RecordingStarter starter;
        QList<int> progress;
        const Installation::Outcome outcome =
            Installation(folders.download, store, starter).install(target, {}, [&](int value) {
                progress.append(value);
            });
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.error.contains(program + QLatin1String(" is ")), qPrintable(outcome.error));
        QVERIFY2(outcome.error.contains(QStringLiteral("Delete or rename it")), qPrintable(outcome.error));
        QVERIFY(!outcome.kept && !outcome.started && outcome.shortcut.isEmpty());
        // Not even the first value is reported, so the refusal comes before the step that reports
        // 1.
        QVERIFY(progress.isEmpty());
        QVERIFY(starter.starts.isEmpty());
        QCOMPARE(Folders::recordedFolder(), std::optional<QString>(folders.catalogue + QLatin1Char('/')));
        QVERIFY(QDir(kavrin::platform::desktopFolder()).isEmpty());
        // With the System filter Qt also lists special files and links that point nowhere, so the
        // planted entry is seen whatever its kind, and so is anything added beside it.
        QCOMPARE(
            QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList(QStringLiteral("kavrin.exe")));
        entry.verifyUntouched();
    }

    // A link planted on the desktop under the launcher's name is replaced by the launcher; the
    // file it points to stays as it was, and a dangling one creates nothing where it points.
    void launcherReplacesALinkOnTheDesktop_data() {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a file elsewhere") << false;
        QTest::newRow("dangling link") << true;
    }
    void launcherReplacesALinkOnTheDesktop() {
        QFETCH(bool, dangling);
        Folders folders;
        const QString outside = folders.work.filePath(QStringLiteral("outside.desktop"));
        if (!dangling)
            writeFile(outside, "not yours");
        const QString launcher =
            QDir(kavrin::platform::desktopFolder()).filePath(QStringLiteral("kavrin.desktop"));
        // The first argument is the file pointed to and the second is the link itself. In the
        // dangling row nothing has been written at the first path.
        QVERIFY(QFile::link(outside, launcher));
        kavrin::SettingsStore store;
        RecordingStarter starter;
        const Installation::Outcome outcome =
            Installation(folders.download, store, starter)
                .install(folders.work.filePath(QStringLiteral("target")), {});
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(outcome.shortcut, launcher);
        // Checks the entry itself: a launcher written through the link would leave the link in
        // place and change or create the file outside.
        QVERIFY(kavrin::platform::isRegularFile(launcher));
        QVERIFY(readAll(launcher).startsWith("[Desktop Entry]\n"));
        QVERIFY(QFileInfo(launcher).isExecutable());
        if (dangling)
            QVERIFY(!QFileInfo::exists(outside));
        else
            QCOMPARE(readAll(outside), QByteArray("not yours"));
    }

    // A copy that fails stops the installation with its reason, leaves no program behind and keeps
    // the folder recorded before.
    void failedCopyStopsAndLeavesNothing_data() {
        QTest::addColumn<bool>("missingProgram");
        QTest::newRow("unreadable program file") << true;
        QTest::newRow("folder cannot be created") << false;
    }
    void failedCopyStopsAndLeavesNothing() {
        QFETCH(bool, missingProgram);
        Folders folders;
        // The first row has a usable folder but no program to copy; the second has a program, but
        // its target lies below the catalogue's entry "kavrin", where no folder can be made.
        const QString target = missingProgram
                                   ? folders.work.filePath(QStringLiteral("target"))
                                   : folders.file(QStringLiteral("kavrin")) + QStringLiteral("/sub");
        Folders::recordFolder(folders.catalogue + QLatin1Char('/'));
        kavrin::SettingsStore store;
        RecordingStarter starter;
        QList<int> progress;
        const QString program =
            missingProgram ? folders.work.filePath(QStringLiteral("missing.exe")) : folders.download;
        const Installation::Outcome outcome =
            Installation(program, store, starter).install(target, {}, [&](int value) {
                progress.append(value);
            });
        QVERIFY(!outcome.ok);
        QVERIFY(!outcome.error.isEmpty());
        // Both failures happen between the values 1 and 2, so the reader of the progress sees the
        // installation begin and then stop.
        QCOMPARE(progress, QList<int>({1}));
        QVERIFY(starter.starts.isEmpty());
        QVERIFY(QDir(kavrin::platform::desktopFolder()).isEmpty());
        // The installation made before stays the recorded one.
        QCOMPARE(Folders::recordedFolder(), std::optional<QString>(folders.catalogue + QLatin1Char('/')));
        // The folder may have been created before the copy failed, but it must hold no file, not
        // even a hidden, half-written one.
        if (missingProgram)
            QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

// Runs with a QCoreApplication, so these tests need no display; the widgets are tested in
// tst_installdialog.cpp.
QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
