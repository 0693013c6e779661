// The in-memory table: the view (filter switch, sort order), walking, locating, field reads,
// calculated fields, and the twelve tables of the data form.
#include "datafixtures.h"
#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/collation.h"
#include "kavrin/data/error.h"
#include "kavrin/data/loadtable.h"
#include "kavrin/data/numberformat.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <random>
#include <tuple>

using namespace kavrin::data;
using fixtures::column;
using fixtures::q;

namespace {

QStringList list(std::initializer_list<const char*> items) {
    QStringList result;
    for (const char* item : items)
        result << QString::fromUtf8(item);
    return result;
}

// Row 16 has an empty text and row 17 a blank field, which sort apart; rows 2 and 21 both hold "a"
// to show that equal texts keep their stored order.
constexpr std::string_view kTexts = "Id:int32,Name:text(20)\n"
                                    "1,b\n2,a\n3,A\n4,á\n5,Á\n6,ab\n7,a b\n8,a-b\n9,a1\n10,10\n11,9\n12,é\n"
                                    "13,e\n14,f\n15,Z\n16,\"\"\n17,\n18,Ça\n19,ca\n20,cz\n21,a\n";

// Blanks sit in TH of 900012 and in AnoFabrMax of 900011 and 900014. Fiat and fiat differ in
// capitals alone, and two rows share VW, which gives the sort and locate tests their ties.
constexpr std::string_view kParts =
    "CodKavrin:int32,CodMercado:int32,Montadora:text(20),TH:float,AnoFabrMax:int32\n"
    "900010,2,VW,22.5,2004\n"
    "900011,1,Fiat,18,\n"
    "900012,2,fiat,,1999\n"
    "900013,3,Ford,-1.25,2010\n"
    "900014,2,VW,0.1,\n"
    "900015,1,Audi,100,2001\n";

} // namespace

// A Table keeps its stored rows and shows a view of them: filter and sort order decide which rows
// are walked and in what order, and first(), next(), prior() and moveTo() move the current row
// through that view. Many checks compare the codes read along it. Number texts depend on the
// shared decimal separator, which init() sets back before each test row.
class TestTable : public QObject {
    Q_OBJECT

private slots:
    void init() { setDecimalSeparator('.'); }
    // init() runs before a test and not after the last one, so the separator is set back here once
    // more.
    void cleanupTestCase() { setDecimalSeparator('.'); }

    // Texts: base letters first; accents, then case break ties; blanks before punctuation before
    // digits before letters; blank fields first; equal texts keep their stored order.
    void textOrder() {
        Table table;
        fixtures::loadCsv(table, kTexts);
        table.setSortFields("name");
        // In view order: blank 17, empty 16, then "10" before "9", since digits compare as
        // characters and not as numbers. After them come a, a, A, á, Á, "a b", "a-b", "a1", "ab"
        // and b.
        QCOMPARE(column(table, "Id"), list({"17", "16", "10", "11", "2",  "21", "3",  "4",  "5",  "7", "8",
                                            "9",  "6",  "1",  "19", "18", "20", "13", "12", "14", "15"}));
        QVERIFY(collate("a", "b") < 0 && collate("b", "a") > 0 && collate("x", "x") == 0);
        QVERIFY(collate("Ávila", "avenida") > 0); // base letters decide before accents
        // The shorter text comes first, whatever the capitals, because the longer one goes on
        // after the same base letters.
        QVERIFY(collate("Mercedes", "mercedes-Benz") < 0);
        QVERIFY(collate("Straße", "Strasse") > 0 && collate("Straße", "Strasst") < 0); // ß counts as ss
    }

    void sortOrders_data() {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("stored order")
            << QString() << list({"900010", "900011", "900012", "900013", "900014", "900015"});
        // -1.25 comes before 0.1, so the sort keys of floats have to order negative values
        // correctly too.
        QTest::newRow("float, blanks first")
            << QStringLiteral("TH") << list({"900012", "900013", "900014", "900011", "900010", "900015"});
        QTest::newRow("integer, blanks first")
            << QStringLiteral("AnoFabrMax")
            << list({"900011", "900014", "900012", "900015", "900010", "900013"});
        // Within market 2, fiat comes before the two VW rows, which tie and keep their stored
        // order 900010, 900014.
        QTest::newRow("two fields, stable")
            << QStringLiteral("codMercado;Montadora")
            << list({"900015", "900011", "900012", "900010", "900014", "900013"});
        // The third field breaks the VW tie of the row above: TH 0.1 puts 900014 before 900010
        // with 22.5.
        QTest::newRow("names in any case, blanks around")
            << QStringLiteral(" CODMERCADO ; montadora ;TH")
            << list({"900015", "900011", "900012", "900014", "900010", "900013"});
        QTest::newRow("empty entries skipped")
            << QStringLiteral(";CodMercado;;")
            << list({"900011", "900015", "900010", "900012", "900014", "900013"});
    }

    void sortOrders() {
        QFETCH(QString, sort);
        QFETCH(QStringList, codes);
        Table table;
        fixtures::loadCsv(table, kParts);
        table.setSortFields(sort.toStdString());
        QCOMPARE(column(table, "CodKavrin"), codes);
        // The text is given back as it was set, with its blanks, capitals and empty entries.
        QCOMPARE(q(table.sortFields()), sort);
    }

    // The three ways of sorting (small views, packed keys, wide keys) agree with a plain stable sort.
    void sortMatchesReference_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("spread");
        QTest::newRow("small view") << 300 << 50;
        QTest::newRow("packed keys") << 20000 << 40;
        // With this spread B, D and E need about 31 bits each, some 93 together, which no 64-bit
        // key can hold. A spread of 40 needs 6 bits for each of them.
        QTest::newRow("keys wider than 64 bits") << 20000 << 2000000000;
    }

    void sortMatchesReference() {
        QFETCH(int, rows);
        QFETCH(int, spread);
        // The fixed seed gives the same rows in each run, since the standard fixes the output of
        // mt19937.
        std::mt19937 random(7);
        std::string csv = "A:int32,B:int32,C:float,D:int32,E:int32,N:int32\n";
        std::vector<std::tuple<int, int, double, int, int, int>> reference;
        for (int n = 0; n < rows; ++n) {
            const int a = int(random() % 5);
            // The modulo is taken on unsigned values and the result shifted, so B also gets
            // negative keys: a spread of 50 gives -25 to 24.
            const int b = int(random() % std::uint32_t(spread)) - spread / 2;
            // Quarters from 0 to 24.75 are exact in binary, so the CSV text can bring back the
            // same double.
            const double c = double(int(random() % 100)) / 4;
            const int d = int(random() % std::uint32_t(spread));
            const int e = int(random() % std::uint32_t(spread)) - spread / 3;
            csv += std::to_string(a) + "," + std::to_string(b) + "," + formatFloatShortest(c) + "," +
                   std::to_string(d) + "," + std::to_string(e) + "," + std::to_string(n) + "\n";
            // N numbers the rows as they are stored; it is not a sort field and identifies the row
            // in the check below.
            reference.emplace_back(a, b, c, d, e, n);
        }
        // Compares the first five members and leaves N out, so ties keep the stored order, as the
        // table's own sort must.
        std::stable_sort(reference.begin(), reference.end(), [](const auto& x, const auto& y) {
            return std::tie(std::get<0>(x), std::get<1>(x), std::get<2>(x), std::get<3>(x), std::get<4>(x)) <
                   std::tie(std::get<0>(y), std::get<1>(y), std::get<2>(y), std::get<3>(y), std::get<4>(y));
        });
        Table table;
        fixtures::loadCsv(table, csv);
        table.setSortFields("A;B;C;D;E");
        QCOMPARE(table.count(), rows);
        int i = 0;
        for (table.first(); !table.eof(); table.next(), ++i) {
            if (table.integer("N") != std::get<5>(reference[std::size_t(i)]))
                QFAIL(qPrintable(QStringLiteral("row %1 out of order").arg(i)));
        }
    }

    void sortErrors() {
        Table table;
        table.setSortFields("Nope"); // a closed table takes any text; the load checks it
        // The load checks the waiting sort text against the new fields and leaves the table closed
        // when a name is missing.
        QVERIFY_THROWS_EXCEPTION(TableError, fixtures::loadCsv(table, kParts));
        QVERIFY(!table.isOpen());
        table.setSortFields("TH");
        fixtures::loadCsv(table, kParts);
        // The list is refused as a whole: TH would be valid alone, yet the earlier order stays.
        QVERIFY_THROWS_EXCEPTION(TableError, table.setSortFields("TH;Nope"));
        QCOMPARE(q(table.sortFields()), QStringLiteral("TH")); // unchanged
    }

    void walk() {
        Table table;
        // A table that was never opened behaves like an empty one: eof() is true and count() is 0.
        QVERIFY(table.eof());
        QCOMPARE(table.count(), 0);
        fixtures::loadCsv(table, kParts);
        QCOMPARE(table.count(), 6);
        table.first();
        QVERIFY(table.bof());
        QVERIFY(!table.eof());
        QCOMPARE(table.integer("CodKavrin"), 900010);
        table.next();
        QVERIFY(!table.bof());
        QCOMPARE(table.position(), 1);
        table.last();
        QVERIFY(!table.eof());
        QCOMPARE(table.integer("CodKavrin"), 900015);
        // Stepping past the end sets eof() but leaves the last row current, so the prior() below
        // goes to 900014 and not back to 900015.
        table.next();
        QVERIFY(table.eof());
        QCOMPARE(table.integer("CodKavrin"), 900015); // the last row stays current
        table.prior();
        QCOMPARE(table.integer("CodKavrin"), 900014);
        // moveTo() holds the target within the view: 99 becomes 5, the last of six rows, and -3
        // becomes 0.
        table.moveTo(99);
        QCOMPARE(table.position(), 5);
        // rowId() gives the stored row; it equals the position here because no filter or sort is
        // set.
        QCOMPARE(table.rowId(), 5u);
        table.moveTo(-3);
        QCOMPARE(table.position(), 0);
        table.prior();
        QVERIFY(table.bof());

        // An empty view: eof at once, blank reads.
        table.setFilter("CodKavrin = -1");
        table.setFiltered(true);
        table.first();
        QVERIFY(table.eof() && table.bof());
        QCOMPARE(table.count(), 0);
        // -1 marks that no row is current. Field reads then give blanks, but rowId() has no row to
        // name and throws.
        QCOMPARE(table.position(), -1);
        QVERIFY(table.field("Montadora").isNull());
        QCOMPARE(q(table.text("Montadora")), QString());
        QVERIFY_THROWS_EXCEPTION(TableError, table.rowId());
    }

    void filterSwitch() {
        Table table;
        fixtures::loadCsv(table, kParts);
        table.setFilter("CodMercado = 2");
        QCOMPARE(table.count(), 6); // the text alone does nothing
        table.setFiltered(true);
        QCOMPARE(column(table, "CodKavrin"), list({"900010", "900012", "900014"}));
        // Switching off brings back the six rows and keeps the text for the next switch.
        table.setFiltered(false);
        QCOMPARE(table.count(), 6);
        QCOMPARE(q(table.filter()), QStringLiteral("CodMercado = 2"));

        // A bad text while the filter is on: the error, and the table as it was.
        table.setFiltered(true);
        // With the filter on, a new text takes effect at once, so its errors appear here and not
        // at a later switch.
        QVERIFY_THROWS_EXCEPTION(FilterError, table.setFilter("CodMercado = "));
        QCOMPARE(q(table.filter()), QStringLiteral("CodMercado = 2"));
        QCOMPARE(table.count(), 3);
        // A bad text set while off fails when switched on, and the filter stays off.
        table.setFiltered(false);
        table.setFilter("Nope = 1");
        // Setting the text while the filter was off did not raise an error; the unknown field
        // comes to light at the switch.
        QVERIFY_THROWS_EXCEPTION(FilterError, table.setFiltered(true));
        QVERIFY(!table.filtered());
        QCOMPARE(table.count(), 6);
        // Blank texts filter nothing.
        table.setFilter("  ");
        table.setFiltered(true);
        QCOMPARE(table.count(), 6);
    }

    void filterAndSortTogether() {
        Table table;
        fixtures::loadCsv(table, kParts);
        table.setFilter("(CodMercado = 1 OR CodMercado = 2) AND TH IS NOT NULL");
        table.setFiltered(true);
        table.setSortFields("TH");
        // 900012 matches the market but has a blank TH, so IS NOT NULL removes it; the rest run
        // 0.1, 18, 22.5, 100.
        QCOMPARE(column(table, "CodKavrin"), list({"900014", "900011", "900010", "900015"}));
    }

    // A new filter makes the first row current; a new sort order keeps the current row.
    void currentRowAfterChanges() {
        Table table;
        fixtures::loadCsv(table, kParts);
        table.moveTo(3);
        QCOMPARE(table.integer("CodKavrin"), 900013);
        table.setSortFields("TH");
        QCOMPARE(table.integer("CodKavrin"), 900013);
        // By TH the blank 900012 comes first and 900013 with -1.25 second, so the same row moves
        // from position 3 to 1.
        QCOMPARE(table.position(), 1);
        table.setFilter("CodMercado = 2");
        table.setFiltered(true);
        QCOMPARE(table.position(), 0);
        // In market 2 the row with the blank TH sorts first.
        QCOMPARE(table.integer("CodKavrin"), 900012);
    }

    void locate_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<int>("found"); // CodKavrin, 0 when nothing is found
        QTest::newRow("exact") << QStringLiteral("Montadora") << QStringLiteral("fiat") << false << 900012;
        QTest::newRow("exact misses other case")
            << QStringLiteral("Montadora") << QStringLiteral("FIAT") << false << 0;
        QTest::newRow("case-insensitive, first in sort order")
            << QStringLiteral("montadora") << QStringLiteral("FIAT") << true << 900011;
        QTest::newRow("no partial match")
            << QStringLiteral("Montadora") << QStringLiteral("Fia") << true << 0;
        QTest::newRow("no trimming") << QStringLiteral("Montadora") << QStringLiteral("VW ") << false << 0;
        // 900011 and 900014 have a blank AnoFabrMax, and an empty search text still does not find
        // them.
        QTest::newRow("blank matches nothing") << QStringLiteral("AnoFabrMax") << QString() << false << 0;
        QTest::newRow("integer") << QStringLiteral("AnoFabrMax") << QStringLiteral("1999") << false << 900012;
        QTest::newRow("float") << QStringLiteral("TH") << QStringLiteral("22.5") << false << 900010;
        // Ford exists in 900013, but locate() below filters out market 3, and the search keeps to
        // the view.
        QTest::newRow("outside the filtered view")
            << QStringLiteral("Montadora") << QStringLiteral("Ford") << false << 0;
    }

    void locate() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, caseInsensitive);
        QFETCH(int, found);
        Table table;
        fixtures::loadCsv(table, kParts);
        table.setFilter("CodMercado <> 3");
        table.setFiltered(true);
        table.setSortFields("CodKavrin");
        // Five rows pass the filter, so position 4 is the last one, 900015. A match at an earlier
        // row shows that the search also covers rows before the current one, and a miss must leave
        // 900015 current.
        table.moveTo(4);
        const bool ok = table.locate(field.toStdString(), value.toStdString(),
                                     caseInsensitive ? LocateOption::CaseInsensitive : LocateOption::Exact);
        QCOMPARE(ok, found != 0);
        // Not found: the current row stays.
        QCOMPARE(table.integer("CodKavrin"), found ? found : 900015);
    }

    void locateOrderAndSeparator() {
        Table table;
        fixtures::loadCsv(table, kParts);
        table.setSortFields("CodKavrin");
        // The second order replaces the first. By TH the blank 900012 comes before the others of
        // market 2; in code order 900010 would be found.
        table.setSortFields("TH"); // in sort order, the first match wins
        QVERIFY(table.locate("CodMercado", "2"));
        QCOMPARE(table.integer("CodKavrin"), 900012);
        setDecimalSeparator(',');
        QVERIFY(table.locate("TH", "-1,25"));
        QCOMPARE(table.integer("CodKavrin"), 900013);
        // A text that is no number finds nothing in a number field, while an unknown field name
        // throws.
        QVERIFY(!table.locate("TH", "abc"));
        QVERIFY_THROWS_EXCEPTION(TableError, table.locate("Nope", "1"));
    }

    void fieldReads_data() {
        QTest::addColumn<QString>("value"); // CSV cell of a float field
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("text");
        QTest::newRow("integral") << QStringLiteral("2337") << '.' << QStringLiteral("2337");
        QTest::newRow("no trailing zeros") << QStringLiteral("18.50") << '.' << QStringLiteral("18.5");
        QTest::newRow("comma separator") << QStringLiteral("18.5") << ',' << QStringLiteral("18,5");
        // Rounded to 15 digits, the tail of 0.30000000000000004 vanishes, so the noise of binary
        // fractions does not reach the text.
        QTest::newRow("15 significant digits")
            << QStringLiteral("0.30000000000000004") << '.' << QStringLiteral("0.3");
        QTest::newRow("a third") << QStringLiteral("0.3333333333333333") << ','
                                 << QStringLiteral("0,333333333333333");
        QTest::newRow("negative") << QStringLiteral("-1.25") << ',' << QStringLiteral("-1,25");
        QTest::newRow("negative zero") << QStringLiteral("-0") << '.' << QStringLiteral("0");
        QTest::newRow("small") << QStringLiteral("0.0001") << '.' << QStringLiteral("0.0001");
        // Between 0.0001 in the row above and 0.00001 the text changes from plain decimals to an
        // exponent.
        QTest::newRow("tiny") << QStringLiteral("0.00001") << ',' << QStringLiteral("1E-5");
        QTest::newRow("large") << QStringLiteral("123456789012345") << '.'
                               << QStringLiteral("123456789012345");
        // Nineteen digits are more than the 15 kept: 1.234567890123456789 rounds to
        // 1.23456789012346, followed by the exponent 18.
        QTest::newRow("huge") << QStringLiteral("1234567890123456789") << ','
                              << QStringLiteral("1,23456789012346E18");
        QTest::newRow("no thousands separator")
            << QStringLiteral("1234567.5") << ',' << QStringLiteral("1234567,5");
    }

    void fieldReads() {
        QFETCH(QString, value);
        QFETCH(char, separator);
        QFETCH(QString, text);
        // The cell is written with a full stop even when the separator is a comma: loading CSV
        // does not follow the user's separator, text() does.
        setDecimalSeparator(separator);
        Table table;
        fixtures::loadCsv(table, "F:float\n" + value.toStdString() + "\n");
        table.first();
        QCOMPARE(q(table.text("f")), text);
    }

    void readsOfEachType() {
        Table table;
        fixtures::loadCsv(table, "I:int16,J:int32,F:float,T:text(9),B:bool,D:datetime,M:memo\n"
                                 "-7,2147483647,2.5,0042,true,2009-03-04,\"x, y\"\n"
                                 "3,,3.5,abc,false,2009-03-04 05:06:07,\n");
        table.first();
        QCOMPARE(q(table.text("i")), QStringLiteral("-7"));
        QCOMPARE(table.integer("J"), 2147483647);
        QCOMPARE(table.integer("F"), 2); // half to even
        QCOMPARE(table.number("I"), -7.0);
        QCOMPARE(table.integer("T"), 42); // a text holding an integer converts
        QCOMPARE(q(table.text("B")), QStringLiteral("True"));
        QVERIFY(table.field("B").asBool());
        // A time of midnight is left out of the text; the second row has a time and shows it.
        QCOMPARE(q(table.text("D")), QStringLiteral("2009-03-04"));
        QVERIFY((table.field("D").asDate() == DateTime{2009, 3, 4, 0, 0, 0}));
        QCOMPARE(q(table.text("M")), QStringLiteral("x, y"));
        QCOMPARE(q(table.field("m").name()), QStringLiteral("M"));
        QVERIFY(table.field("M").type() == FieldType::Memo);
        table.next();
        QCOMPARE(table.integer("F"), 4); // half to even
        QVERIFY(table.field("J").isNull());
        QCOMPARE(q(table.text("J")), QString());
        // A blank reads as 0, so isNull() is needed to tell it from a stored zero.
        QCOMPARE(table.integer("J"), 0);
        QCOMPARE(table.number("J"), 0.0);
        QVERIFY(table.field("M").isNull());
        QCOMPARE(q(table.text("D")), QStringLiteral("2009-03-04 05:06:07"));
        QCOMPARE(q(table.text("B")), QStringLiteral("False"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, table.integer("T"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, table.number("T"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, table.field("T").asDate());
        QVERIFY_THROWS_EXCEPTION(ConversionError, table.integer("D"));
        // field() throws for an unknown name, while fieldIndex() answers -1 and so can be used to
        // ask whether a field exists.
        QVERIFY_THROWS_EXCEPTION(TableError, table.field("Nope"));
        QCOMPARE(table.fieldIndex("nope"), -1);
        QCOMPARE(table.fieldIndex("t"), 3);
        table.close();
        QVERIFY(!table.isOpen());
        // After close() a field read throws, while eof() still answers true, so a walking loop
        // ends at once.
        QVERIFY_THROWS_EXCEPTION(TableError, table.field("I"));
        QVERIFY(table.eof());
    }

    // Field names in any capitals find the field (all lower case finds CodKavrin).
    void fieldNamesInAnyCase() {
        Table table;
        fixtures::loadCsv(table, kParts);
        table.first();
        for (const char* name : {"codkavrin", "CODKAVRIN", "CodKavrin", "cODkAVRIN"})
            QCOMPARE(table.integer(name), 900010);
    }

    void calculatedFields() {
        Table table;
        // The calculated fields are declared before the load and come on top of the five stored
        // ones, hence the count of 8 below.
        table.addCalculatedField({"Display", FieldType::Text, 20, false});
        table.addCalculatedField({"Twice", FieldType::Float, 0, false});
        table.addCalculatedField({"Plain", FieldType::Int32, 0, false});
        int calls = 0;
        // The handler runs when a calculated field of a row is first read, not at load time: calls
        // is still 0 after loadCsv().
        table.setCalcHandler([&](Table& t) {
            ++calls;
            const std::int64_t code = t.integer("CodKavrin");
            t.setCalculated("display", "BD" + std::to_string(code % 10000));
            t.setCalculated("Plain", 7);
            // Without this test a blank TH would be read as 0, and Twice would be 0 instead of
            // blank.
            if (!t.field("TH").isNull())
                t.setCalculated("Twice", t.number("TH") * 2);
        });
        fixtures::loadCsv(table, kParts);
        QCOMPARE(table.fieldCount(), 8);
        QVERIFY(table.field("Display").isCalculated());
        QCOMPARE(calls, 0);
        QCOMPARE(column(table, "Display"), list({"BD10", "BD11", "BD12", "BD13", "BD14", "BD15"}));
        QCOMPARE(calls, 6); // once per row
        table.first();
        table.next();
        table.next(); // 900012 has no TH: the value of the row before does not linger
        QVERIFY(table.field("Twice").isNull());
        table.prior();
        QCOMPARE(q(table.text("twice")), QStringLiteral("36"));
        QCOMPARE(q(table.text("Twice")), QStringLiteral("36"));
        QCOMPARE(table.integer("plain"), 7);
        // The walk before made six calls. 900012 and then 900011 add one each; passing 900010 with
        // first() and next() reads no calculated field and adds none.
        QCOMPARE(calls, 8); // two more rows read, the second read of a row does not call again

        // Outside the handler a calculated value cannot be set.
        QVERIFY_THROWS_EXCEPTION(TableError, table.setCalculated("Display", std::string("x")));
        // setFilter() accepts the text because the filter is off; the switch parses it and fails,
        // since a filter cannot use a calculated field.
        QVERIFY_THROWS_EXCEPTION(FilterError, table.setFilter("Display = 'BD10'"), table.setFiltered(true));
        table.setFiltered(false);
        QVERIFY_THROWS_EXCEPTION(TableError, table.setSortFields("Display"));
        QVERIFY_THROWS_EXCEPTION(TableError,
                                 table.addCalculatedField({"codkavrin", FieldType::Int32, 0, false}));

        // A handler that moves the table is stopped.
        table.setCalcHandler([](Table& t) { t.next(); });
        table.first();
        // first() succeeds with this handler in place; it is the read of a calculated field that
        // runs it.
        QVERIFY_THROWS_EXCEPTION(TableError, table.text("Display"));
        table.next(); // the table still works afterwards
    }

    void calculatedFieldClashesWithStoredField() {
        Table table;
        table.addCalculatedField({"TH", FieldType::Float, 0, false});
        // The stored names are unknown until the load, so the clash shows here, and the table
        // stays closed.
        QVERIFY_THROWS_EXCEPTION(TableError, fixtures::loadCsv(table, kParts));
        QVERIFY(!table.isOpen());
    }

    void emptyTable() {
        Table table;
        // The table has fields but no rows, so filter, sort, first() and locate() have to work on
        // nothing without an error.
        fixtures::loadCsv(table, "CodConcorrente:int32,NomeConcorrente:text(50),DispVisExterna:bool\n");
        table.setFilter("CodConcorrente <> 75 and CodConcorrente <> 8");
        table.setFiltered(true);
        table.setSortFields("NomeConcorrente");
        table.first();
        QVERIFY(table.eof());
        QCOMPARE(table.count(), 0);
        QVERIFY(!table.locate("NomeConcorrente", "x"));
    }

    // The data form's twelve tables from a catalogue folder, with their orders and fixed filter.
    void loadTables() {
        QTemporaryDir dir;
        for (const TableDef* def : allTables()) {
            // Builds a CSV header from the schema as name:type, with ! after a required field. The
            // competitors and original manufacturers get rows; the other tables stay empty.
            std::string csv;
            const std::vector<FieldInfo> fields = schemaFields(*def);
            for (std::size_t i = 0; i < fields.size(); ++i) {
                csv += i ? "," : "";
                csv += fields[i].name + ":" + typeName(fields[i].type, fields[i].width) +
                       (fields[i].required ? "!" : "");
            }
            csv += "\n";
            if (def == &tables::competitors)
                csv += "75,Zeta,true\n8,Alfa,true\n9,Omega,false\n10,Beta,\n";
            else if (def == &tables::originalManufacturers)
                csv += "1,VW,1,0,2\n2,Audi,1,0,2\n";
            // Each table is written under its schema's file name, where LoadTables() looks for it.
            writeTableFile(
                dir.filePath(QString::fromUtf8(def->fileName.data(), qsizetype(def->fileName.size())))
                    .toStdString(),
                readCsvTable(csv, "schema", def));
        }
        CatalogueTables tables;
        LoadTables(tables, dir.path().toStdString());
        // The fixed filter removes codes 75 and 8, so Zeta and Alfa are gone; the rest come in
        // order of name.
        QCOMPARE(column(tables.cdsPesqFabrConcorrente, "NomeConcorrente"), list({"Beta", "Omega"}));
        QCOMPARE(column(tables.cdsPesqNumOriMontadora, "Montadora"), list({"Audi", "VW"}));
        QCOMPARE(q(tables.cdsPesqFabrCodPecaCombo.sortFields()), QStringLiteral("CODCONCORRENTE;CODKAVRIN"));
        QCOMPARE(q(tables.cdsPesqCodKavrin.sortFields()), QStringLiteral("CodKavrin"));
        QCOMPARE(q(tables.cdsPesqNumOriNumOriginal.sortFields()), QStringLiteral("CodigoOriginal"));
        QCOMPARE(q(tables.cdsPesqFabrCodPeca.sortFields()), QStringLiteral("CodEquivalencia"));
        // These ten and the two tables whose columns are compared above make the twelve.
        const std::pair<Table*, const TableDef*> loaded[] = {
            {&tables.cdsPesqVeiculoMontadora, &tables::manufacturers},
            {&tables.cdsPesqVeiculoVeiculo, &tables::vehicles},
            {&tables.cdsPesqFabrCodPeca, &tables::competitorEquivalences},
            {&tables.cdsPesqFabrCodPecaCombo, &tables::competitorEquivalences},
            {&tables.cdsPesqNumOriNumOriginal, &tables::originalNumbers},
            {&tables.cdsPesqCodKavrin, &tables::codes},
            {&tables.cdsPesqMercado, &tables::markets},
            {&tables.cdsGridMedida, &tables::measures},
            {&tables.cdsStringGrid, &tables::applications},
            {&tables.cdsRelMedida_RelMedSep, &tables::measures},
        };
        for (const auto& [table, def] : loaded) {
            QVERIFY(table->isOpen());
            QCOMPARE(table->fieldCount(), int(def->fields.size()));
            QVERIFY(q(table->fileName())
                        .endsWith(QString::fromUtf8(def->fileName.data(), qsizetype(def->fileName.size()))));
        }

        // Tables that share a file still filter on their own.
        tables.cdsGridMedida.setFilter("CodKavrin = 1");
        // The switch belongs to the Table, not to the file that both tables were loaded from.
        tables.cdsGridMedida.setFiltered(true);
        QCOMPARE(tables.cdsRelMedida_RelMedSep.filtered(), false);

        // A missing file stops the load with its name; the tables before it have their new rows.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("8eb5a853d124022269c09d74266cc5cd"))));
        // A new set is needed, because the tables above are already open and would hide where the
        // load stopped.
        CatalogueTables fresh;
        try {
            LoadTables(fresh, dir.path().toStdString());
            QFAIL("the tables loaded");
        } catch (const TableFileError& e) {
            QVERIFY2(q(e.what()).contains(QStringLiteral("8eb5a853d124022269c09d74266cc5cd: cannot open")),
                     e.what());
        }
        // Loading follows a fixed order: cdsGridMedida comes before cdsStringGrid, whose file is
        // gone, and cdsRelMedida_RelMedSep after it, so the first failure ends the load.
        QVERIFY(fresh.cdsGridMedida.isOpen());
        QVERIFY(!fresh.cdsStringGrid.isOpen());
        QVERIFY(!fresh.cdsRelMedida_RelMedSep.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
