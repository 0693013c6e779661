// CSV sources of table files: quoting, blanks against empty texts, line ends, the header check
// against the schema and the errors of bad cells.
#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/error.h"

#include <QTest>

using namespace kavrin::data;

namespace {

// Converts from UTF-8, so that a failed comparison prints readable text.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Each data row is a small CSV text read under the source name "src". Good input is compared with
// what writeCsvTable makes of it, bad input with the message of the Error that readCsvTable
// throws. Only the last tests pass a table definition as well, which adds the check of the header
// against it.
class TestCsv : public QObject {
    Q_OBJECT

private slots:
    // Text in, the canonical text the writer gives back.
    void reads_data() {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("canonical") << QStringLiteral("A:int32,B:text(5)\n1,x\n")
                                   << QStringLiteral("A:int32,B:text(5)\n1,x\n");
        // The last line has no line end; the writer adds one and turns the CRLF ends into plain
        // line feeds.
        QTest::newRow("CRLF") << QStringLiteral("A:int32,B:text(5)\r\n1,x\r\n2,y")
                              << QStringLiteral("A:int32,B:text(5)\n1,x\n2,y\n");
        // The mark becomes three bytes in UTF-8 and must not end up as part of the first column's
        // name.
        QTest::newRow("byte order mark")
            << QString(QChar(0xFEFF)) + QStringLiteral("A:int32\n1\n") << QStringLiteral("A:int32\n1\n");
        // A lone comma is a row of two blanks, while "" is a text of length zero. The two have to
        // stay distinct through reading and writing.
        QTest::newRow("blank and empty text") << QStringLiteral("A:int32,B:text(5)\n,\n1,\"\"\n")
                                              << QStringLiteral("A:int32,B:text(5)\n,\n1,\"\"\n");
        // Line ends are unified only between rows: the CRLF inside the quotes belongs to the value
        // and is kept.
        QTest::newRow("quotes, commas, line breaks") << QStringLiteral("M:memo\n\"a \"\"b\"\", c\r\nd\"\n")
                                                     << QStringLiteral("M:memo\n\"a \"\"b\"\", c\r\nd\"\n");
        QTest::newRow("quoted number")
            << QStringLiteral("A:int32\n\"12\"\n") << QStringLiteral("A:int32\n12\n");
        // Written with as few digits as the value needs, without exponent or plus sign; minus zero
        // loses its sign.
        QTest::newRow("floats shortest") << QStringLiteral("F:float\n18.50\n1e2\n+0.1\n-0.0\n")
                                         << QStringLiteral("F:float\n18.5\n100\n0.1\n0\n");
        QTest::newRow("blank lines skipped") << QStringLiteral("A:int32,B:int32\n1,2\n\n3,4\n\n")
                                             << QStringLiteral("A:int32,B:int32\n1,2\n3,4\n");
        QTest::newRow("required flag")
            << QStringLiteral("QtdeMinima:int32!\n5\n") << QStringLiteral("QtdeMinima:int32!\n5\n");
        // Three letters take six bytes in UTF-8, so a width counted in bytes would refuse this
        // text.
        QTest::newRow("width in characters")
            << QStringLiteral("T:text(3)\nçãé\n") << QStringLiteral("T:text(3)\nçãé\n");
    }

    void reads() {
        QFETCH(QString, csv);
        QFETCH(QString, canonical);
        QCOMPARE(q(writeCsvTable(readCsvTable(csv.toStdString(), "src"))), canonical);
    }

    // The expected texts are parts of the message, and those that begin with "src:" also pin down
    // the line and column.
    void errors_data() {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("message");
        QTest::newRow("no header") << QString() << QStringLiteral("src: no header row");
        QTest::newRow("header without type")
            << QStringLiteral("A\n1\n")
            << QStringLiteral("src: line 1, column 1: header cell 'A' is not Name:type");
        QTest::newRow("unknown type")
            << QStringLiteral("A:int64\n1\n") << QStringLiteral("header cell 'A:int64'");
        QTest::newRow("text without width")
            << QStringLiteral("A:text\n1\n") << QStringLiteral("header cell 'A:text'");
        QTest::newRow("name not usable in filters")
            << QStringLiteral("Cod Kavrin:int32\n1\n") << QStringLiteral("has the name 'Cod Kavrin'");
        // Names are compared without regard to capitals, so A and a clash; the header alone is
        // enough to fail.
        QTest::newRow("same name twice")
            << QStringLiteral("A:int32,a:int32\n") << QStringLiteral("appears twice");
        // The column given is that of the first missing cell.
        QTest::newRow("too few cells")
            << QStringLiteral("A:int32,B:int32\n1,2\n3\n")
            << QStringLiteral("src: line 3, column 2: the row has 1 cells, the header 2");
        QTest::newRow("not an integer")
            << QStringLiteral("A:int32\n1.5\n")
            << QStringLiteral("src: line 2, column 1: field 'A': '1.5' is not an integer");
        QTest::newRow("int16 range") << QStringLiteral("A:int16\n40000\n")
                                     << QStringLiteral("out of the int16 range");
        // 2147483648 is one more than the largest int32, 2147483647.
        QTest::newRow("int32 range") << QStringLiteral("A:int32\n2147483648\n")
                                     << QStringLiteral("out of the int32 range");
        // The quotes keep the comma from splitting the cell, so it is the number itself that is
        // refused: sources take a full stop only.
        QTest::newRow("decimal comma")
            << QStringLiteral("F:float\n\"18,5\"\n") << QStringLiteral("is not a number");
        QTest::newRow("not finite") << QStringLiteral("F:float\ninf\n") << QStringLiteral("is not a number");
        QTest::newRow("bool") << QStringLiteral("B:bool\nyes\n")
                              << QStringLiteral("'yes' is not true or false");
        QTest::newRow("date") << QStringLiteral("D:datetime\n2009-02-30\n")
                              << QStringLiteral("is not a date");
        // A number has no empty value, so a quoted empty cell is an error here, although a text
        // column accepts it and an unquoted empty cell is a blank.
        QTest::newRow("empty quoted number")
            << QStringLiteral("A:int32\n\"\"\n") << QStringLiteral("empty quoted cell");
        QTest::newRow("text too wide")
            << QStringLiteral("T:text(2)\nabc\n") << QStringLiteral("more than the width 2");
        QTest::newRow("required blank")
            << QStringLiteral("A:int32!,B:int32\n,1\n")
            << QStringLiteral("src: line 2, column 1: field 'A' is required but blank");
        QTest::newRow("unclosed quote")
            << QStringLiteral("T:text(5)\n\"abc\n") << QStringLiteral("no closing quote");
        QTest::newRow("quote inside a cell") << QStringLiteral("T:text(5)\nab\"c\n")
                                             << QStringLiteral("a quote inside a cell that is not quoted");
        QTest::newRow("text after a quote")
            << QStringLiteral("T:text(5)\n\"ab\"c\n") << QStringLiteral("text after the closing quote");
        QTest::newRow("line numbers count line breaks in cells")
            << QStringLiteral("M:memo,A:int32\n\"x\ny\",1\nz,q\n") << QStringLiteral("src: line 4, column 2");
    }

    void errors() {
        QFETCH(QString, csv);
        QFETCH(QString, message);
        // Caught by hand because the message is examined, not just the type. QFAIL records the
        // failure and returns without throwing, so the handler below does not see it.
        try {
            readCsvTable(csv.toUtf8().toStdString(), "src");
            QFAIL("the CSV was read");
        } catch (const Error& e) {
            QVERIFY2(q(e.what()).contains(message), e.what());
        }
    }

    // The byte 0xff occurs nowhere in valid UTF-8. It is given as a raw literal because the texts
    // of errors_data pass through QString, which would not carry it.
    void invalidUtf8() { QVERIFY_THROWS_EXCEPTION(Error, readCsvTable("T:text(5)\n\xff\n", "src")); }

    void headerAgainstSchema_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("match") << QStringLiteral("CodMercado:int32,DescMercado:text(50)") << QString();
        QTest::newRow("other name")
            << QStringLiteral("CodMarket:int32,DescMercado:text(50)")
            << QStringLiteral("column 1: header column is 'CodMarket:int32' but the market table "
                              "has 'CodMercado:int32'");
        // Unlike field names in a query, the header has to match the schema in its capitals too.
        QTest::newRow("other capitals") << QStringLiteral("codMercado:int32,DescMercado:text(50)")
                                        << QStringLiteral("has 'CodMercado:int32'");
        QTest::newRow("other type") << QStringLiteral("CodMercado:int16,DescMercado:text(50)")
                                    << QStringLiteral("has 'CodMercado:int32'");
        QTest::newRow("other width") << QStringLiteral("CodMercado:int32,DescMercado:text(40)")
                                     << QStringLiteral("has 'DescMercado:text(50)'");
        QTest::newRow("required where it is not") << QStringLiteral("CodMercado:int32!,DescMercado:text(50)")
                                                  << QStringLiteral("is 'CodMercado:int32!'");
        // A missing column is reported at the place where the schema expects it, here column 2.
        QTest::newRow("missing column")
            << QStringLiteral("CodMercado:int32")
            << QStringLiteral("column 2: header column is missing but the market table has "
                              "'DescMercado:text(50)'");
        QTest::newRow("extra column")
            << QStringLiteral("CodMercado:int32,DescMercado:text(50),X:int32")
            << QStringLiteral("column 3: header column is 'X:int32' but the market table has no column");
    }

    void headerAgainstSchema() {
        QFETCH(QString, header);
        QFETCH(QString, message);
        // A header without rows is enough, as the check needs no data.
        const std::string csv = header.toStdString() + "\n";
        if (message.isEmpty()) {
            QCOMPARE(readCsvTable(csv, "src", &tables::markets).fields.size(), std::size_t(2));
            return;
        }
        try {
            readCsvTable(csv, "src", &tables::markets);
            QFAIL("the header was accepted");
        } catch (const Error& e) {
            QVERIFY2(q(e.what()).contains(message), e.what());
        }
    }

    void requiredFieldsOfTheSchema() {
        const std::vector<FieldInfo> fields = schemaFields(tables::packaging);
        QCOMPARE(fields.size(), std::size_t(5));
        // Only the minimum and maximum quantities checked here carry the flag, so the header below
        // is accepted only with '!' on its second and third columns.
        QVERIFY(!fields[0].required && fields[1].required && fields[2].required);
        QCOMPARE(readCsvTable(
                     "QtdePecaPorEmbalagem:int16,QtdeMinima:int32!,QtdeMax:int32!,PesoTotaldoPallet:float,"
                     "CodKavrin:int32\n",
                     "src", &tables::packaging)
                     .rowCount,
                 0u);
    }
};

// Supplies main() with a QCoreApplication and runs the private slots in the order they are
// declared.
QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
