// The search screen's rules that need no table rows: the market selector's checks and clause,
// market names, display codes, production years, measure bounds, the year check, the fixed lists
// and the piece-type layout of the dimension panel.
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/search/searchlogic.h"

#include <QTest>

using namespace kavrin::search;

namespace {

// Language number that most tests pass in. marketName expects English names for it, and also for
// languages 4 to 7, 11 and 12.
constexpr int kEnglish = 3;

// The checks as a string of five 0/1 digits, position 0 first.
QString checks(const SearchLogic& logic) {
    QString out;
    // The expected strings hold one digit per position, so a change to kMarketPositions means
    // rewriting each of them.
    for (int p = 0; p < SearchLogic::kMarketPositions; ++p)
        out += logic.isMarketChecked(p) ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, which fills a table. The test then runs once per row, and QFETCH reads the columns by
// name, so names and types must match in both. Slots without a _data partner run once.
class TestSearchRules : public QObject {
    Q_OBJECT

private slots:
    void marketClause_data();
    void marketClause();
    void marketSetUp_data();
    void marketSetUp();
    void marketAllEntry();
    void marketSelectorText();
    void marketName_data();
    void marketName();
    void displayCode_data();
    void displayCode();
    void productionYears_data();
    void productionYears();
    void dimensionBound_data();
    void dimensionBound();
    void yearMessage_data();
    void yearMessage();
    void fixedLists();
    void pieceTypeLayout_data();
    void pieceTypeLayout();
};

// The clause is compared character by character. It is the opening " (CodMercado = 0 ", then " or
// CodMercado = n" for each code, then the closing bracket. That is why two blanks stand before the
// first "or" and one blank stays before the bracket when nothing is checked.
void TestSearchRules::marketClause_data() {
    QTest::addColumn<QList<int>>("checked"); // positions checked one after the other, as a user does
    QTest::addColumn<QString>("clause");
    QTest::newRow("nothing") << QList<int>{} << QStringLiteral(" (CodMercado = 0 )");
    QTest::newRow("Brazil") << QList<int>{2} << QStringLiteral(" (CodMercado = 0  or CodMercado = 2)");
    QTest::newRow("South America") << QList<int>{1} << QStringLiteral(" (CodMercado = 0  or CodMercado = 1)");
    // A position is not the same as a market code: position 4 adds two codes, 4 and 5.
    QTest::newRow("North America is Mexico and USA")
        << QList<int>{4} << QStringLiteral(" (CodMercado = 0  or CodMercado = 4 or CodMercado = 5)");
    // Position 3 is checked before 1, yet code 1 comes first, so the order of the clicks must not
    // reach the clause.
    QTest::newRow("Europe and South America, in position order")
        << QList<int>{3, 1} << QStringLiteral(" (CodMercado = 0  or CodMercado = 1 or CodMercado = 3)");
    QTest::newRow("every entry by hand")
        << QList<int>{1, 2, 3, 4}
        << QStringLiteral(" (CodMercado = 0  or CodMercado = 1 or CodMercado = 2 or CodMercado = 3 or "
                          "CodMercado = 4 or CodMercado = 5)");
    // The all entry adds a term of its own, so CodMercado = 0 appears twice. That second term is
    // the one difference from checking entries 1 to 4 by hand.
    QTest::newRow("all entry")
        << QList<int>{0}
        << QStringLiteral(" (CodMercado = 0  or CodMercado = 0 or CodMercado = 1 or CodMercado = 2 or "
                          "CodMercado = 3 or CodMercado = 4 or CodMercado = 5)");
}

void TestSearchRules::marketClause() {
    QFETCH(QList<int>, checked);
    QFETCH(QString, clause);
    kavrin::data::CatalogueTables tables;
    SearchLogic logic(tables, kEnglish);
    // -1 leaves every entry unchecked, so the row's own positions are all that can add to the
    // clause.
    logic.SetUpMarkets(-1);
    for (int position : checked)
        logic.SetMarketChecked(position, true);
    QCOMPARE(logic.MarketClause(), clause);
}

// The market number is used as a position when it lies between 0 and 4. For example, 3 gives
// "00010", while 0 goes through the all entry and turns on all five digits and the marker.
void TestSearchRules::marketSetUp_data() {
    QTest::addColumn<int>("marketNumber");
    QTest::addColumn<QString>("checks");
    QTest::addColumn<bool>("allMarker");
    QTest::newRow("0 checks the all entry and so everything") << 0 << QStringLiteral("11111") << true;
    QTest::newRow("1 South America") << 1 << QStringLiteral("01000") << false;
    QTest::newRow("2 Brazil") << 2 << QStringLiteral("00100") << false;
    QTest::newRow("3 Europe") << 3 << QStringLiteral("00010") << false;
    QTest::newRow("4 North America") << 4 << QStringLiteral("00001") << false;
    // Code 5 is searched through position 4 but has no position of its own, so passing it as the
    // market number must not check North America.
    QTest::newRow("5 checks nothing") << 5 << QStringLiteral("00000") << false;
    QTest::newRow("-1 checks nothing") << -1 << QStringLiteral("00000") << false;
}

void TestSearchRules::marketSetUp() {
    QFETCH(int, marketNumber);
    QFETCH(QString, checks);
    QFETCH(bool, allMarker);
    kavrin::data::CatalogueTables tables;
    SearchLogic logic(tables, kEnglish);
    // This first call turns on all five checks and the marker, so anything left over would show as
    // extra 1s in the rows that expect 0s.
    logic.SetUpMarkets(0); // a second set-up starts from nothing
    logic.SetUpMarkets(marketNumber);
    // The fetched column named checks hides the helper of the same name, so the call needs the
    // leading :: to reach the function.
    QCOMPARE(::checks(logic), checks);
    QCOMPARE(logic.allMarker(), allMarker);
}

// One object goes through the whole sequence, and each step relies on the state the step before it
// left, so the steps can't be reordered or dropped on their own.
void TestSearchRules::marketAllEntry() {
    kavrin::data::CatalogueTables tables;
    SearchLogic logic(tables, kEnglish);
    logic.SetUpMarkets(2);
    const QString all =
        QStringLiteral(" (CodMercado = 0  or CodMercado = 0 or CodMercado = 1 or CodMercado = 2 or "
                       "CodMercado = 3 or CodMercado = 4 or CodMercado = 5)");

    // Only Brazil is checked at this point ("00100"). Checking entry 0 has to pull in the other
    // three as well.
    logic.SetMarketChecked(0, true);
    QCOMPARE(checks(logic), QStringLiteral("11111"));
    QVERIFY(logic.allMarker());
    // Unchecking another entry while "all" stays checked still searches every market.
    logic.SetMarketChecked(2, false);
    QCOMPARE(checks(logic), QStringLiteral("11011"));
    // With "11011" the clause still holds code 2, because the check on entry 0 decides and the
    // single checks are not consulted.
    QCOMPARE(logic.MarketClause(), all);
    // Unchecking "all" unchecks everything.
    logic.SetMarketChecked(0, false);
    QCOMPARE(checks(logic), QStringLiteral("00000"));
    QVERIFY(!logic.allMarker());
    QCOMPARE(logic.MarketClause(), QStringLiteral(" (CodMercado = 0 )"));
    // Checking every single entry by hand does not check "all".
    for (int p = 1; p < SearchLogic::kMarketPositions; ++p)
        logic.SetMarketChecked(p, true);
    // Digit 0 stays 0 here, so the link runs one way: entry 0 sets the others, but the others
    // don't set entry 0.
    QCOMPARE(checks(logic), QStringLiteral("01111"));
    QVERIFY(!logic.allMarker());
    // Checking an entry that is checked already changes nothing; positions out of range are ignored.
    logic.SetMarketChecked(1, true);
    logic.SetMarketChecked(7, true);
    logic.SetMarketChecked(-1, true);
    QCOMPARE(checks(logic), QStringLiteral("01111"));
}

// The selector's text is its heading when nothing is checked, and otherwise the names of the
// checked entries joined with a comma and a blank.
void TestSearchRules::marketSelectorText() {
    kavrin::data::CatalogueTables tables;
    SearchLogic english(tables, kEnglish);
    english.SetUpMarkets(-1);
    QCOMPARE(english.marketSelectorText(), QStringLiteral("Market"));
    english.SetMarketChecked(3, true);
    english.SetMarketChecked(1, true);
    // Europe was checked first, but the names follow position order, as the codes in the clause
    // do.
    QCOMPARE(english.marketSelectorText(), QStringLiteral("South America, Europe"));
    QCOMPARE(english.marketEntryText(0), QStringLiteral("All"));
    QCOMPARE(english.marketEntryText(4), QStringLiteral("North America"));

    SearchLogic portuguese(tables, 2);
    portuguese.SetUpMarkets(0);
    // The all entry is listed by name too, in front of the four markets it checks, rather than
    // standing for them.
    QCOMPARE(portuguese.marketSelectorText(),
             QStringLiteral("Todos, América do Sul, Brasil, Europa, América do Norte"));
    // Unchecking entry 0 clears the rest, so the text falls back to the heading, this time in
    // Portuguese.
    portuguese.SetMarketChecked(0, false);
    QCOMPARE(portuguese.marketSelectorText(), QStringLiteral("Mercado"));
}

void TestSearchRules::marketName_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    const QStringList portuguese{QStringLiteral("América do Sul"), QStringLiteral("Brasil"),
                                 QStringLiteral("Europa"), QStringLiteral("América do Norte")};
    const QStringList english{QStringLiteral("South America"), QStringLiteral("Brazil"),
                              QStringLiteral("Europe"), QStringLiteral("North America")};
    // The two loops together cover languages 1 to 12: these five get the Portuguese names, the
    // seven below get the English ones. The lists are read at code - 1, so they must hold the
    // names in code order.
    for (int language : {1, 2, 8, 9, 10}) {
        for (int code = 1; code <= 4; ++code)
            QTest::addRow("code %d, language %d", code, language)
                << QString::number(code) << language << portuguese[code - 1];
    }
    for (int language : {3, 4, 5, 6, 7, 11, 12}) {
        for (int code = 1; code <= 4; ++code)
            QTest::addRow("code %d, language %d", code, language)
                << QString::number(code) << language << english[code - 1];
    }
    // Rows with QString() expect no name. QString compares null and empty as equal, so either
    // result passes.
    QTest::newRow("USA has no name") << QStringLiteral("5") << 2 << QString();
    QTest::newRow("competitions have no name") << QStringLiteral("6") << 3 << QString();
    QTest::newRow("code 0") << QStringLiteral("0") << 3 << QString();
    QTest::newRow("not a number") << QStringLiteral("x") << 3 << QString();
    QTest::newRow("language 0") << QStringLiteral("2") << 0 << QString();
    QTest::newRow("language 13") << QStringLiteral("2") << 13 << QString();
}

void TestSearchRules::marketName() {
    QFETCH(QString, code);
    QFETCH(int, language);
    QFETCH(QString, name);
    QCOMPARE(MarketName(code, language), name);
}

// A six-digit code loses its first two digits, and the prefix takes their place: 950123 becomes
// HP0123 and 900001 becomes BD0001. Codes of one to three digits are filled with zeros to four,
// and those of four, five or seven digits are kept whole behind BD.
void TestSearchRules::displayCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("display");
    QTest::newRow("BD part") << QStringLiteral("900001") << QStringLiteral("BD0001");
    QTest::newRow("HP part") << QStringLiteral("950123") << QStringLiteral("HP0123");
    // The first two digits are dropped even when they are neither 90 nor 95, so 12 is lost from
    // the display and BD is used.
    QTest::newRow("other six digits") << QStringLiteral("123456") << QStringLiteral("BD3456");
    QTest::newRow("one digit") << QStringLiteral("7") << QStringLiteral("BD0007");
    QTest::newRow("two digits") << QStringLiteral("42") << QStringLiteral("BD0042");
    QTest::newRow("three digits") << QStringLiteral("123") << QStringLiteral("BD0123");
    QTest::newRow("four digits") << QStringLiteral("1234") << QStringLiteral("BD1234");
    // A leading 95 gives HP only at six digits. Here, and in the seven-digit row, it stays part of
    // the number.
    QTest::newRow("five digits") << QStringLiteral("95123") << QStringLiteral("BD95123");
    QTest::newRow("seven digits") << QStringLiteral("9501234") << QStringLiteral("BD9501234");
    // An empty code is not filled with zeros, so it gives the bare prefix and not BD0000.
    QTest::newRow("empty") << QString() << QStringLiteral("BD");
}

void TestSearchRules::displayCode() {
    QFETCH(QString, code);
    QFETCH(QString, display);
    QCOMPARE(DisplayCode(code), display);
}

// A month counts only together with its own year. Each end is written as month/year or year, a
// missing end turns into "..", and a month whose year is missing empties the whole text, even if
// the other end is complete.
void TestSearchRules::productionYears_data() {
    QTest::addColumn<QString>("m1");
    QTest::addColumn<QString>("y1");
    QTest::addColumn<QString>("m2");
    QTest::addColumn<QString>("y2");
    QTest::addColumn<QString>("text");
    const QString e;
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    QTest::newRow("from month/year, open") << s("5") << s("1999") << e << e << s("5/1999 ..");
    QTest::newRow("month/year to month/year")
        << s("2") << s("2001") << s("7") << s("2008") << s("2/2001-7/2008");
    QTest::newRow("from year, open") << e << s("2005") << e << e << s("2005 ..");
    QTest::newRow("year to year") << e << s("1999") << e << s("2003") << s("1999-2003");
    QTest::newRow("up to month/year") << e << e << s("3") << s("2010") << s(".. 3/2010");
    QTest::newRow("month/year to year") << s("1") << s("2000") << e << s("2005") << s("1/2000-2005");
    QTest::newRow("up to year") << e << e << e << s("2012") << s(".. 2012");
    QTest::newRow("year to month/year") << e << s("2000") << s("6") << s("2004") << s("2000-6/2004");
    // The result for nothing usable is a single blank, not an empty string, and the comparison
    // tells the two apart.
    QTest::newRow("nothing") << e << e << e << e << s(" ");
    QTest::newRow("start month only") << s("4") << e << e << e << s(" ");
    QTest::newRow("start month, end year") << s("4") << e << e << s("2010") << s(" ");
    QTest::newRow("end month only") << e << e << s("4") << e << s(" ");
    QTest::newRow("start year, end month") << e << s("2001") << s("4") << e << s(" ");
    QTest::newRow("everything but the end year") << s("1") << s("2001") << s("4") << e << s(" ");
}

void TestSearchRules::productionYears() {
    QFETCH(QString, m1);
    QFETCH(QString, y1);
    QFETCH(QString, m2);
    QFETCH(QString, y2);
    QFETCH(QString, text);
    QCOMPARE(ProductionYears(m1, y1, m2, y2), text);
}

// The signed bounds lie 2 away from the value typed, so 20 gives 22 and 18. Input is read with the
// current separator, but the result is written with a comma whichever separator is set.
void TestSearchRules::dimensionBound_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("plus");
    QTest::addColumn<QString>("minus");
    const QChar comma(QLatin1Char(','));
    const QChar point(QLatin1Char('.'));
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    QTest::newRow("whole") << comma << s("20") << s("20") << s("22") << s("18");
    QTest::newRow("comma decimal") << comma << s("18,5") << s("18,5") << s("20,5") << s("16,5");
    QTest::newRow("full stop locale writes a comma")
        << point << s("18.5") << s("18,5") << s("20,5") << s("16,5");
    // The wrong separator makes the whole text count as 0. It is not cut to 18 or read as 185.
    QTest::newRow("other notation is ignored") << comma << s("18.5") << s("0") << s("0") << s("0");
    QTest::newRow("comma in a full stop locale") << point << s("18,5") << s("0") << s("0") << s("0");
    QTest::newRow("blanks around") << comma << s(" 20 ") << s("20") << s("22") << s("18");
    QTest::newRow("empty") << comma << QString() << s("0") << s("0") << s("0");
    QTest::newRow("blanks only") << comma << s("   ") << s("0") << s("0") << s("0");
    // A value of 0 gets no margin. Otherwise the bounds would come out as 2 and -2.
    QTest::newRow("zero is an empty box") << comma << s("0") << s("0") << s("0") << s("0");
    QTest::newRow("minus zero too") << comma << s("-0") << s("0") << s("0") << s("0");
    // The second character is the letter O, not a zero.
    QTest::newRow("not a number") << comma << s("2O") << s("0") << s("0") << s("0");
    QTest::newRow("small value") << comma << s("0,5") << s("0,5") << s("2,5") << s("-1,5");
    QTest::newRow("bound of zero") << comma << s("2") << s("2") << s("4") << s("0");
    QTest::newRow("negative") << comma << s("-5") << s("-5") << s("-3") << s("-7");
    // The sum grows to nine digits and must still be written in full, without an exponent or
    // rounding.
    QTest::newRow("eight digits") << comma << s("99999999") << s("99999999") << s("100000001")
                                  << s("99999997");
    QTest::newRow("no binary noise") << comma << s("0,1") << s("0,1") << s("2,1") << s("-1,9");
}

void TestSearchRules::dimensionBound() {
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QFETCH(QString, plus);
    QFETCH(QString, minus);
    // The separator is a setting shared beyond this test. It is put back before the first QCOMPARE
    // because a failing QCOMPARE returns from the function at once, which would leave the changed
    // separator to later rows.
    const char before = kavrin::data::decimalSeparator();
    kavrin::data::setDecimalSeparator(char(separator.unicode()));
    const QString gotPlain = DimensionBound(text, BoundSign::None);
    const QString gotPlus = DimensionBound(text, BoundSign::Plus);
    const QString gotMinus = DimensionBound(text, BoundSign::Minus);
    kavrin::data::setDecimalSeparator(before);
    QCOMPARE(gotPlain, plain);
    QCOMPARE(gotPlus, plus);
    QCOMPARE(gotMinus, minus);
}

// A year passes when it is empty or is exactly four digits from 0 to 9 with a value from 1900 to
// 2100, both ends included.
void TestSearchRules::yearMessage_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("message");
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("1900") << s("1900") << false;
    QTest::newRow("2100") << s("2100") << false;
    QTest::newRow("2005") << s("2005") << false;
    QTest::newRow("three digits") << s("205") << true;
    QTest::newRow("1899") << s("1899") << true;
    QTest::newRow("2101") << s("2101") << true;
    QTest::newRow("letter") << s("20a5") << true;
    QTest::newRow("blank inside") << s("20 5") << true;
    // This text and the next two are four characters long, so a check of the length alone would
    // let them through.
    QTest::newRow("leading blank") << s(" 200") << true;
    QTest::newRow("sign") << s("+200") << true;
    // 7D0 is 2000 in hexadecimal, which would be in range if the text were read as a number in
    // that notation.
    QTest::newRow("hexadecimal") << s("$7D0") << true;
    QTest::newRow("five digits") << s("20050") << true;
    QTest::newRow("blanks only") << s("    ") << true;
    // These are Arabic-Indic digits spelling 2005. QChar::isDigit accepts them, so the check has
    // to compare with 0 to 9. They lie outside Latin-1, hence no call to s() here.
    QTest::newRow("other digits") << QStringLiteral("٢٠٠٥") << true;
}

void TestSearchRules::yearMessage() {
    QFETCH(QString, year);
    QFETCH(bool, message);
    // A year that passes gives an empty optional, not a message number of 0.
    QCOMPARE(YearMessage(year), message ? std::optional<int>(129) : std::nullopt);
}

// The axle, hub and track lists start with an empty entry, and the piece types do not. An index
// into them is what the layout rows below use: hub 1 is with and 2 without, track 1 is solid and 2
// vented, piece 0 is disc and 1 drum.
void TestSearchRules::fixedLists() {
    QCOMPARE(AxleList(kEnglish), (QStringList{QString(), QStringLiteral("Front"), QStringLiteral("Rear")}));
    QCOMPARE(PieceTypeList(kEnglish), (QStringList{QStringLiteral("Disc"), QStringLiteral("Drum")}));
    QCOMPARE(HubList(kEnglish),
             (QStringList{QString(), QStringLiteral("With Hub"), QStringLiteral("Without Hub")}));
    QCOMPARE(TrackList(kEnglish),
             (QStringList{QString(), QStringLiteral("Solid"), QStringLiteral("Vented")}));
    QCOMPARE(TrackList(2), (QStringList{QString(), QStringLiteral("Sólido"), QStringLiteral("Ventilado")}));
}

// The piece type switches the TH pair against the Ø pair, and D is on for drums alone. The hub
// affects just the second C box, the eighth digit: it is 0 without a hub and 1 with a hub or an
// empty choice.
void TestSearchRules::pieceTypeLayout_data() {
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("hub");
    QTest::addColumn<int>("track");
    QTest::addColumn<QString>("enabled"); // TH, TH Min, Ø, Ø Max, A, B, C, second C, D, E
    QTest::addColumn<bool>("trackEnabled");
    QTest::addColumn<int>("aTab");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("picture");
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    QTest::newRow("disc, empty hub, empty track") << 0 << 0 << 0 << s("1100111101") << true << 3
                                                  << s("Disc Solid With Hub") << s("imgCatDiscoSolidoCubo");
    QTest::newRow("disc with hub, vented") << 0 << 1 << 2 << s("1100111101") << true << 3
                                           << s("Disc Vented With Hub") << s("imgCatDiscoVentCubo");
    QTest::newRow("disc with hub, solid") << 0 << 1 << 1 << s("1100111101") << true << 3
                                          << s("Disc Solid With Hub") << s("imgCatDiscoSolidoCubo");
    QTest::newRow("disc without hub, solid") << 0 << 2 << 1 << s("1100111001") << true << 3
                                             << s("Disc Solid Without Hub") << s("imgCatDiscoSolido");
    QTest::newRow("disc without hub, vented") << 0 << 2 << 2 << s("1100111001") << true << 3
                                              << s("Disc Vented Without Hub") << s("imgCatDiscoVent");
    // The boxes follow the hub choice, but the caption and picture need both hub and track. With
    // one of them empty, a disc falls back to solid with hub, so here the second C box is off
    // while the caption says "With Hub".
    QTest::newRow("disc without hub, empty track") << 0 << 2 << 0 << s("1100111001") << true << 3
                                                   << s("Disc Solid With Hub") << s("imgCatDiscoSolidoCubo");
    QTest::newRow("disc, empty hub, vented") << 0 << 0 << 2 << s("1100111101") << true << 3
                                             << s("Disc Solid With Hub") << s("imgCatDiscoSolidoCubo");
    // A drum has no such fallback on the track: its caption and picture depend on the hub alone,
    // and an empty hub counts as with hub.
    QTest::newRow("drum, empty hub") << 1 << 0 << 0 << s("0011111111") << false << 7 << s("Drum With Hub")
                                     << s("imgCatTamborCubo");
    QTest::newRow("drum with hub") << 1 << 1 << 0 << s("0011111111") << false << 7 << s("Drum With Hub")
                                   << s("imgCatTamborCubo");
    QTest::newRow("drum without hub")
        << 1 << 2 << 0 << s("0011111011") << false << 7 << s("Drum Without Hub") << s("imgCatTambor");
    QTest::newRow("drum ignores the track")
        << 1 << 2 << 2 << s("0011111011") << false << 7 << s("Drum Without Hub") << s("imgCatTambor");
}

void TestSearchRules::pieceTypeLayout() {
    QFETCH(int, piece);
    QFETCH(int, hub);
    QFETCH(int, track);
    QFETCH(QString, enabled);
    QFETCH(bool, trackEnabled);
    QFETCH(int, aTab);
    QFETCH(QString, caption);
    QFETCH(QString, picture);
    const PieceLayout layout = PieceTypeLayout(piece, hub, track, kEnglish);
    QString gotEnabled;
    // Building a string from the flags checks their number as well as their order, since an extra
    // or missing box changes its length.
    for (bool on : layout.boxEnabled)
        gotEnabled += on ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(gotEnabled, enabled);
    QCOMPARE(layout.trackEnabled, trackEnabled);
    QCOMPARE(layout.aBoxTabPosition, aTab);
    QCOMPARE(layout.caption, caption);
    QCOMPARE(QString::fromLatin1(piecePictureName(layout.picture)), picture);
}

// This main creates a QCoreApplication, so the tests run without a display. The .moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSearchRules)
#include "tst_searchrules.moc"
