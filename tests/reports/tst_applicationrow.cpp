// The row calculation of the application catalogue: production period, axle markers, piece
// types with their measure columns, the display code and the market name.
#include "kavrin/data/error.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/reports/applicationrow.h"

#include <QTest>

using namespace kavrin::reports;
using namespace Qt::Literals::StringLiterals;

// Tests how the text fields of one application record become the texts printed in its catalogue
// row. Each test fills only the fields it is about, leaves the others empty, calls
// CalculateApplicationRow with a language number and compares the resulting labels and measures.
// Field values go in as strings, so empty, short and unreadable values are cases of their own. The
// decimal separator is shared by the whole process and affects both how measures are read and how
// they are printed.
class TestApplicationRow : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row, so the point is back in force after commaSeparator has switched
    // to the comma, whatever the order of the tests.
    void init() { kavrin::data::setDecimalSeparator('.'); }

    void period_data() {
        QTest::addColumn<QString>("m1");
        QTest::addColumn<QString>("y1");
        QTest::addColumn<QString>("m2");
        QTest::addColumn<QString>("y2");
        QTest::addColumn<QString>("expected");
        QTest::newRow("from month") << u"3"_s << u"1998"_s << u""_s << u""_s << u"3/98 .."_s;
        // The longest form: five characters, the dash and five more make eleven. A closed period
        // has no blanks around its dash, while an open one has a blank beside its two dots.
        QTest::newRow("from and to, all eleven characters")
            << u"10"_s << u"1998"_s << u"12"_s << u"2005"_s << u"10/98-12/05"_s;
        QTest::newRow("from year") << u""_s << u"1998"_s << u""_s << u""_s << u"98 .."_s;
        QTest::newRow("years") << u""_s << u"1998"_s << u""_s << u"2005"_s << u"98-05"_s;
        QTest::newRow("to month") << u""_s << u""_s << u"12"_s << u"2005"_s << u".. 12/05"_s;
        QTest::newRow("from month to year") << u"3"_s << u"1998"_s << u""_s << u"2005"_s << u"3/98-05"_s;
        QTest::newRow("to year") << u""_s << u""_s << u""_s << u"2005"_s << u".. 05"_s;
        QTest::newRow("from year to month") << u""_s << u"1998"_s << u"12"_s << u"2005"_s << u"98-12/05"_s;
        // The printed year is the third and fourth character of the field. "98" has neither, so
        // only the slash remains after the month.
        QTest::newRow("short year gives an empty two-digit year")
            << u"3"_s << u"98"_s << u""_s << u""_s << u"3/ .."_s;
        // A month without its year makes the whole period empty; the usable start "3/98" is not
        // printed alone.
        QTest::newRow("m1 y1 m2 without y2") << u"3"_s << u"1998"_s << u"12"_s << u""_s << u""_s;
        QTest::newRow("nothing") << u""_s << u""_s << u""_s << u""_s << u""_s;
        QTest::newRow("month alone") << u"3"_s << u""_s << u""_s << u""_s << u""_s;
        QTest::newRow("m1 and y2 only") << u"3"_s << u""_s << u""_s << u"2005"_s << u""_s;
        QTest::newRow("m2 alone") << u""_s << u""_s << u"12"_s << u""_s << u""_s;
        // The remaining combinations without a rule of their own.
        QTest::newRow("m1, m2 and y2 without y1") << u"3"_s << u""_s << u"12"_s << u"2005"_s << u""_s;
        QTest::newRow("m1 and m2 only") << u"3"_s << u""_s << u"12"_s << u""_s << u""_s;
        QTest::newRow("y1 and m2 only") << u""_s << u"1998"_s << u"12"_s << u""_s << u""_s;
        // The year is cut from the text, not calculated as a number, so 2000 gives "00" and not
        // "0".
        QTest::newRow("year 2000") << u"1"_s << u"2000"_s << u""_s << u""_s << u"1/00 .."_s;
    }
    void period() {
        QFETCH(QString, m1);
        QFETCH(QString, y1);
        QFETCH(QString, m2);
        QFETCH(QString, y2);
        QFETCH(QString, expected);
        // The rule is checked directly first and then through the whole row, which shows that the
        // four fields reach it in the right order.
        QCOMPARE(ProductionPeriod(m1, y1, m2, y2), expected);
        ApplicationFields row;
        row.MesFabrMin = m1;
        row.AnoFabrMin = y1;
        row.MesFabrMax = m2;
        row.AnoFabrMax = y2;
        QCOMPARE(CalculateApplicationRow(row, 2).Lbl18, expected);
    }

    void axle_data() {
        QTest::addColumn<QString>("eixo");
        QTest::addColumn<QString>("ed");
        QTest::addColumn<QString>("et");
        QTest::newRow("front") << u"1"_s << u"O"_s << u""_s;
        QTest::newRow("rear") << u"2"_s << u""_s << u"O"_s;
        // Code 3 sets both markers. It is a code of its own, and the next larger one, 4, sets
        // none.
        QTest::newRow("both") << u"3"_s << u"O"_s << u"O"_s;
        QTest::newRow("zero") << u"0"_s << u""_s << u""_s;
        QTest::newRow("empty") << u""_s << u""_s << u""_s;
        QTest::newRow("other") << u"4"_s << u""_s << u""_s;
    }
    void axle() {
        QFETCH(QString, eixo);
        QFETCH(QString, ed);
        QFETCH(QString, et);
        ApplicationFields row;
        row.Eixo = eixo;
        const ApplicationCalc calc = CalculateApplicationRow(row, 2);
        QCOMPARE(calc.ED, ed);
        QCOMPARE(calc.ET, et);
    }

    void pieceTypes_data() {
        QTest::addColumn<QString>("tipoPeca");
        QTest::addColumn<QString>("tipoPista");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("measures"); // Med1 to Med8
        // For discs Med1 and Med2 come from TH and THMin, and Med7 is a dash although LargD is
        // filled. Med6 is a dash in both lists because DiamC2 is empty.
        const QStringList disc{u"22.5"_s, u"20.5"_s, u"256.0"_s, u"45.0"_s,
                               u"65.0"_s, u"-"_s,    u"-"_s,     u"5"_s};
        // For drums Med1 and Med2 come from Diam and DiamMax instead, and Med7 shows LargD. The
        // whole number "228" gains its decimal place and prints as "228.0".
        const QStringList drum{u"228.0"_s, u"229.0"_s, u"256.0"_s, u"45.0"_s,
                               u"65.0"_s,  u"-"_s,     u"40.0"_s,  u"5"_s};
        // An unknown piece type leaves seven columns blank, without even a dash. Med8 is the
        // quantity as it stands and does not depend on the type.
        const QStringList none{u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"5"_s};
        QTest::newRow("solid disc") << u"1"_s << u"1"_s << 2 << u"Sólido"_s << disc;
        QTest::newRow("ventilated disc cut to six") << u"1"_s << u"2"_s << 2 << u"Ventil"_s << disc;
        // An empty track is not treated as missing: it prints the same word as track 2.
        QTest::newRow("disc with empty track prints ventilated")
            << u"1"_s << u""_s << 2 << u"Ventil"_s << disc;
        QTest::newRow("english vented") << u"1"_s << u"2"_s << 3 << u"Vented"_s << disc;
        QTest::newRow("tuning disc like a disc") << u"3"_s << u"1"_s << 2 << u"Sólido"_s << disc;
        QTest::newRow("drum") << u"2"_s << u""_s << 2 << u"Tambor"_s << drum;
        QTest::newRow("tuning drum like a drum") << u"4"_s << u""_s << 2 << u"Tambor"_s << drum;
        QTest::newRow("english drum") << u"2"_s << u""_s << 3 << u"Drum"_s << drum;
        QTest::newRow("unknown code") << u"7"_s << u"1"_s << 2 << u""_s << none;
        QTest::newRow("empty code") << u""_s << u"1"_s << 2 << u""_s << none;
    }
    void pieceTypes() {
        QFETCH(QString, tipoPeca);
        QFETCH(QString, tipoPista);
        QFETCH(int, language);
        QFETCH(QString, kind);
        QFETCH(QStringList, measures);
        ApplicationFields row;
        row.TipoPeca = tipoPeca;
        row.TipoPista = tipoPista;
        row.TH = u"22.5"_s;
        row.THMin = u"20.5"_s;
        row.Diam = u"228"_s;
        row.DiamMax = u"229"_s;
        row.DiamA = u"256"_s;
        row.AltB = u"45"_s;
        row.DiamC1 = u"65"_s;
        row.DiamC2 = u""_s;
        row.LargD = u"40"_s;
        row.QtdeE = u"5"_s;
        const ApplicationCalc calc = CalculateApplicationRow(row, language);
        QCOMPARE(calc.lbl22, kind);
        // The columns are numbered from 1, the list from 0.
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(calc.med(i), measures[i - 1]);
    }

    void measures_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Zero is a measure and is printed; only an empty field becomes a dash.
        QTest::newRow("zero") << u"0"_s << u"0.0"_s;
        QTest::newRow("empty") << u""_s << u"-"_s;
        // Rounding to two places first would give 12.35 and then 12.4. Cutting to 12.34 first
        // gives 12.3.
        QTest::newRow("cut then rounded") << u"12.349"_s << u"12.3"_s;
        // Rounding carries into the whole number, so the text grows from "9.9" to "10.0" and still
        // fits the field.
        QTest::newRow("carry") << u"9.96"_s << u"10.0"_s;
        // The field holds five characters. "1234.5" has six, so the last is dropped and the bare
        // separator stays at the end.
        QTest::newRow("wider than the field is cut") << u"1234.5"_s << u"1234."_s;
    }
    void measures() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        ApplicationFields row;
        row.TipoPeca = u"1"_s;
        row.TH = value;
        QCOMPARE(CalculateApplicationRow(row, 2).med(1), expected);
    }

    void commaSeparator() {
        kavrin::data::setDecimalSeparator(',');
        ApplicationFields row;
        row.TipoPeca = u"2"_s;
        // The comma is accepted on input and used in the output, and the half is rounded up:
        // 228,35 gives 228,4.
        row.Diam = u"228,35"_s;
        QCOMPARE(CalculateApplicationRow(row, 2).med(1), QStringLiteral("228,4"));
    }

    void badMeasureThrows() {
        ApplicationFields row;
        row.TipoPeca = u"1"_s;
        row.TH = u"abc"_s;
        // Unreadable text is an error, not a dash. The piece type has to be set, because without a
        // known type the measure columns stay blank.
        QVERIFY_THROWS_EXCEPTION(kavrin::data::ConversionError, CalculateApplicationRow(row, 2));
    }

    void codesAndMarket_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("market");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("marketName");
        // The last four digits are kept and the leading pair becomes letters: 90 gives "BD" here,
        // and 95 gives "HP" in the next row.
        QTest::newRow("six digits") << u"900123"_s << u"2"_s << 2 << u"BD0123"_s << u"Brasil"_s;
        QTest::newRow("six digits with 95")
            << u"950123"_s << u"1"_s << 2 << u"HP0123"_s << u"América do Sul"_s;
        // A code shorter than four digits is filled with zeros, 42 to "0042", and takes "BD".
        QTest::newRow("short code") << u"42"_s << u"3"_s << 3 << u"BD0042"_s << u"Europe"_s;
        QTest::newRow("market without a name") << u"900001"_s << u"5"_s << 2 << u"BD0001"_s << u""_s;
        // A language without market names only empties the market; the display code does not
        // depend on it.
        QTest::newRow("language without a table") << u"900001"_s << u"4"_s << 0 << u"BD0001"_s << u""_s;
    }
    void codesAndMarket() {
        QFETCH(QString, code);
        QFETCH(QString, market);
        QFETCH(int, language);
        QFETCH(QString, display);
        QFETCH(QString, marketName);
        ApplicationFields row;
        row.CodKavrin = code;
        row.CodMercado = market;
        row.QtdeE = u"4"_s;
        const ApplicationCalc calc = CalculateApplicationRow(row, language);
        QCOMPARE(calc.CodigoKavrin, display);
        QCOMPARE(calc.Mercado, marketName);
        // The piece type is empty here, yet the quantity is still passed on.
        QCOMPARE(calc.med(8), QStringLiteral("4"));
        QVERIFY(calc.DTLcto.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestApplicationRow)
#include "tst_applicationrow.moc"
