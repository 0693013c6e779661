// Installation with real processes of the packed catalogue program: a downloaded copy asks for a
// folder, the scripted installation starts the installed copy, which unpacks its catalogue, and a
// new download replaces the installed copy, unless that copy is running.
#include "installfixture.h"
#include "packedprogram.h"
#include "tests/support/faultinjection.h"
#include "tests/support/toolrun.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace installtest;
using kavrin::testsupport::FaultInjection;
using kavrin::testsupport::runProgram;
using kavrin::testsupport::ToolRun;

namespace {

// Runs the kavrin-catalog tool and copies of the packed program as child processes, and judges
// them by exit code, output, running processes and the files and recorded folder they leave. The
// program is packed once in initTestCase; the tests then work on numbered copies of it, made as a
// new download or as an older installed catalogue. The settings store is reset before each test,
// so a test that needs a recorded folder has to record it or install first. Installed copies
// started by the tool or by a download are not children of the test, so they are found and ended
// by their program path.
const QString kTool = QStringLiteral(KAVRIN_BIN_DIR "/kavrin-catalog");

ToolRun runTool(const QStringList& arguments) {
    return runProgram(kTool, arguments);
}

QString desktopFile(const QString& name) {
    return QDir(kavrin::platform::desktopFolder()).filePath(name);
}

} // namespace

class TestInstallRun : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    // Path of the one packed program. Tests change only copies of it, because later comparisons
    // read this file as the content of the new program.
    QString m_packed;
    // Raised before each use and shared by the helpers and the tests, so numbered names never
    // repeat across tests and data rows. A repeated name would matter, since QFile::copy does not
    // overwrite an existing file.
    int m_case = 0;

    // A fresh download folder holding the packed program as kavrin2009.exe.
    QString newDownload() {
        const QString folder = m_work.filePath(QStringLiteral("downloads%1").arg(++m_case));
        QDir().mkpath(folder);
        const QString program = QDir(folder).filePath(QStringLiteral("kavrin2009.exe"));
        // QFile::copy also copies the permissions, which is why the copy can be started without
        // setting them again.
        QFile::copy(m_packed, program);
        return program;
    }

    // An installed catalogue whose program differs from the packed one (trailing bytes), with
    // the update information and the leftover "kavrin" beside it.
    QString installOlderCatalogue() {
        const QString older = m_work.filePath(QStringLiteral("older%1.exe").arg(++m_case));
        QFile::copy(m_packed, older);
        QFile file(older);
        file.open(QIODevice::Append);
        // Bytes after the end of the program leave it able to start, yet make it differ from the
        // packed one, so a byte comparison tells which of the two is installed.
        file.write("older build");
        file.close();
        const QString folder = m_work.filePath(QStringLiteral("installed%1").arg(m_case));
        // Without shortcut and start, the desktop gets no entry from this preparation and no
        // installed copy is running when the test proper begins.
        const ToolRun run = runTool({QStringLiteral("install"), older, folder,
                                     QStringLiteral("--no-shortcut"), QStringLiteral("--no-start")});
        // QVERIFY contains a plain return and cannot be used in a function that returns a value.
        // The direct call records the failure, but the helper still goes on and returns the
        // folder.
        QTest::qVerify(run.exitCode == 0, "install", qPrintable(run.errText()), __FILE__, __LINE__);
        // Written after the installation and never by a started copy, so a test can tell by this
        // content whether the catalogue has been unpacked since.
        writeFile(QDir(folder).filePath(QStringLiteral("atual2009.inf")), kOldInformation);
        writeFile(QDir(folder).filePath(QStringLiteral("kavrin")), "leftover");
        return folder;
    }

    // The dialog creates this folder when it is shown. The tests therefore read its existence as
    // "the dialog was shown" and its absence as "no dialog".
    static QString defaultFolder() { return QDir::home().filePath(QStringLiteral("kavrin")); }

private slots:
    void initTestCase() {
        m_packed = packProgram(m_work.path());
        QVERIFY(!m_packed.isEmpty());
    }

    // QtTest calls this before every test function and every data row. The language and market are
    // written after the reset, which would otherwise take them away again.
    void init() {
        Folders::resetStore();
        kavrin::SettingsStore store;
        store.writeInteger(settings::kLanguageKey, settings::kLanguageValue, 2);
        store.writeInteger(settings::kMarketKey, settings::kMarketValue, 2);
    }

    void downloadedCopyWithoutInstallationAsksForAFolder() {
        const QString download = newDownload();
        // Already lies on the desktop under the download's own name. The list at the end shows
        // that showing the dialog neither removes it nor adds a file.
        writeFile(desktopFile(QStringLiteral("kavrin2009.exe")), "downloaded to the desktop");
        QProcess process;
        process.setWorkingDirectory(QFileInfo(download).absolutePath());
        process.start(download, {});
        QVERIFY(process.waitForStarted());
        // The dialog, shown, prepares the default folder.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(defaultFolder()).isDir(), 60000);
        // The program must still be waiting for an answer. Nobody gives one, so the test ends it
        // by killing it.
        QCOMPARE(process.state(), QProcess::Running);
        process.kill();
        process.waitForFinished();
        // Showing the dialog creates the default folder but decides nothing: no folder is recorded
        // and the new folder stays empty.
        QCOMPARE(Folders::recordedFolder(), std::nullopt);
        QVERIFY(QDir(defaultFolder()).isEmpty());
        QCOMPARE(QDir(kavrin::platform::desktopFolder()).entryList(QDir::Files),
                 QStringList(QStringLiteral("kavrin2009.exe")));
    }

    void scriptedInstallStartsTheInstalledCopyWhichUnpacks() {
        const QString download = newDownload();
        const QString folder = m_work.filePath(QStringLiteral("scripted"));
        const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
        // Without "--no-start" the tool itself starts the installed copy, which goes on running
        // after the tool has ended.
        const ToolRun run = runTool({QStringLiteral("install"), download, folder});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        // Both texts go into one arg call, which fills both places of %1 with the program path and
        // does not search the inserted paths for further markers.
        QCOMPARE(run.outText(), QStringLiteral("installed: %1\nshortcut: %2\nstarted: %1\n")
                                    .arg(program, desktopFile(QStringLiteral("kavrin.desktop"))));
        // The folder was given without a separator and is recorded with exactly one.
        QCOMPARE(Folders::recordedFolder(), std::optional<QString>(folder + QLatin1Char('/')));
        QCOMPARE(readAll(program), readAll(m_packed));

        // The installed copy runs the catalogue (mode 0: no dialog) and unpacks it on its first start.
        QVERIFY(catalogueReady(folder + QLatin1Char('/')));
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("atual2009.inf"))), kPackedInformation);
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("72e480558308e4b1c3db175b79c5cc80"))));
        QVERIFY(QFile::exists(desktopFile(QStringLiteral("kavrin.desktop"))));
        // Only the shortcut is there: unlike the hand-over from a download, the scripted
        // installation puts no copy of the download on the desktop.
        QCOMPARE(QDir(kavrin::platform::desktopFolder()).entryList(QDir::Files),
                 QStringList(QStringLiteral("kavrin.desktop")));
        // The default folder is missing, so neither the tool nor the started copy showed the
        // dialog.
        QVERIFY(!QFileInfo::exists(defaultFolder()));
        endProcessesOf(program);
    }

    void newDownloadReplacesTheInstalledCopy() {
        const QString folder = installOlderCatalogue();
        const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
        // Replaces the value recorded by the installation with one that has two separators. The
        // download must still find the installed copy through it.
        Folders::recordFolder(folder + QLatin1String("//"));
        const QString download = newDownload();
        writeFile(desktopFile(QStringLiteral("kavrin2009.exe")), "downloaded to the desktop");
        QProcess process;
        process.setWorkingDirectory(QFileInfo(download).absolutePath());
        process.start(download, {});
        // The download hands over and ends at once.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(readAll(program), readAll(m_packed));
        // The hand-over also clears away the leftover that installOlderCatalogue put beside the
        // program.
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("kavrin"))));
        // The started installed copy unpacks the new catalogue.
        QVERIFY(catalogueReady(folder + QLatin1Char('/')));
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("atual2009.inf"))), kPackedInformation);
        // Exactly one copy may run: none would mean the hand-over did not start it, two that it
        // was started twice.
        QCOMPARE(processesOf(program).size(), 1);
        // The download is copied, not moved, so it is still whole where it was.
        QCOMPARE(readAll(download), readAll(m_packed));
        // The hand-over keeps a copy of the download on the desktop.
        QVERIFY(QFile::exists(desktopFile(QStringLiteral("kavrin2009.exe"))));
        endProcessesOf(program);
    }

    void newDownloadWhileTheInstalledCopyRunsChangesNothing() {
        const QString folder = installOlderCatalogue();
        const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
        // With the old file gone, the information read below can only have been written by the
        // copy started here.
        QFile::remove(QDir(folder).filePath(QStringLiteral("atual2009.inf")));
        QProcess installed;
        installed.setWorkingDirectory(folder);
        installed.start(program, {});
        QVERIFY(catalogueReady(folder + QLatin1Char('/')));
        // Read only once the catalogue is ready. Taken earlier, the unpacking itself could change
        // the files and look like an effect of the download.
        const QByteArray olderProgram = readAll(program);
        const QByteArray information = readAll(QDir(folder).filePath(QStringLiteral("atual2009.inf")));
        QVERIFY(!information.isEmpty());

        const QString download = newDownload();
        QProcess process;
        process.setWorkingDirectory(QFileInfo(download).absolutePath());
        process.start(download, {});
        // The download has to end by itself after its message; it may not wait for the installed
        // copy to close.
        QVERIFY(process.waitForFinished(60000));
        const QString message = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(message.contains(
                     QStringLiteral("Kavrin: The Kavrin catalogue installed in %1/ is running. Close it")
                         .arg(folder)),
                 qPrintable(message));
        QCOMPARE(readAll(program), olderProgram);
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("atual2009.inf"))), information);
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("kavrin"))), QByteArray("leftover"));
        // The process started above is still there and is the only one, so the download neither
        // ended it nor started another.
        QCOMPARE(processesOf(program), QList<qint64>({installed.processId()}));
        QVERIFY(!QFileInfo::exists(defaultFolder()));
        installed.kill();
        installed.waitForFinished();
    }

    // A rename or a delete can reach the kernel under either of two call names, depending on the
    // library function used, so each name has its own row. A row whose call never occurs passes
    // with no kill: the run at n = 1 already ends by itself.
    void handOverKilledAtAnyRenameOrDeleteLeavesAProgram_data() {
        QTest::addColumn<QString>("syscall");
        QTest::newRow("rename") << "rename";
        QTest::newRow("renameat2") << "renameat2";
        QTest::newRow("unlink") << "unlink";
        QTest::newRow("unlinkat") << "unlinkat";
    }

    // The new download killed at every rename and delete of its hand-over in turn: the installed
    // "kavrin.exe" is always the whole older or the whole new program.
    void handOverKilledAtAnyRenameOrDeleteLeavesAProgram() {
        QFETCH(QString, syscall);
        // Fault injection is not available on every machine; the reason is shown with the skipped
        // row.
        if (const QString reason = FaultInjection::unavailableReason(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        const QString folder = installOlderCatalogue();
        const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
        // Both programs are held in memory, because the file on disk is replaced during the rounds
        // and reset writes the older one back each time.
        const QByteArray olderProgram = readAll(program);
        const QByteArray newProgram = readAll(m_packed);
        const QString download = newDownload();
        // Puts the older installation back before each round. Running copies are ended first,
        // since a running installed copy makes the download refuse and Linux does not let a
        // running program be written to. The file is removed and written anew, and a file written
        // this way is not executable, so the owner's permission is added.
        const auto reset = [&] {
            endProcessesOf(program);
            QFile::remove(program);
            writeFile(program, olderProgram);
            QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
            writeFile(QDir(folder).filePath(QStringLiteral("atual2009.inf")), kOldInformation);
            // The recorded folder is what leads the download to the installed copy; it is written
            // again in each round, whatever the killed run left.
            Folders::recordFolder(folder + QLatin1Char('/'));
        };
        const FaultInjection injection(download, {}, QFileInfo(download).absolutePath(),
                                       QProcessEnvironment::systemEnvironment());
        // Killed at the 1st, 2nd, ... call until a run makes fewer calls and ends by itself.
        int kills = 0;
        // With three calls in a full run, the rounds n = 1, 2 and 3 are killed and n = 4 ends by
        // itself, leaving kills at 3. The limit of 200 keeps a run that is killed every time from
        // looping forever.
        for (int n = 1;; ++n) {
            QVERIFY2(n <= 200, "the run never ends by itself");
            reset();
            const FaultInjection::Run run = injection.killAt(syscall, n);
            QVERIFY2(run.ended, qPrintable(QStringLiteral("%1 #%2").arg(syscall).arg(n)));
            const QByteArray installed = readAll(program);
            // A missing, empty or half-written program equals neither content and fails here; the
            // message then gives its size in bytes.
            QVERIFY2(installed == olderProgram || installed == newProgram,
                     qPrintable(QStringLiteral("after a kill at %1 #%2: %3 bytes")
                                    .arg(syscall)
                                    .arg(n)
                                    .arg(installed.size())));
            // Has to hold after a kill too. If the permission were set only after the new program
            // took its place, a kill in between would leave a program that cannot start.
            QVERIFY(QFileInfo(program).isExecutable());
            // Only the run that was not killed must have finished the replacement; after a kill
            // either program is accepted.
            if (!run.killed) {
                QCOMPARE(run.exitCode, 0);
                QCOMPARE(installed, newProgram);
                break;
            }
            ++kills;
        }
        qInfo("%s: killed at each of %d calls", qPrintable(syscall), kills);
        // Without this check the row could pass without a single kill and prove nothing. The other
        // call names may have none.
        if (syscall == QLatin1String("rename"))
            QVERIFY(kills >= 1); // the new program's rename over the installed one
        // The last round ran to its end and may have left the new installed copy running.
        endProcessesOf(program);
    }

    void toolRefusesBadArguments_data() {
        QTest::addColumn<QStringList>(
            "arguments"); // "@" stands for the packed program, "~" for a fresh folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        // The exit codes differ by cause: 2 for a command line that is itself wrong, 1 for a
        // well-formed one that cannot be carried out.
        QTest::newRow("no folder") << QStringList{QStringLiteral("@")} << 2
                                   << "install needs the program file and the folder";
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("@"), QStringLiteral("~"), QStringLiteral("--quiet")} << 2
            << "unknown option '--quiet'";
        QTest::newRow("missing program")
            << QStringList{QStringLiteral("/nonexistent/kavrin.exe"), QStringLiteral("~")} << 1
            << "'/nonexistent/kavrin.exe' is not a file";
        QTest::newRow("empty folder") << QStringList{QStringLiteral("@"), QString()} << 1
                                      << "No folder was given to install the catalogue into.";
        // Becomes a path below the packed program. That is a file, so no folder can be made under
        // it.
        QTest::newRow("folder under a file")
            << QStringList{QStringLiteral("@"), QStringLiteral("@/sub")} << 1 << "cannot be created";
    }
    void toolRefusesBadArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        const QString fresh = m_work.filePath(QStringLiteral("fresh%1").arg(++m_case));
        // Replaces the sign inside each argument, not just whole arguments, so "@/sub" is filled
        // in as well.
        arguments.replaceInStrings(QStringLiteral("@"), m_packed);
        arguments.replaceInStrings(QStringLiteral("~"), fresh);
        const ToolRun run = runTool(QStringList{QStringLiteral("install")} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.errText().startsWith(QStringLiteral("kavrin-catalog: ")) &&
                     run.errText().contains(error),
                 qPrintable(run.errText()));
        QCOMPARE(run.outText(), QString());
        // For the rows with "~" this shows that the arguments and the program file are checked
        // before the folder is created.
        QVERIFY(!QFileInfo::exists(fresh));
        QCOMPARE(Folders::recordedFolder(), std::nullopt);
        QVERIFY(QDir(kavrin::platform::desktopFolder()).isEmpty());
    }

    // The packed program differs from the installed one by the trailing bytes, so an overwrite
    // would show in the comparison. Keeping the program is a success with exit code 0, and the
    // shortcut is still made.
    void toolKeepsAnInstalledProgram() {
        const QString folder = installOlderCatalogue();
        const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
        const QByteArray older = readAll(program);
        const ToolRun run =
            runTool({QStringLiteral("install"), m_packed, folder, QStringLiteral("--no-start")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.outText(), QStringLiteral("kept: %1\nshortcut: %2\n")
                                    .arg(program, desktopFile(QStringLiteral("kavrin.desktop"))));
        QCOMPARE(readAll(program), older);
        QVERIFY(processesOf(program).isEmpty());
    }

    // Anything but a program of the user under "kavrin.exe" is refused: exit 1 with the reason,
    // nothing printed, recorded, written or started, and the planted entry as it was.
    void toolRefusesAPlantedProgram_data() { addPlantedEntryRows(); }
    void toolRefusesAPlantedProgram() {
        QFETCH(QString, planted);
        // Asked for each row, because only some entries need root; the others are tested for every
        // user.
        if (!PlantedEntry::canPlant(planted))
            QSKIP("only root can give a file to another user");
        const QString folder = m_work.filePath(QStringLiteral("shared%1").arg(++m_case));
        const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
        const PlantedEntry entry(planted, program,
                                 m_work.filePath(QStringLiteral("elsewhere%1").arg(m_case)));
        // Run without "--no-start", so a planted program that was wrongly accepted would also be
        // started and recorded.
        const ToolRun run = runTool({QStringLiteral("install"), m_packed, folder});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errText().startsWith(QStringLiteral("kavrin-catalog: %1 is ").arg(program)) &&
                     run.errText().contains(QStringLiteral("Delete or rename it")),
                 qPrintable(run.errText()));
        QCOMPARE(run.outText(), QString());
        QCOMPARE(Folders::recordedFolder(), std::nullopt);
        QVERIFY(QDir(kavrin::platform::desktopFolder()).isEmpty());
        // Hidden entries and system entries, which include broken links on Unix, are listed too,
        // so a temporary file left by the refused installation would be seen.
        QCOMPARE(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList(QStringLiteral("kavrin.exe")));
        entry.verifyUntouched();
    }

    // A plain earlier copy of the program in the folder is kept and started.
    void toolKeepsAndStartsAPlainEarlierCopy() {
        const QString folder = m_work.filePath(QStringLiteral("earlier%1").arg(++m_case));
        const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
        QVERIFY(QDir().mkpath(folder));
        // Copied by hand instead of installed, so no folder is recorded and the tool has only the
        // file itself to go by.
        QVERIFY(QFile::copy(m_packed, program));
        const QByteArray earlier = readAll(program);
        const QString download = newDownload();
        QFile appended(download);
        QVERIFY(appended.open(QIODevice::Append));
        // Here the download gets the extra bytes and the earlier copy stays plain. The two differ,
        // so the final comparison proves that the earlier one was kept.
        appended.write("newer build");
        appended.close();
        const ToolRun run = runTool({QStringLiteral("install"), download, folder});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        QCOMPARE(run.outText(), QStringLiteral("kept: %1\nshortcut: %2\nstarted: %1\n")
                                    .arg(program, desktopFile(QStringLiteral("kavrin.desktop"))));
        QVERIFY(catalogueReady(folder + QLatin1Char('/')));
        QCOMPARE(processesOf(program).size(), 1);
        QCOMPARE(readAll(program), earlier);
        endProcessesOf(program);
    }

    // A folder value the store holds as another type cannot be read: the entry's message 678.
    void unreadableFolderValueReportsTheDialogFailure() {
        kavrin::SettingsStore().writeInteger(settings::kFolderKey, settings::kFolderValue, 5);
        const QString download = newDownload();
        QProcess process;
        process.setWorkingDirectory(QFileInfo(download).absolutePath());
        process.start(download, {});
        QVERIFY(process.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(errors.contains(QStringLiteral("Kavrin: Error 678 in catalogue execution.")),
                 qPrintable(errors));
        // The failure is reported in place of the dialog, so the default folder was not prepared.
        QVERIFY(!QFileInfo::exists(defaultFolder()));
    }

    void installedCopyInAnUnwritableFolderAsksForAFolder() {
        const QString folder = installOlderCatalogue();
        const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
        // Only after the installation, which has to write into the folder.
        makeUnwritable(folder);
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(program, {});
        QVERIFY(process.waitForStarted());
        // The program lies in its recorded folder and would normally open the catalogue. As it
        // cannot write there, it shows the dialog, seen again by the default folder.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(defaultFolder()).isDir(), 60000);
        QCOMPARE(process.state(), QProcess::Running);
        process.kill();
        process.waitForFinished();
        // Undone before the end, because QTemporaryDir cannot delete the files in a folder without
        // write permission.
        makeWritable(folder);
        // The old information is still there: the copy unpacked nothing before it asked.
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("atual2009.inf"))), kOldInformation);
    }
};

// The test process has no windows of its own; the dialogs belong to the child processes.
QTEST_GUILESS_MAIN(TestInstallRun)
#include "tst_installrun.moc"
