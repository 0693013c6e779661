// The measure format: cut to two decimals, then half up to one, on the decimal digits of the text.
#include "kavrin/data/error.h"
#include "kavrin/data/measureformat.h"
#include "kavrin/data/numberformat.h"

#include <QTest>

using namespace kavrin::data;

// formats() sends each text through FormatMeasure() under both separators, and conversionErrors()
// takes texts that are no number under the given separator. That separator is shared state set by
// setDecimalSeparator(), so each test sets it before the call it checks.
class TestMeasureFormat : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test row, also after a failed one, so that no separator leaks into the next.
    void cleanup() { setDecimalSeparator('.'); }

    void formats_data() {
        QTest::addColumn<QString>("text"); // written with a comma; the full-stop run swaps it
        QTest::addColumn<QString>("expected");
        QTest::newRow("cut, then down") << QStringLiteral("12,345") << QStringLiteral("12,3");
        QTest::newRow("half up") << QStringLiteral("12,35") << QStringLiteral("12,4");
        // The 9 is dropped before rounding: 12,349 becomes 12,34 and then 12,3.
        QTest::newRow("cut before rounding") << QStringLiteral("12,349") << QStringLiteral("12,3");
        QTest::newRow("carry into the integer") << QStringLiteral("9,96") << QStringLiteral("10,0");
        // The 5 lifts the first decimal from 9 to 10, and the carry runs on through three nines
        // and adds a digit.
        QTest::newRow("carry through nines") << QStringLiteral("999,95") << QStringLiteral("1000,0");
        QTest::newRow("integer field") << QStringLiteral("7") << QStringLiteral("7,0");
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0,0");
        QTest::newRow("empty") << QString() << QStringLiteral("-");
        QTest::newRow("one decimal") << QStringLiteral("22,5") << QStringLiteral("22,5");
        QTest::newRow("below one") << QStringLiteral("0,05") << QStringLiteral("0,1");
        QTest::newRow("just below half") << QStringLiteral("0,04999") << QStringLiteral("0,0");
        // The double nearest to 1.15 is slightly smaller and would give 1,1; working on the digits
        // gives 1,2.
        QTest::newRow("binary float would round down") << QStringLiteral("1,15") << QStringLiteral("1,2");
        QTest::newRow("trailing separator") << QStringLiteral("12,") << QStringLiteral("12,0");
        QTest::newRow("leading separator") << QStringLiteral(",75") << QStringLiteral("0,8");
        QTest::newRow("negative") << QStringLiteral("-12,35") << QStringLiteral("-12,4");
        // A negative value that rounds to zero loses its sign.
        QTest::newRow("negative rounds to zero") << QStringLiteral("-0,04") << QStringLiteral("0,0");
        QTest::newRow("exponent") << QStringLiteral("1E-5") << QStringLiteral("0,0");
        QTest::newRow("exponent up") << QStringLiteral("15E1") << QStringLiteral("150,0");
        QTest::newRow("leading zeros") << QStringLiteral("007,25") << QStringLiteral("7,3");
    }

    void formats() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        setDecimalSeparator(',');
        QCOMPARE(QString::fromStdString(FormatMeasure(text.toStdString())), expected);
        // The same digits with a full stop as the user's separator.
        setDecimalSeparator('.');
        QString withStop = text;
        withStop.replace(QLatin1Char(','), QLatin1Char('.'));
        QString expectedStop = expected;
        expectedStop.replace(QLatin1Char(','), QLatin1Char('.'));
        QCOMPARE(QString::fromStdString(FormatMeasure(withStop.toStdString())), expectedStop);
    }

    void conversionErrors_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<char>("separator");
        QTest::newRow("letters") << QStringLiteral("abc") << ',';
        // For a comma user the full stop is neither a separator nor skipped; skipping it would
        // turn 12.35 into 1235.
        QTest::newRow("other notation") << QStringLiteral("12.35") << ',';
        QTest::newRow("comma with a full stop user") << QStringLiteral("12,35") << '.';
        QTest::newRow("blank") << QStringLiteral(" ") << ',';
        QTest::newRow("sign only") << QStringLiteral("-") << '.';
        QTest::newRow("two separators") << QStringLiteral("1.2.3") << '.';
        QTest::newRow("unit") << QStringLiteral("12 mm") << '.';
        QTest::newRow("huge exponent") << QStringLiteral("1E999999") << '.';
        // Cutting to two characters after the separator leaves 1,5E, an exponent without digits,
        // so the text is refused although 15E1 in formats_data() is accepted.
        QTest::newRow("exponent cut off with the decimals") << QStringLiteral("1,5E2") << ',';
    }

    void conversionErrors() {
        QFETCH(QString, text);
        QFETCH(char, separator);
        setDecimalSeparator(separator);
        QVERIFY_THROWS_EXCEPTION(ConversionError, FormatMeasure(text.toStdString()));
    }
};

QTEST_GUILESS_MAIN(TestMeasureFormat)
#include "tst_measureformat.moc"
