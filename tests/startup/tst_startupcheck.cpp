#include "fakes.h"
#include "kavrin/startup/exemod.h"
#include "kavrin/startup/quitrequest.h"
#include "kavrin/startup/startupcheck.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin::testsupport;

using kavrin::ExeMod;
using kavrin::StartupCheck;

namespace {

// A program file system whose read-only medium and relocation flag a test chooses.
class FakeFiles : public kavrin::ProgramFileSystem {
public:
    bool readOnly = false;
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
    bool deleteWithRetry(const QString& path) override {
        if (stuck.contains(QFileInfo(path).fileName()))
            return false;
        deleted.append(QFileInfo(path).fileName());
        QFile::remove(path);
        return true;
    }
};

struct Fixture {
    QTemporaryDir dir;
    QTemporaryDir home;
    FakeFiles files;
    RecordingStarter starter;
    kavrin::QuitRequest quit;
    QStringList reports;
    std::unique_ptr<ExeMod> exe;

    explicit Fixture(const QString& programName = QStringLiteral("kavrin.exe")) {
        files.root = home.path() + QLatin1Char('/');
        exe = std::make_unique<ExeMod>(writeFile(dir.filePath(programName), "image"), starter, quit);
    }
    void run(const QStringList& arguments) {
        StartupCheck check(*exe, files, starter, quit, [this](const QString& text) { reports.append(text); });
        check.run(arguments);
    }
};

} // namespace

class TestStartupCheck : public QObject {
    Q_OBJECT
private slots:
    void entersTheProgramFolder() {
        Fixture fixture;
        QDir::setCurrent(QDir::tempPath());
        fixture.run({});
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
        fixture.starter.starts.clear();
        fixture.run({});
        QCOMPARE(readAll(target), QByteArray("installed before"));
        QCOMPARE(fixture.starter.starts.size(), 1);
        QCOMPARE(fixture.starter.starts[0].program, target);
    }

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
        Fixture fixture(QStringLiteral("TEMP0A0.EXE"));
        writeFile(fixture.dir.filePath(QStringLiteral("kavrin.exe")), "old program");
        fixture.run({QStringLiteral("kavrin.exe")});
        QCOMPARE(fixture.files.deleted, QStringList{QStringLiteral("kavrin.exe")});
        QCOMPARE(readAll(fixture.dir.filePath(QStringLiteral("kavrin.exe"))), QByteArray("image"));
        QCOMPARE(fixture.starter.starts.size(), 1);
        QCOMPARE(fixture.starter.starts[0].program, fixture.dir.filePath(QStringLiteral("kavrin.exe")));
        QCOMPARE(fixture.starter.starts[0].arguments, QStringList{QStringLiteral("deltemp")});
        QVERIFY(fixture.quit.isRequested());
        QVERIFY(fixture.reports.isEmpty());
    }

    void rewriteCopyActsOnlyOnABareName_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no argument") << QStringList{};
        QTest::newRow("empty") << QStringList{QString()};
        QTest::newRow("parent folder") << QStringList{QStringLiteral("../kavrin.exe")};
        QTest::newRow("absolute") << QStringList{QStringLiteral("/tmp/kavrin.exe")};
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
        QVERIFY(fixture.quit.isRequested());
    }

    void rewriteCopyGivesUpOnAFileThatStaysInUse() {
        Fixture fixture(QStringLiteral("temp0a0.exe"));
        writeFile(fixture.dir.filePath(QStringLiteral("kavrin.exe")), "old program");
        fixture.files.stuck = {QStringLiteral("kavrin.exe")};
        fixture.run({QStringLiteral("kavrin.exe")});
        QCOMPARE(readAll(fixture.dir.filePath(QStringLiteral("kavrin.exe"))), QByteArray("old program"));
        QVERIFY(fixture.starter.starts.isEmpty());
        QCOMPARE(fixture.reports.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStartupCheck)
#include "tst_startupcheck.moc"
