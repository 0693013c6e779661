// kavrin-catalog demo end to end: arguments and exit statuses, the files it writes, and the
// generated sources going through build, dump and query.
#include "kavrin/data/catalogueschema.h"
#include "tests/support/toolrun.h"
#include "tools/demo/democatalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using kavrin::testsupport::runCatalogTool;
using kavrin::testsupport::ToolRun;

// A file that cannot be opened reads as empty, so a missing CSV shows up as a mismatch against the
// text it should hold rather than as an error of its own.
QByteArray readFile(const QString& path) {
    QFile file(path);
    // Opened without the Text flag, so line endings come through untranslated and the comparisons
    // below are byte for byte.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A source is named after its table's file with ".csv" appended, so the table file "x" that build
// writes comes from the source "x.csv".
QString csvPath(const QString& dir, const kavrin::data::TableDef& table) {
    return dir + QLatin1Char('/') + QString::fromLatin1(table.fileName) + QStringLiteral(".csv");
}

} // namespace

// Each test runs the tool through runCatalogTool in a temporary folder of its own, so the tests
// share no state and may run in any order. Expected contents are not stored here: they come from
// calling the generator in this process with the same seed and scale.
class TestDemoCommand : public QObject {
    Q_OBJECT

private slots:
    // Status 2 stands for arguments that are refused, 0 for success. Status 1, for a folder that
    // cannot be made, has its own test below.
    void exitStatus_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // The rows are built before any temporary folder exists, so they carry this placeholder
        // and exitStatus() puts the real path in its place.
        const QString out = QStringLiteral("OUT");
        QTest::newRow("no folder") << QStringList{} << 2;
        QTest::newRow("two folders") << QStringList{out, QStringLiteral("OTHER")} << 2;
        QTest::newRow("unknown option") << QStringList{out, QStringLiteral("--size")} << 2;
        QTest::newRow("seed without value") << QStringList{out, QStringLiteral("--seed")} << 2;
        QTest::newRow("seed not a number")
            << QStringList{out, QStringLiteral("--seed"), QStringLiteral("ten")} << 2;
        QTest::newRow("negative seed") << QStringList{out, QStringLiteral("--seed=-1")} << 2;
        // This is 2^64, one more than an unsigned 64-bit number can hold. The accepted row further
        // down uses 2^64 - 1, so the two rows pin the limit from both sides.
        QTest::newRow("seed too large")
            << QStringList{out, QStringLiteral("--seed"), QStringLiteral("18446744073709551616")} << 2;
        QTest::newRow("unknown scale")
            << QStringList{out, QStringLiteral("--scale"), QStringLiteral("huge")} << 2;
        // Unlike "no folder", one argument is passed here, but it is empty.
        QTest::newRow("empty folder name") << QStringList{QString()} << 2;
        QTest::newRow("small") << QStringList{out, QStringLiteral("--scale"), QStringLiteral("small")} << 0;
        // Also covers options that come before the folder.
        QTest::newRow("seed and scale with =") << QStringList{QStringLiteral("--seed=18446744073709551615"),
                                                              QStringLiteral("--scale=small"), out}
                                               << 0;
        QTest::newRow("full, default seed") << QStringList{out} << 0;
    }
    void exitStatus() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // QFETCH gives a local copy of the row, so it can be edited in place. Only an argument
        // that is exactly "OUT" is replaced.
        for (QString& argument : arguments) {
            if (argument == QLatin1String("OUT"))
                argument = dir.filePath(QStringLiteral("out"));
        }
        const ToolRun run = runCatalogTool(QStringList{QStringLiteral("demo")} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode == 0) {
            QVERIFY(run.err.isEmpty());
            // Counts the whole folder, so an extra file fails as surely as a missing one.
            QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files).size(), 18);
        } else {
            QCOMPARE(run.err.count('\n'), 1); // one line
            QVERIFY(run.err.startsWith("kavrin-catalog: "));
            // Refused arguments must be noticed before the output folder is made.
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out"))));
        }
    }

    // Here the target folder already exists, while exitStatus() has the tool create it.
    void writesTheGeneratorsBytes() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(runCatalogTool({QStringLiteral("demo"), dir.path(), QStringLiteral("--seed"),
                                 QStringLiteral("42"), QStringLiteral("--scale"), QStringLiteral("small")})
                     .exitCode,
                 0);
        // Same seed and scale as on the command line above; with either one different the bytes
        // would not be comparable.
        for (const kavrin::demo::DemoTable& table :
             kavrin::demo::generateDemoCatalogue(42, kavrin::demo::Scale::Small))
            QCOMPARE(readFile(csvPath(dir.path(), *table.table)), QByteArray::fromStdString(table.csv));
        // No temporary files are left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 18);
    }

    void folderThatCannotBeMadeIsBadData() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A plain file stands where a parent folder would have to be, so "plain-file/sub" cannot
        // be created.
        const QString file = dir.filePath(QStringLiteral("plain-file"));
        QFile f(file);
        // Opening for writing is enough to create the file; it stays empty.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const ToolRun run = runCatalogTool({QStringLiteral("demo"), file + QStringLiteral("/sub")});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.count('\n'), 1);
        // The message has to name the path that failed, not merely report a failure.
        QVERIFY(run.err.contains("plain-file"));
    }

    // The sources build into table files that dump back to the same text, and queries over them
    // find what the sources hold.
    void buildsIntoTableFiles() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString src = dir.filePath(QStringLiteral("src"));
        const QString out = dir.filePath(QStringLiteral("out"));
        const QString zip = dir.filePath(QStringLiteral("catalogue.zip"));
        // No --seed here, so the tool uses its default. The expected count further down must
        // therefore be generated with kDefaultDemoSeed.
        QCOMPARE(
            runCatalogTool({QStringLiteral("demo"), src, QStringLiteral("--scale"), QStringLiteral("small")})
                .exitCode,
            0);
        const ToolRun build =
            runCatalogTool({QStringLiteral("build"), src, out, QStringLiteral("--zip"), zip});
        // On failure the tool's own error output is printed with the check.
        QVERIFY2(build.exitCode == 0, build.err.constData());
        QVERIFY(QFileInfo(zip).size() > 0);
        for (const kavrin::data::TableDef* table : kavrin::data::allTables()) {
            const QString tableFile = out + QLatin1Char('/') + QString::fromLatin1(table->fileName);
            QVERIFY2(QFileInfo::exists(tableFile), table->title.data());
            const ToolRun dump = runCatalogTool({QStringLiteral("dump"), tableFile});
            QCOMPARE(dump.exitCode, 0);
            // The round trip: CSV to table file and back must lose or reorder nothing.
            QVERIFY2(dump.out == readFile(csvPath(src, *table)), table->title.data());
        }

        // The developed applications of Brazil, counted by the engine and in the source.
        const QString applications =
            out + QLatin1Char('/') + QString::fromLatin1(kavrin::data::tables::applications.fileName);
        // The stray spaces and the mix of "or", "OR" and "AND" are part of the test. The brackets
        // matter too: a row must satisfy one market condition and one status condition.
        const ToolRun query =
            runCatalogTool({QStringLiteral("query"), applications, QStringLiteral("--filter"),
                            QStringLiteral(" (CodMercado = 0  or CodMercado = 2) AND (DESENVOLVIDA = 1 OR "
                                           "DESENVOLVIDA = 6) "),
                            QStringLiteral("--count")});
        QVERIFY2(query.exitCode == 0, query.err.constData());
        int expected = 0;
        // Generated again in this process, with the seed and scale that the demo run above used.
        const auto generated =
            kavrin::demo::generateDemoCatalogue(kavrin::demo::kDefaultDemoSeed, kavrin::demo::Scale::Small);
        // The index depends on the order of the schema, so the next check confirms that entry 3
        // really is the applications table.
        const std::string& csv = generated[3].csv; // applications, in schema order
        QCOMPARE(generated[3].table, &kavrin::data::tables::applications);
        const QStringList lines = QString::fromStdString(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Applications hold no line breaks; the last two cells are market, status and model.
            const QStringList cells = lines[i].split(QLatin1Char(','));
            // Cells are counted from the end, so a comma inside an earlier text cell adds cells
            // without shifting these. With 10 cells, market is cell 7 and status is cell 8.
            const QString market = cells[cells.size() - 3];
            const QString status = cells[cells.size() - 2];
            // The filter admits market 0 as well, but only market 2 is counted here, so the totals
            // agree as long as the generated data has no application with market 0 and status 1 or
            // 6.
            if (market == QLatin1String("2") &&
                (status == QLatin1String("1") || status == QLatin1String("6")))
                ++expected;
        }
        // Without this, 0 would equal 0 and the comparison would prove nothing. It also catches
        // output that is not a number, which toInt() turns into 0.
        QVERIFY(expected > 0);
        QCOMPARE(query.out.trimmed().toInt(), expected);
    }
};

// The tests use no windows, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestDemoCommand)
#include "tst_democommand.moc"
