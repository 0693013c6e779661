// kavrin-catalog text: arguments, output and exit statuses.
#include "tests/support/toolrun.h"

#include <QTest>

namespace {

using kavrin::testsupport::ToolRun;

// Puts "text" in front of the row's arguments, so the rows list only what follows the subcommand.
ToolRun runTool(const QStringList& arguments) {
    return kavrin::testsupport::runCatalogTool(QStringList{QStringLiteral("text")} + arguments);
}

} // namespace

// Each test runs the tool through runTool once per row of its _data function. The first two expect
// status 0, and badUsage expects status 2 with a message on the error stream only.
class TestTextCommand : public QObject {
    Q_OBJECT

private slots:
    void singleText_data();
    void singleText();
    void wholeTable_data();
    void wholeTable();
    void badUsage_data();
    void badUsage();
};

// The expected output includes the newline the tool adds after the text, so an index without text
// shows as "\n" alone, still with status 0.
void TestTextCommand::singleText_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    QTest::newRow("Portuguese by default")
        << QStringList{QStringLiteral("32")} << QStringLiteral("Tambor de Freio\n");
    QTest::newRow("Latin-American Spanish")
        << QStringList{QStringLiteral("32"), QStringLiteral("--language"), QStringLiteral("1")}
        << QStringLiteral("Campana de Freno\n");
    QTest::newRow("option first, equals form")
        << QStringList{QStringLiteral("--language=5"), QStringLiteral("129")}
        << QStringLiteral(u"L\u2019anno deve essere digitato per intero\n");
    // "-1" begins with a dash like an option, yet it has to be read as the index. No table has an
    // entry there, so a blank line comes out instead of a usage error.
    QTest::newRow("negative index is an index")
        << QStringList{QStringLiteral("-1"), QStringLiteral("--language"), QStringLiteral("3")}
        << QStringLiteral("\n");
    QTest::newRow("no table for the language")
        << QStringList{QStringLiteral("1"), QStringLiteral("--language"), QStringLiteral("0")}
        << QStringLiteral("\n");
    // Language 11 shares the Ingles table with 3 and 12, the one table that has an entry at 106.
    QTest::newRow("English only at 106")
        << QStringList{QStringLiteral("106"), QStringLiteral("--language"), QStringLiteral("11")}
        << QStringLiteral("Manufacturers names or numbers are used for reference purposes only.\n");
}

void TestTextCommand::singleText() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outText(), out);
    QCOMPARE(run.errText(), QString());
}

void TestTextCommand::wholeTable_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("line");
    QTest::newRow("by number") << QStringLiteral("7") << 157 << QStringLiteral("32\tRemtrommel");
    // The lower-case name still finds Ingles. Its extra entry at 106 makes 158 lines where the
    // other tables give 157.
    QTest::newRow("by name")
        << QStringLiteral("ingles") << 158
        << QStringLiteral("106\tManufacturers names or numbers are used for reference purposes only.");
    // The text itself starts with a blank, right after the tab, so trimming the output anywhere
    // would lose this row.
    QTest::newRow("leading blank kept")
        << QStringLiteral("2") << 157 << QStringLiteral("29\t ; ;Cubo; ; ; ; ; ; ; ; ; ; ; ;");
    QTest::newRow("empty entries listed") << QStringLiteral("Argentina") << 157 << QStringLiteral("160\t");
}

void TestTextCommand::wholeTable() {
    QFETCH(QString, table);
    QFETCH(int, lines);
    QFETCH(QString, line);
    const ToolRun run = runTool({QStringLiteral("--table"), table});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.outText().endsWith(QLatin1Char('\n')));
    // The final newline is cut off before splitting; otherwise split would add an empty last row
    // and 157 entries would count as 158.
    const QStringList rows = run.outText().chopped(1).split(QLatin1Char('\n'));
    QCOMPARE(rows.size(), lines);
    QVERIFY2(rows.contains(line), qPrintable(line));
    QVERIFY(rows.first().startsWith(QLatin1String("1\t")));
}

void TestTextCommand::badUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("not a number") << QStringList{QStringLiteral("abc")};
    QTest::newRow("two indexes") << QStringList{QStringLiteral("1"), QStringLiteral("2")};
    QTest::newRow("language without value") << QStringList{QStringLiteral("1"), QStringLiteral("--language")};
    // "--language" takes numbers only, while "--table" takes a number or a name.
    QTest::newRow("language not a number")
        << QStringList{QStringLiteral("1"), QStringLiteral("--language"), QStringLiteral("pt")};
    // Number 0 has no table, which is an error here. As "--language 0" with an index it is
    // accepted and gives a blank line.
    QTest::newRow("table without table") << QStringList{QStringLiteral("--table"), QStringLiteral("0")};
    QTest::newRow("table by unknown name")
        << QStringList{QStringLiteral("--table"), QStringLiteral("Klingon")};
    QTest::newRow("table with index")
        << QStringList{QStringLiteral("3"), QStringLiteral("--table"), QStringLiteral("2")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("1"), QStringLiteral("--verbose")};
}

void TestTextCommand::badUsage() {
    QFETCH(QStringList, arguments);
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    // A rejected call must print nothing on standard output, and the message is held only to its
    // prefix, so its wording can change freely.
    QCOMPARE(run.outText(), QString());
    QVERIFY(run.errText().startsWith(QLatin1String("kavrin-catalog: ")));
}

QTEST_GUILESS_MAIN(TestTextCommand)
#include "tst_textcommand.moc"
