/*
 * Runs the startup check on program files in temporary folders and looks at what it leaves behind.
 * A Fixture writes a small program file, then run() builds a fresh check around the fixture's file
 * system, starter and quit request, and the test compares the recorded calls, the reports and the
 * files on disk. The path taken depends on the program's file name, the arguments, and the
 * read-only state and flag that the fake returns, so a test sets these before run(). Recorded
 * calls and the quit request carry over between runs of one fixture.
 */
#include "common/platform.h"
#include "kavrin/startup/exemod.h"
#include "kavrin/startup/quitrequest.h"
#include "kavrin/startup/startupcheck.h"
#include "tests/support/fakes.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace kavrin::testsupport;

using kavrin::ExeMod;
using kavrin::StartupCheck;

namespace {

// A program file system whose read-only medium and relocation flag a test chooses.
class FakeFiles : public kavrin::ProgramFileSystem {
public:
    bool readOnly = false;
    // While set, clearReadOnly() is counted but the file stays read-only, which is how a test
    // leads the check to relocation.
    bool readOnlyMedium = false;
    unsigned char flag = 0x50;
    QString root;
    QStringList deleted;
    QStringList stuck; // files that stay in use
    int clears = 0;

    bool isReadOnly(const QString&) const override { return readOnly; }
    void clearReadOnly(const QString&) override {
        ++clears;
        if (!readOnlyMedium)
            readOnly = false;
    }
    unsigned char loadedRelocationFlag() const override { return flag; }
    QString relocationRoot() const override { return root; }
    // Records the bare file name and returns true without looking whether the file exists, so a
    // test can see the request without creating the file. A name in stuck is refused first and is
    // neither recorded nor removed.
    bool deleteWithRetry(const QString& path) override {
        if (stuck.contains(QFileInfo(path).fileName()))
            return false;
        deleted.append(QFileInfo(path).fileName());
        QFile::remove(path);
        return true;
    }
    QStringList replaced;
    // Does a real rename, so tests can read the new content at the target. A target named in stuck
    // fails before that with both files left in place, so removing the staged file is up to the
    // caller.
    bool replaceWithRetry(const QString& staged, const QString& target) override {
        if (stuck.contains(QFileInfo(target).fileName()))
            return false;
        replaced.append(QFileInfo(target).fileName());
        return kavrin::platform::renameReplacing(staged, target);
    }
};

// Keeps the program folder (dir) apart from the place for relocated copies (home). exe is declared
// last and is therefore destroyed before the starter and quit request it was given.
struct Fixture {
    QTemporaryDir dir;
    QTemporaryDir home;
    FakeFiles files;
    RecordingStarter starter;
    kavrin::QuitRequest quit;
    QStringList reports;
    std::unique_ptr<ExeMod> exe;

    // The name picks the role under test: kavrin.exe is the ordinary program, temp0a0.exe the
    // rewrite copy that replaces the program named in its argument.
    explicit Fixture(const QString& programName = QStringLiteral("kavrin.exe")) {
        // The root carries its closing slash: with home at /tmp/h it is /tmp/h/, and the tests
        // expect the copy at /tmp/h/kavrin.exe/kavrin.exe.
        files.root = home.path() + QLatin1Char('/');
        exe = std::make_unique<ExeMod>(writeFile(dir.filePath(programName), "image"), starter, quit);
    }
    bool run(const QStringList& arguments) {
        StartupCheck check(*exe, files, starter, quit, [this](const QString& text) { reports.append(text); });
        return check.run(arguments);
    }
    // The files of the program folder, hidden ones too: nothing half-written may stay behind.
    QStringList folderFiles() const {
        // Sorting by name is case-sensitive with capitals first: TEMP0A0.EXE comes before
        // kavrin.exe, but temp0a0.exe after it. Expected lists must keep this order.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

} // namespace

class TestStartupCheck : public QObject {
    Q_OBJECT
private slots:
    void entersTheProgramFolder() {
        Fixture fixture;
        // Starts from another folder, so that the comparison below can hold only if run() changed
        // it.
        QDir::setCurrent(QDir::tempPath());
        fixture.run({});
        // The current path comes back with links resolved, so the temporary folder is resolved too
        // before comparing.
        QCOMPARE(QDir::currentPath(), QDir(fixture.dir.path()).canonicalPath());
        QVERIFY(!fixture.quit.isRequested());
    }

    void readOnlyFileOnWritableDiskLosesTheAttribute() {
        Fixture fixture;
        fixture.files.readOnly = true;
        fixture.run({});
        QCOMPARE(fixture.files.clears, 1);
        QVERIFY(fixture.starter.starts.isEmpty());
        QVERIFY(!fixture.quit.isRequested());
    }

    void readOnlyMediumRelocatesOnceThenStartsTheCopy() {
        Fixture fixture;
        fixture.files.readOnly = fixture.files.readOnlyMedium = true;
        fixture.run({});
        const QString target = fixture.home.filePath(QStringLiteral("kavrin.exe/kavrin.exe"));
        QCOMPARE(readAll(target), QByteArray("image"));
        QCOMPARE(fixture.starter.starts.size(), 1);
        QCOMPARE(fixture.starter.starts[0].program, target);
        QVERIFY(fixture.quit.isRequested());

        // The second time the copy exists already: it is started as it is.
        writeFile(target, "installed before");
        // Forgets the first start so that the size below counts the second run alone. The quit
        // request is still set from the first run and is not checked again.
        fixture.starter.starts.clear();
        fixture.run({});
        QCOMPARE(readAll(target), QByteArray("installed before"));
        QCOMPARE(fixture.starter.starts.size(), 1);
        QCOMPARE(fixture.starter.starts[0].program, target);
    }

    // A copy that a kill or a full disk cut short is written anew; any other file there is started.
    void relocationTellsACompleteCopyFromATruncatedOne_data() {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QByteArray>("started");
        // An empty file and "ima" are both beginnings of "image", which is what an interrupted
        // copy leaves, so "image" must be back in place before the start.
        QTest::newRow("empty copy") << QByteArray("") << QByteArray("image");
        QTest::newRow("truncated copy") << QByteArray("ima") << QByteArray("image");
        QTest::newRow("complete copy") << QByteArray("image") << QByteArray("image");
        // Differs from "image" at the first byte, so it cannot be a copy cut short and must keep
        // its content.
        QTest::newRow("another version") << QByteArray("another program") << QByteArray("another program");
    }

    void relocationTellsACompleteCopyFromATruncatedOne() {
        QFETCH(QByteArray, existing);
        QFETCH(QByteArray, started);
        Fixture fixture;
        fixture.files.readOnly = fixture.files.readOnlyMedium = true;
        const QString target = fixture.home.filePath(QStringLiteral("kavrin.exe/kavrin.exe"));
        // A fresh home is empty, and the earlier copy has to be in place before the run, so its
        // folder is made here.
        QDir().mkpath(QFileInfo(target).path());
        writeFile(target, existing);
        fixture.run({});
        QCOMPARE(readAll(target), started);
        QCOMPARE(fixture.starter.starts.size(), 1);
        QCOMPARE(fixture.starter.starts[0].program, target);
    }

    // A zero flag on a read-only file ends the check before the attribute, the relay or relocation
    // is touched. The program name and the argument are both ones that would otherwise lead to an
    // action or a report.
    void zeroFlagSkipsEverything() {
        Fixture fixture(QStringLiteral("temp0a0.exe"));
        fixture.files.readOnly = fixture.files.readOnlyMedium = true;
        fixture.files.flag = 0;
        fixture.run({QStringLiteral("deltemp")});
        QCOMPARE(fixture.files.clears, 0);
        QVERIFY(fixture.files.deleted.isEmpty());
        QVERIFY(fixture.starter.starts.isEmpty());
        QVERIFY(!fixture.quit.isRequested());
    }

    // Counterpart of the test above: the flag is zero again but the file is writable, so the relay
    // goes ahead. Zero alone must not stop it.
    void zeroFlagOnWritableFileStillRunsTheRelay() {
        Fixture fixture;
        fixture.files.flag = 0;
        fixture.run({QStringLiteral("deltemp")});
        QCOMPARE(fixture.files.deleted, QStringList{QStringLiteral("temp0a0.exe")});
    }

    void deltempIsComparedWithCase() {
        Fixture fixture;
        fixture.run({QStringLiteral("DELTEMP")});
        QVERIFY(fixture.files.deleted.isEmpty());
    }

    void deltempThatCannotDeleteReports() {
        Fixture fixture;
        fixture.files.stuck = {QStringLiteral("temp0a0.exe")};
        fixture.run({QStringLiteral("deltemp")});
        QCOMPARE(fixture.reports.size(), 1);
        QVERIFY(fixture.reports[0].contains(QStringLiteral("temp0a0.exe")));
    }

    void rewriteCopyReplacesTheProgramAndStartsItWithDeltemp() {
        // Upper case on purpose: the rewrite copy is recognised whatever the case of its name,
        // unlike the deltemp argument.
        Fixture fixture(QStringLiteral("TEMP0A0.EXE"));
        writeFile(fixture.dir.filePath(QStringLiteral("kavrin.exe")), "old program");
        QVERIFY(fixture.run({QStringLiteral("kavrin.exe")}));
        // Renamed over the old program once complete: the old one is never deleted first.
        QVERIFY(fixture.files.deleted.isEmpty());
        QCOMPARE(fixture.files.replaced, QStringList{QStringLiteral("kavrin.exe")});
        QCOMPARE(readAll(fixture.dir.filePath(QStringLiteral("kavrin.exe"))), QByteArray("image"));
        QVERIFY(QFileInfo(fixture.dir.filePath(QStringLiteral("kavrin.exe"))).isExecutable());
        QCOMPARE(fixture.starter.starts.size(), 1);
        QCOMPARE(fixture.starter.starts[0].program, fixture.dir.filePath(QStringLiteral("kavrin.exe")));
        QCOMPARE(fixture.starter.starts[0].arguments, QStringList{QStringLiteral("deltemp")});
        QVERIFY(!fixture.starter.starts[0].shell);
        QVERIFY(fixture.quit.isRequested());
        QVERIFY(fixture.reports.isEmpty());
        // Only the copy and the new program remain, so the staged file was renamed and not left
        // beside them. The copy itself stays until the new program, started with deltemp, deletes
        // it.
        QCOMPARE(fixture.folderFiles(),
                 (QStringList{QStringLiteral("TEMP0A0.EXE"), QStringLiteral("kavrin.exe")}));
    }

    void rewriteCopyWhoseWriteFailsKeepsTheOldProgram() {
        Fixture fixture(QStringLiteral("temp0a0.exe"));
        // Makes the program 65536 bytes, well beyond the 4096 allowed below, so that copying it
        // breaks off partway. This must come before the limit, which applies to the whole test
        // process.
        writeFile(fixture.exe->programFilePath(), QByteArray(64 * 1024, 'n'));
        writeFile(fixture.dir.filePath(QStringLiteral("kavrin.exe")), "old program");
        {
            // The inner block lifts the limit again before the results are checked.
            FileSizeLimit diskFull(4096);
            QVERIFY(!fixture.run({QStringLiteral("kavrin.exe")}));
        }
        QCOMPARE(readAll(fixture.dir.filePath(QStringLiteral("kavrin.exe"))), QByteArray("old program"));
        QCOMPARE(fixture.folderFiles(),
                 (QStringList{QStringLiteral("kavrin.exe"), QStringLiteral("temp0a0.exe")}));
        QVERIFY(fixture.starter.starts.isEmpty());
        QCOMPARE(fixture.reports.size(), 1);
        QVERIFY2(fixture.reports[0].contains(QStringLiteral("stays as it was")),
                 qPrintable(fixture.reports[0]));
    }

    void newProgramThatCannotStartIsReported() {
        Fixture fixture(QStringLiteral("temp0a0.exe"));
        writeFile(fixture.dir.filePath(QStringLiteral("kavrin.exe")), "old program");
        // The starter still records the call but returns false. By then the replacement is done,
        // so the new content stays and the report is what tells the user.
        fixture.starter.fail = true;
        QVERIFY(!fixture.run({QStringLiteral("kavrin.exe")}));
        QCOMPARE(readAll(fixture.dir.filePath(QStringLiteral("kavrin.exe"))), QByteArray("image"));
        QCOMPARE(fixture.reports.size(), 1);
        QVERIFY2(fixture.reports[0].contains(QStringLiteral("temp0a0.exe")), qPrintable(fixture.reports[0]));
    }

    // Opening a FIFO blocks until a writer comes: the relay must refuse it, never hang on it.
    void nonRegularRewriteCopyIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("link to a FIFO") << QStringLiteral("link");
        QTest::newRow("folder") << QStringLiteral("folder");
    }

    void nonRegularRewriteCopyIsRefused() {
        QFETCH(QString, kind);
        Fixture fixture;
        const QString copy = fixture.dir.filePath(QStringLiteral("temp0a0.exe"));
        const QString fifo = fixture.home.filePath(QStringLiteral("fifo"));
        // Made in home for all three kinds: the first moves it into the program folder, the second
        // links to it there, and the folder case leaves it unused.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (kind == QLatin1String("fifo"))
            QVERIFY(QFile::rename(fifo, copy));
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(fifo, copy));
        else
            QVERIFY(QDir().mkdir(copy));
        // The real file system is needed here, because the fake accepts a deletion without looking
        // at what kind of file it is.
        kavrin::PlatformProgramFileSystem platformFiles;
        StartupCheck check(*fixture.exe, platformFiles, fixture.starter, fixture.quit,
                           [&](const QString& text) { fixture.reports.append(text); });
        QVERIFY(!check.run({QStringLiteral("deltemp")}));
        QCOMPARE(fixture.reports.size(), 1);
        QVERIFY2(fixture.reports[0].contains(QStringLiteral("not a regular file")),
                 qPrintable(fixture.reports[0]));
        // exists() follows a link to its target, so the second test also accepts the link itself.
        // Refusing must leave the entry in place.
        QVERIFY(QFileInfo(copy).exists() || QFileInfo(copy).isSymLink());
    }

    void rewriteCopyActsOnlyOnABareName_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no argument") << QStringList{};
        QTest::newRow("empty") << QStringList{QString()};
        QTest::newRow("parent folder") << QStringList{QStringLiteral("../kavrin.exe")};
        QTest::newRow("absolute") << QStringList{QStringLiteral("/tmp/kavrin.exe")};
        // On Linux a backslash and a colon are ordinary characters in a file name, so this row and
        // the next need a check beyond looking for a slash.
        QTest::newRow("backslash") << QStringList{QStringLiteral("..\\kavrin.exe")};
        QTest::newRow("drive") << QStringList{QStringLiteral("C:kavrin.exe")};
        QTest::newRow("dot dot") << QStringList{QStringLiteral("..")};
    }

    void rewriteCopyActsOnlyOnABareName() {
        QFETCH(QStringList, arguments);
        Fixture fixture(QStringLiteral("temp0a0.exe"));
        fixture.run(arguments);
        QVERIFY(fixture.files.deleted.isEmpty());
        QVERIFY(fixture.starter.starts.isEmpty());
        QCOMPARE(fixture.reports.size(), 1);
        // Even with an argument it refuses, the rewrite copy must quit and not carry on as the
        // ordinary program.
        QVERIFY(fixture.quit.isRequested());
    }

    void rewriteCopyGivesUpOnAFileThatStaysInUse() {
        Fixture fixture(QStringLiteral("temp0a0.exe"));
        writeFile(fixture.dir.filePath(QStringLiteral("kavrin.exe")), "old program");
        fixture.files.stuck = {QStringLiteral("kavrin.exe")};
        QVERIFY(!fixture.run({QStringLiteral("kavrin.exe")}));
        QCOMPARE(readAll(fixture.dir.filePath(QStringLiteral("kavrin.exe"))), QByteArray("old program"));
        // The copy was already staged when the replacement was refused, so this also checks that
        // the staged file is removed.
        QCOMPARE(fixture.folderFiles(),
                 (QStringList{QStringLiteral("kavrin.exe"), QStringLiteral("temp0a0.exe")}));
        QVERIFY(fixture.starter.starts.isEmpty());
        QCOMPARE(fixture.reports.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStartupCheck)
#include "tst_startupcheck.moc"
