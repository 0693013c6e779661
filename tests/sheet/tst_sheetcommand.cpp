// kavrin-catalog sheet end to end on the small demo catalogue: the lines of a part of each kind
// (disc, drum, with and without hub) equal the sheet's content, in the locale's decimal notation and the
// language asked; a code without a row and an unreadable table give status 1 with one line; bad usage gives
// status 2.
#include "kavrin/data/numberformat.h"
#include "kavrin/data/table.h"
#include "kavrin/search/productsheet.h"
#include "sheetfixtures.h"
#include "tests/support/democatalogue_fixture.h"
#include "tests/support/toolrun.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin;
using namespace sheetfixtures;

namespace {

using testsupport::ToolRun;

// Runs the catalogue tool's sheet subcommand and checks exit code, output lines and error text.
// initTestCase fills a temporary folder with the small demo catalogue and collects its product
// codes. The success test looks those codes up in-process and compares the tool's lines with the
// description of that result; the failure test compares the status and the single error line. Tool
// runs go through this function, which puts "sheet" before the arguments and sets the tool's
// locale, "C" unless a test asks for another.
ToolRun runSheet(const QStringList& arguments, const QString& locale = QStringLiteral("C")) {
    return testsupport::runCatalogTool(QStringList{QStringLiteral("sheet")} + arguments,
                                       testsupport::environmentWithLocale(locale));
}

} // namespace

class TestSheetCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPartPrintsItsSheet_data();
    void everyPartPrintsItsSheet();
    void failures_data();
    void failures();
    void help();

private:
    // Valid as a catalogue only after initTestCase has created the folder and written the tables
    // into it.
    QString catalogue() const { return m_dir.filePath(QStringLiteral("catalogue")); }
    QTemporaryDir m_dir;
    QStringList m_codes; // every product code of the technical table
};

void TestSheetCommand::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("catalogue")));
    testsupport::writeDemoTableFiles(toPath(catalogue()), demo::Scale::Small);
    // The codes are read back from the written files, so the tests use the codes the tool itself
    // will find.
    data::Table table;
    table.loadFromFile(toPath(catalogue()) / std::string(data::tables::technical.fileName));
    for (table.first(); !table.eof(); table.next())
        m_codes << QString::fromStdString(table.text("CodKavrin"));
    // Guards the premise of the loops below: with hardly any codes they would pass after checking
    // almost nothing.
    QVERIFY(m_codes.size() >= 10);
}

void TestSheetCommand::everyPartPrintsItsSheet_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("language");
    // No option is passed here, so the expected language in the last column pins the tool's
    // default to 2.
    QTest::newRow("default language, full stops") << QStringList{} << QStringLiteral("C") << 2;
    QTest::newRow("English, decimal comma") << QStringList{QStringLiteral("--language"), QStringLiteral("3")}
                                            << QStringLiteral("pt_BR.UTF-8") << 3;
    QTest::newRow("German, option with =")
        << QStringList{QStringLiteral("--language=4")} << QStringLiteral("C") << 4;
}

void TestSheetCommand::everyPartPrintsItsSheet() {
    QFETCH(QStringList, options);
    QFETCH(QString, locale);
    QFETCH(int, language);
    // Sets the notation for the expected texts built in this process; the tool takes its own from
    // the locale. It has to come before the lookup and the description, or the pt_BR row would
    // compare "." with ",".
    data::setDecimalSeparator(locale == QLatin1String("C") ? '.' : ',');
    // One part of each kind: disc or drum, with or without hub.
    QSet<QString> kinds;
    for (const QString& code : std::as_const(m_codes)) {
        const search::SheetLookupResult found =
            search::LookUpProductSheet(toPath(catalogue()), code, language);
        QVERIFY(found.sheet);
        // The fifth row's value is taken as the sign of a hub when it holds " - ". The key joins
        // layout number and hub, so a layout numbered 1 would give "1h" or "1-".
        const bool hub = found.sheet->rows[4].value.contains(QLatin1String(" - "));
        const QString kind = QString::number(int(found.sheet->layout)) + (hub ? u'h' : u'-');
        if (kinds.contains(kind))
            continue;
        kinds.insert(kind);
        // Reached once per kind: codes of a kind already seen are only looked up, which keeps the
        // number of tool runs small.
        const ToolRun run = runSheet(QStringList{catalogue(), code} + options, locale);
        QVERIFY2(run.exitCode == 0, qPrintable(code + QLatin1Char(' ') + run.errText()));
        QCOMPARE(run.outLines(), describe(*found.sheet));
        QVERIFY(run.err.isEmpty());
    }
    // The small demo has discs with and without hub and drums.
    QVERIFY(kinds.size() >= 3);
}

void TestSheetCommand::failures_data() {
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the catalogue folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const auto args = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* a : list)
            out << QString::fromUtf8(a);
        return out;
    };
    QTest::newRow("no row") << args({"@", "900999"}) << 1
                            << QStringLiteral("no row for the product code 900999 in the technical table");
    // Larger than a 32-bit integer can hold (2147483647). The code must come back unchanged in the
    // message, not wrapped to another number, and it counts as a missing row, not as bad usage.
    QTest::newRow("too large for a code")
        << args({"@", "99999999999"}) << 1 << QStringLiteral("no row for the product code 99999999999");
    QTest::newRow("no technical table")
        << args({"/nonexistent-folder", "900001"}) << 1 << QStringLiteral("1f28492e09e367c0572e75f8456ce65f");
    QTest::newRow("nothing") << QStringList{} << 2
                             << QStringLiteral("the catalogue folder and the code are missing");
    QTest::newRow("no code") << args({"@"}) << 2 << QStringLiteral("the code is missing");
    QTest::newRow("two codes") << args({"@", "900001", "900002"}) << 2 << QStringLiteral("one code only");
    QTest::newRow("display code") << args({"@", "BD0001"}) << 2 << QStringLiteral("digits only");
    QTest::newRow("filter text") << args({"@", "1 OR 1=1"}) << 2 << QStringLiteral("digits only");
    QTest::newRow("unknown option") << args({"@", "900001", "--lang", "3"}) << 2
                                    << QStringLiteral("unknown option '--lang'");
    QTest::newRow("bad language") << args({"@", "900001", "--language", "13"}) << 2
                                  << QStringLiteral("the language number must be one of 1 to 12");
    // Both spellings of the option count as the same one, so mixing them is still a repetition.
    QTest::newRow("language twice") << args({"@", "900001", "--language", "3", "--language=2"}) << 2
                                    << QStringLiteral("--language is given twice");
    QTest::newRow("png without a file")
        << args({"@", "900001", "--png"}) << 2 << QStringLiteral("--png needs a value");
    QTest::newRow("empty folder name") << args({"", "900001"}) << 2 << QStringLiteral("folder name is empty");
}

void TestSheetCommand::failures() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // The pattern is anchored, so only an argument that is exactly "@" becomes the folder.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^@$")), catalogue());
    const ToolRun run = runSheet(arguments);
    const QString err = run.errText();
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.outLines().isEmpty());
    // One newline, and that at the end, means exactly one line. The message may stand anywhere
    // after the prefix.
    QVERIFY2(err.startsWith(QLatin1String("kavrin-catalog: ")) && err.contains(message) &&
                 err.count(QLatin1Char('\n')) == 1 && err.endsWith(QLatin1Char('\n')),
             qPrintable(err));
}

void TestSheetCommand::help() {
    const ToolRun run = runSheet({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(
        run.outLines().first().startsWith(QLatin1String("usage: kavrin-catalog sheet CATALOGUE_DIR CODE")));
}

// Runs without a GUI application object, so this test needs no display.
QTEST_GUILESS_MAIN(TestSheetCommand)
#include "tst_sheetcommand.moc"
