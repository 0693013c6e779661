// The searches over hand-made tables: the exact filter text of every kind (the results print
// applies it to its own copy of the table), the rows it finds, the grid lines with their headings
// and cells, the click and open rules, and the lookup lists.
#include "kavrin/data/numberformat.h"
#include "kavrin/search/firstfill.h"
#include "kavrin/search/searchlogic.h"
#include "searchfixtures.h"

#include <QTest>

using namespace kavrin::search;

namespace {

// Language number handed to SearchLogic. With 3 the headings and piece words come out in English;
// languageOfTheLines passes 2 and gets Portuguese ones.
constexpr int kEnglish = 3;

// The clause always starts with the term for market 0, and each checked market appends " or
// CodMercado = n". Checking position 0 appends 0 to 5, which is why market 0 stands here twice.
// Filters are compared as exact text, so the leading space and the double space before the first
// "or" matter.
const QString kAll =
    QStringLiteral(" (CodMercado = 0  or CodMercado = 0 or CodMercado = 1 or CodMercado = 2 or "
                   "CodMercado = 3 or CodMercado = 4 or CodMercado = 5)");
const QString kBrazil = QStringLiteral(" (CodMercado = 0  or CodMercado = 2)");
const QString kEurope = QStringLiteral(" (CodMercado = 0  or CodMercado = 3)");
// Begins and ends with a space. A following clause that starts with " AND" therefore leaves two
// spaces in the finished filter, and the expected texts rely on that.
const QString kDeveloped = QStringLiteral(" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) ");

// A line as "kind|cell0|...|cell7", kind m, f (manufacturer) or a.
QString describe(const GridLine& line) {
    // Any kind that is neither market nor manufacturer is written as "a".
    QString out = line.kind == GridLine::Kind::Market         ? QStringLiteral("m")
                  : line.kind == GridLine::Kind::Manufacturer ? QStringLiteral("f")
                                                              : QStringLiteral("a");
    // The bar goes before every cell, so empty cells still show and a line of eight cells has
    // eight bars. "m|Brazil|||||||" is a name followed by seven empty cells.
    for (const QString& cell : line.cells)
        out += QLatin1Char('|') + cell;
    return out;
}

QStringList describe(const std::vector<GridLine>& lines) {
    QStringList out;
    for (const GridLine& line : lines)
        out << describe(line);
    return out;
}

// The display codes of the application lines, in grid order (none for the empty grid's line).
QStringList codes(const SearchLogic& logic) {
    QStringList out;
    for (const GridLine& line : logic.lines()) {
        // The kind alone is not enough, because the line of an empty grid is an application line
        // too; its empty first cell tells it apart. Cell 6 holds the display code. Repeated codes
        // are kept, so a part with two applications is listed twice.
        if (line.kind == GridLine::Kind::Application && !line.cells[0].isEmpty())
            out << line.cells[6];
    }
    return out;
}

// An empty grid is one application line with eight empty cells, not a list without lines. Tests
// that look for results must therefore ask for more than one line.
const QStringList kEmptyGrid{QStringLiteral("a||||||||")};

} // namespace

// Qt Test runs each private slot as a test, except init and cleanup, which it runs around every
// test function and every data row, and the _data slots, which supply those rows. Each case
// therefore starts from freshly loaded tables and a new SearchLogic and may filter, sort or
// replace them freely. A typical case checks markets, changes the manufacturer, chooses a vehicle,
// runs a search, and then compares the filter text and the lines.
class TestSearchLogic : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startState();
    void clearSearch();
    void allApplicationsGrid();
    void gridRulesOnHeadings();
    void emptyGridRules();
    void workedExample();
    void vehicleSearch_data();
    void vehicleSearch();
    void vehicleSearchStops_data();
    void vehicleSearchStops();
    void vehicleNameWithTwoCodes();
    void vehicleChoiceAfterAnotherScreenFilteredTheVehicles();
    void originalNumberSearch_data();
    void originalNumberSearch();
    void codeSearch_data();
    void codeSearch();
    void dimensionSearch_data();
    void dimensionSearch();
    void dimensionSearchWithoutAlternatives();
    void manufacturerList();
    void vehicleList();
    void noMarketChecked();
    void codeList();
    void firstFillPreparedAhead_data();
    void firstFillPreparedAhead();
    void languageOfTheLines();

private:
    // Declared before m_logic, which is constructed on these tables and sets filters on them.
    // Members are destroyed in reverse order, so the logic goes first here as well as in cleanup.
    std::unique_ptr<kavrin::data::CatalogueTables> m_tables;
    std::unique_ptr<SearchLogic> m_logic;
    // The separator found by init, kept so that cleanup can put it back. The initial value is
    // replaced before any test body runs.
    char m_separator = '.';

    // Call this anew for each use instead of keeping the reference: markets() and some tests
    // replace the object behind it.
    SearchLogic& logic() { return *m_logic; }
    // A fresh logic with these positions checked and the manufacturer list built.
    void markets(std::initializer_list<int> positions) {
        m_logic = std::make_unique<SearchLogic>(*m_tables, kEnglish);
        // -1 leaves no market checked, so the positions passed in are the complete choice.
        m_logic->SetUpMarkets(-1);
        // Position 0 stands for all markets and yields the clause in kAll. The other positions
        // used here equal the market code, so 2 gives CodMercado = 2.
        for (int p : positions)
            m_logic->SetMarketChecked(p, true);
        // Must come after the checks and before any ManufacturerChanged: the list is built from
        // the markets checked at this moment, and a name missing from it is refused later.
        m_logic->FillManufacturerList();
    }
};

void TestSearchLogic::init() {
    // Read before the next line overwrites it. The setting lives outside the fixture and would
    // otherwise leak from one test into the next.
    m_separator = kavrin::data::decimalSeparator();
    // The expected filters contain decimal commas, such as '14,5' and '2338,5', and the dimension
    // boxes are read with the same separator: "16,5" is a number and "18.5" is not.
    kavrin::data::setDecimalSeparator(',');
    m_tables = std::make_unique<kavrin::data::CatalogueTables>();
    fixtures::loadHandMadeTables(*m_tables);
    // The default for every test is all markets checked with the manufacturer list built. Tests
    // that need other markets call markets() again or set the checks themselves.
    markets({0});
}

void TestSearchLogic::cleanup() {
    // The logic is released before the tables it works on.
    m_logic.reset();
    m_tables.reset();
    kavrin::data::setDecimalSeparator(m_separator);
}

void TestSearchLogic::startState() {
    // Building the manufacturer list in init does not count as a search: the grid still has its
    // single blank line and there is no last filter.
    QCOMPARE(describe(logic().lines()), kEmptyGrid);
    QCOMPARE(logic().LastSearchFilter(), QString());
    QCOMPARE(logic().CurrentRow(), 0);
}

void TestSearchLogic::clearSearch() {
    // Replaces the logic from init, so the filter below names Brazil alone.
    markets({2});
    // An empty code box adds no clause, which makes this a quick way to fill the grid with every
    // application of the checked markets.
    QCOMPARE(logic().RunSearch(SearchKind::Code, {}), SearchOutcome::Done);
    QVERIFY(logic().lines().size() > 1);
    // Moves the selection away from row 0, so that the check for row 0 after clearing proves a
    // reset.
    logic().setCurrentRow(3);

    QCOMPARE(logic().RunSearch(SearchKind::Clear), SearchOutcome::Done);
    // Clearing is itself a search, for the product code -1, which no part in the tables has. The
    // text is compared twice, once built from the constants and once written out, so a slip in a
    // constant cannot hide a wrong filter.
    QCOMPARE(logic().LastSearchFilter(), kBrazil + kDeveloped + QStringLiteral(" AND CODKAVRIN = -1 "));
    QCOMPARE(
        logic().LastSearchFilter(),
        QStringLiteral(" (CodMercado = 0  or CodMercado = 2) AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6)  AND "
                       "CODKAVRIN = -1 "));
    QCOMPARE(describe(logic().lines()), kEmptyGrid);
    QCOMPARE(logic().CurrentRow(), 0);
    // The applications table keeps the search's filter and sort order.
    const kavrin::data::Table& apps = m_tables->cdsStringGrid;
    QCOMPARE(QString::fromStdString(apps.filter()), logic().LastSearchFilter());
    QVERIFY(apps.filtered());
    // The sort fields bring the applications of one market, and within it of one manufacturer,
    // next to each other, which the headings in the grid need. Piece type, vehicle and model then
    // order the lines under a heading.
    QCOMPARE(QString::fromStdString(apps.sortFields()),
             QStringLiteral("codMercado;Montadora;TipoPeca;Veiculo;CodModelo"));
}

void TestSearchLogic::allApplicationsGrid() {
    QCOMPARE(logic().RunSearch(SearchKind::Code, {}), SearchOutcome::Done);
    QCOMPARE(logic().LastSearchFilter(), kAll + kDeveloped);
    // Markets in code order, manufacturers by name, then piece type, vehicle and model; a heading
    // per market and, within it, per manufacturer; market 5 (USA) heads with an empty name; market
    // 6 and undeveloped parts never appear.
    const QStringList expected{
        QStringLiteral("m|South America|||||||"),
        QStringLiteral("f|Ford|||||||"),
        QStringLiteral("a|Fiesta  -  1.0|2/2001-7/2008|o||Disc|Solid|BD0304|"),
        QStringLiteral("a|Focus| |||Disc|Solid|BD0305|"),
        QStringLiteral("a|Ka  -  1.0|1/2000-2005|o|o |Disc|Vented|BD0302|Exceto Turbo"),
        QStringLiteral("a|Fiesta  -  1.6|2000-6/2004||o |Drum||BD0303|"),
        QStringLiteral("m|Brazil|||||||"),
        QStringLiteral("f|Chevrolet|||||||"),
        QStringLiteral("a|Celta  -  Life|2005 ..|o|o |Disc|Solid|BD0200|"),
        QStringLiteral("a|Celta  -  Spirit|2001-2006||o |Drum||BD0201|"),
        QStringLiteral("f|Fiat|||||||"),
        QStringLiteral("a|Palio  -  1.0|5/1999 ..|o||Disc|Solid|BD0123|Com ABS"),
        QStringLiteral("a|Uno|1999-2003|o|o |Disc|Vented|HP0123|"),
        QStringLiteral("a|Palio  -  1.6| ||o |Drum||BD0124|"),
        QStringLiteral("m|Europe|||||||"),
        QStringLiteral("f|Fiat|||||||"),
        QStringLiteral("a|Punto  -  1.4|.. 3/2010|o||Disc|Solid|BD0123|"),
        QStringLiteral("m||||||||"),
        QStringLiteral("f|Chevrolet|||||||"),
        QStringLiteral("a|Camaro  -  SS|.. 2012|o||Disc|Vented|BD0300|"),
    };
    QCOMPARE(describe(logic().lines()), expected);
    // Rows 0, 1 and 2 are a market heading, a manufacturer heading and an application, so these
    // three checks cover the height of each kind.
    QCOMPARE(logic().lines()[0].rowHeight(), 20);
    QCOMPARE(logic().lines()[1].rowHeight(), 19);
    QCOMPARE(logic().lines()[2].rowHeight(), 18);

    // A search with fewer results drops the rows beyond its own.
    SearchInputs inputs;
    // This takes the grid from twenty lines to three: the one matching application and its two
    // headings.
    inputs.code.code = QStringLiteral("BD0300");
    QCOMPARE(logic().RunSearch(SearchKind::Code, inputs), SearchOutcome::Done);
    QCOMPARE(describe(logic().lines()),
             (QStringList{QStringLiteral("m||||||||"), QStringLiteral("f|Chevrolet|||||||"),
                          QStringLiteral("a|Camaro  -  SS|.. 2012|o||Disc|Vented|BD0300|")}));
}

// The row numbers are those of the grid spelled out in allApplicationsGrid: 0 South America, 1
// Ford, 2 its first application, 6 Brazil, 7 Chevrolet, 10 Fiat, 11 Palio, 12 Uno with the HP
// part, 19 the last line. A change to the hand-made tables that adds or removes a line shifts
// them.
void TestSearchLogic::gridRulesOnHeadings() {
    QCOMPARE(logic().RunSearch(SearchKind::Code, {}), SearchOutcome::Done);
    QVERIFY(logic().CanOpenSheet());
    // After a search the selection moves to row 1 (a manufacturer heading, never drawn selected).
    QCOMPARE(logic().CurrentRow(), 0);
    QCOMPARE(logic().RowToSelectAfterClick(), std::optional<int>(1));
    // A click on a manufacturer heading selects the first application under it.
    logic().setCurrentRow(10);
    QCOMPARE(logic().RowToSelectAfterClick(), std::optional<int>(11));
    // RowToSelectAfterClick just proposes a row. The current row stays at 10 until the caller sets
    // it.
    QCOMPARE(logic().CurrentRow(), 10);
    // A click on an application keeps the selection.
    logic().setCurrentRow(11);
    QCOMPARE(logic().RowToSelectAfterClick(), std::nullopt);
    // A position outside the rows gives row 0.
    logic().setCurrentRow(-1);
    QCOMPARE(logic().CurrentRow(), 0);

    // Double click on row 0 opens the first application (row 2).
    QCOMPARE(logic().SelectedProductCode(), QStringLiteral("900304"));
    // Unlike the click rule, asking for the product code moves the current row to the line it was
    // read from. From row 0 it passes both headings and lands on row 2.
    QCOMPARE(logic().CurrentRow(), 2);
    // On a manufacturer heading: the application below it.
    logic().setCurrentRow(10);
    QCOMPARE(logic().SelectedProductCode(), QStringLiteral("900123"));
    QCOMPARE(logic().CurrentRow(), 11);
    // An HP part opens its 95 code.
    logic().setCurrentRow(12);
    // The display prefix maps to the first two digits of the product code: BD0304 is 900304 and
    // HP0123 is 950123.
    QCOMPARE(logic().SelectedProductCode(), QStringLiteral("950123"));
    QCOMPARE(logic().CurrentRow(), 12);
    // A market heading other than the first has a manufacturer heading below it: no code.
    logic().setCurrentRow(6);
    QCOMPARE(logic().SelectedProductCode(), QString());
    // From any heading but row 0 the step is one row down. From row 6 that reaches the heading in
    // row 7, which has no code, yet the current row has moved there all the same.
    QCOMPARE(logic().CurrentRow(), 7);
    // The last line, and a row beyond the grid.
    logic().setCurrentRow(19);
    QCOMPARE(logic().SelectedProductCode(), QStringLiteral("900300"));
    logic().setCurrentRow(40);
    // A row past the end gives an empty code and no row to select.
    QCOMPARE(logic().SelectedProductCode(), QString());
    QCOMPARE(logic().RowToSelectAfterClick(), std::nullopt);
}

void TestSearchLogic::emptyGridRules() {
    QCOMPARE(logic().RunSearch(SearchKind::Clear), SearchOutcome::Done);
    // The blank line has the application kind, so having a line of that kind is not enough to open
    // a sheet. With a single line there is also no row 1 to move the selection to.
    QVERIFY(!logic().CanOpenSheet());
    QCOMPARE(logic().RowToSelectAfterClick(), std::nullopt);
    QCOMPARE(logic().SelectedProductCode(), QString());
}

void TestSearchLogic::workedExample() {
    markets({2});
    const std::optional<QStringList> vehicles = logic().ManufacturerChanged(QStringLiteral("Chevrolet"));
    QVERIFY(vehicles);
    // The all-vehicles entry comes first, then the vehicles of the checked markets. Camaro is a
    // Chevrolet too but belongs to market 5, so it is missing here.
    QCOMPARE(*vehicles, (QStringList{QStringLiteral("All"), QStringLiteral("Celta")}));
    SearchInputs inputs;
    inputs.vehicle.manufacturer = QStringLiteral("Chevrolet");
    // Position 0 is the all-vehicles entry, so the filter gets no CODVEICULO clause.
    inputs.vehicle.vehiclePosition = 0;
    inputs.vehicle.year = QStringLiteral("2005");
    // Position 1 asks for the front axle. The clause takes EIXO 1 or 3, because 3 marks parts that
    // fit both axles.
    inputs.vehicle.axlePosition = 1;
    QCOMPARE(logic().RunSearch(SearchKind::Vehicle, inputs), SearchOutcome::Done);
    // Celta Life starts in 2005 and has no end, so it passes 2005 <= 2005 and the IS NULL branch.
    // Celta Spirit runs from 2001 to 2006 and passes the year test as well; the axle clause alone
    // drops it.
    QCOMPARE(logic().LastSearchFilter(),
             QStringLiteral(
                 " (CodMercado = 0  or CodMercado = 2) AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6)  AND "
                 "CODMONTADORA = 13 AND ANOFABRMIN <= 2005 AND (AnoFabrMax >= 2005 OR AnoFabrMax IS NULL) "
                 "AND (EIXO = 1 OR EIXO = 3)"));
    // Celta Life (2005 on, both axles) matches; Celta Spirit (rear axle) does not.
    QCOMPARE(describe(logic().lines()),
             (QStringList{QStringLiteral("m|Brazil|||||||"), QStringLiteral("f|Chevrolet|||||||"),
                          QStringLiteral("a|Celta  -  Life|2005 ..|o|o |Disc|Solid|BD0200|")}));
}

void TestSearchLogic::vehicleSearch_data() {
    QTest::addColumn<QList<int>>("markets");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("vehicle"); // empty: the all-vehicles entry
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("axle");
    QTest::addColumn<QString>("clauses"); // after the market clause and the developed filter
    QTest::addColumn<QStringList>("codes");
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    // Axle -1 means that no entry is chosen. The codes come in grid order: three Brazilian
    // applications, then the Punto in Europe, which uses the same part as the first.
    QTest::newRow("manufacturer only: all its applications")
        << QList<int>{0} << s("Fiat") << QString() << QString() << -1 << s(" AND CODMONTADORA = 25")
        << QStringList{s("BD0123"), s("HP0123"), s("BD0124"), s("BD0123")};
    QTest::newRow("the empty axle entry adds nothing")
        << QList<int>{0} << s("Fiat") << QString() << QString() << 0 << s(" AND CODMONTADORA = 25")
        << QStringList{s("BD0123"), s("HP0123"), s("BD0124"), s("BD0123")};
    // Brazil is checked alone because the name Palio has two codes. With all markets the Europe
    // one, 2340, would be taken, as vehicleNameWithTwoCodes shows.
    QTest::newRow("vehicle") << QList<int>{2} << s("Fiat") << s("Palio") << QString() << -1
                             << s(" AND CODMONTADORA = 25 AND CODVEICULO = 2337")
                             << QStringList{s("BD0123"), s("BD0124")};
    // A whole code is written bare, while a code with a fraction is quoted and uses the decimal
    // comma.
    QTest::newRow("vehicle code with a fraction")
        << QList<int>{2} << s("Fiat") << s("Uno") << QString() << -1
        << s(" AND CODMONTADORA = 25 AND CODVEICULO = '2338,5'") << QStringList{s("HP0123")};
    // The open span from 1999 and the closed one from 1999 to 2003 both contain 2000. The Punto
    // with ".. 3/2010" drops out, as does the Palio without years: a missing end is let through by
    // IS NULL, but a missing start has no such branch.
    QTest::newRow("year inside an open span and a closed one")
        << QList<int>{0} << s("Fiat") << QString() << s("2000") << -1
        << s(" AND CODMONTADORA = 25 AND ANOFABRMIN <= 2000 AND (AnoFabrMax >= 2000 OR AnoFabrMax IS NULL)")
        << QStringList{s("BD0123"), s("HP0123")};
    // Uno ends in 2003, so AnoFabrMax >= 2004 fails and just the Palio without an end remains.
    QTest::newRow("year after a span's end")
        << QList<int>{0} << s("Fiat") << QString() << s("2004") << -1
        << s(" AND CODMONTADORA = 25 AND ANOFABRMIN <= 2004 AND (AnoFabrMax >= 2004 OR AnoFabrMax IS NULL)")
        << QStringList{s("BD0123")};
    // The lower limit is a valid year; the search runs and finds nothing because no Fiat span
    // starts that early. A year of 1899 stops the search instead, as vehicleSearchStops shows.
    QTest::newRow("year 1900 is accepted")
        << QList<int>{0} << s("Fiat") << QString() << s("1900") << -1
        << s(" AND CODMONTADORA = 25 AND ANOFABRMIN <= 1900 AND (AnoFabrMax >= 1900 OR AnoFabrMax IS NULL)")
        << QStringList{};
    QTest::newRow("year 2100 is accepted")
        << QList<int>{0} << s("Fiat") << QString() << s("2100") << -1
        << s(" AND CODMONTADORA = 25 AND ANOFABRMIN <= 2100 AND (AnoFabrMax >= 2100 OR AnoFabrMax IS NULL)")
        << QStringList{s("BD0123")};
    QTest::newRow("rear axle takes both axles too")
        << QList<int>{0} << s("Fiat") << QString() << QString() << 2
        << s(" AND CODMONTADORA = 25 AND (EIXO = 2 OR EIXO = 3)") << QStringList{s("HP0123"), s("BD0124")};
    // Of the four Ford applications, one is rear only and the Focus has no axle mark, so neither
    // matches EIXO 1 or 3.
    QTest::newRow("front axle") << QList<int>{0} << s("Ford") << QString() << QString() << 1
                                << s(" AND CODMONTADORA = 30 AND (EIXO = 1 OR EIXO = 3)")
                                << QStringList{s("BD0304"), s("BD0302")};
}

void TestSearchLogic::vehicleSearch() {
    QFETCH(QList<int>, markets);
    QFETCH(QString, maker);
    QFETCH(QString, vehicle);
    QFETCH(QString, year);
    QFETCH(int, axle);
    QFETCH(QString, clauses);
    QFETCH(QStringList, codes);
    // The setup of markets() is repeated by hand because the positions arrive as a QList and that
    // method takes an initializer list. The fetched variable also hides the method's name.
    m_logic = std::make_unique<SearchLogic>(*m_tables, kEnglish);
    logic().SetUpMarkets(-1);
    for (int p : markets)
        logic().SetMarketChecked(p, true);
    logic().FillManufacturerList();
    const std::optional<QStringList> vehicles = logic().ManufacturerChanged(maker);
    QVERIFY(vehicles);
    SearchInputs inputs;
    inputs.vehicle.manufacturer = maker;
    inputs.vehicle.vehiclePosition = 0;
    if (!vehicle.isEmpty()) {
        // The code used in the search comes from this call. The position just has to be above 0,
        // since 0 would leave the vehicle out.
        QVERIFY(logic().VehicleChanged(vehicle));
        inputs.vehicle.vehiclePosition = int(vehicles->indexOf(vehicle));
        QVERIFY(inputs.vehicle.vehiclePosition > 0);
    }
    inputs.vehicle.year = year;
    inputs.vehicle.axlePosition = axle;
    QCOMPARE(logic().RunSearch(SearchKind::Vehicle, inputs), SearchOutcome::Done);
    QCOMPARE(logic().LastSearchFilter(), logic().MarketClause() + kDeveloped + clauses);
    // The leading :: picks the helper function, because the fetched list has the same name and
    // hides it.
    QCOMPARE(::codes(logic()), codes);
}

void TestSearchLogic::vehicleSearchStops_data() {
    QTest::addColumn<QString>("maker"); // what cbMontadora shows
    QTest::addColumn<bool>("chosen");   // whether the manufacturer change ran for it
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("outcome");
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    // The Fiat change has run for this row, but the box shows nothing, and that is enough to stop
    // the search.
    QTest::newRow("no manufacturer") << QString() << true << QString() << int(SearchOutcome::NoManufacturer);
    // Both inputs are wrong here. The expected outcome fixes the order of the checks: manufacturer
    // first, then year.
    QTest::newRow("no manufacturer, bad year")
        << QString() << true << s("205") << int(SearchOutcome::NoManufacturer);
    // The reverse case: the box shows a name, but ManufacturerChanged never ran, so no
    // manufacturer is current.
    QTest::newRow("never chosen") << s("Fiat") << false << QString() << int(SearchOutcome::NoManufacturer);
    QTest::newRow("205") << s("Fiat") << true << s("205") << int(SearchOutcome::BadYear);
    // 1899 and 2101 lie just outside the accepted range. Its two ends, 1900 and 2100, are rows in
    // vehicleSearch_data.
    QTest::newRow("1899") << s("Fiat") << true << s("1899") << int(SearchOutcome::BadYear);
    QTest::newRow("2101") << s("Fiat") << true << s("2101") << int(SearchOutcome::BadYear);
    QTest::newRow("20x5") << s("Fiat") << true << s("20x5") << int(SearchOutcome::BadYear);
}

void TestSearchLogic::vehicleSearchStops() {
    QFETCH(QString, maker);
    QFETCH(bool, chosen);
    QFETCH(QString, year);
    QFETCH(int, outcome);
    // Fills the grid and sets a filter first, so that a stopped search has something it could
    // wrongly change. The manufacturer change below is covered by the same comparisons.
    QCOMPARE(logic().RunSearch(SearchKind::Code, {}), SearchOutcome::Done);
    const QString filter = logic().LastSearchFilter();
    const QStringList lines = describe(logic().lines());
    logic().setCurrentRow(4);
    if (chosen)
        QVERIFY(logic().ManufacturerChanged(QStringLiteral("Fiat")));
    SearchInputs inputs;
    inputs.vehicle.manufacturer = maker;
    inputs.vehicle.vehiclePosition = 0;
    inputs.vehicle.year = year;
    QCOMPARE(int(logic().RunSearch(SearchKind::Vehicle, inputs)), outcome);
    // Nothing of the screen's state changed.
    QCOMPARE(logic().LastSearchFilter(), filter);
    QCOMPARE(describe(logic().lines()), lines);
    QCOMPARE(logic().CurrentRow(), 4);
}

void TestSearchLogic::vehicleNameWithTwoCodes() {
    // Palio has the codes 2340 (Europe, stored first) and 2337 (Brazil): listed once, and choosing
    // it takes the first row in name order, so the search uses 2340 only.
    const std::optional<QStringList> vehicles = logic().ManufacturerChanged(QStringLiteral("Fiat"));
    QVERIFY(vehicles);
    QCOMPARE(*vehicles, (QStringList{QStringLiteral("All"), QStringLiteral("Palio"), QStringLiteral("Punto"),
                                     QStringLiteral("Uno")}));
    QVERIFY(logic().VehicleChanged(QStringLiteral("Palio")));
    SearchInputs inputs;
    inputs.vehicle.manufacturer = QStringLiteral("Fiat");
    inputs.vehicle.vehiclePosition = 1;
    QCOMPARE(logic().RunSearch(SearchKind::Vehicle, inputs), SearchOutcome::Done);
    QVERIFY(
        logic().LastSearchFilter().endsWith(QLatin1String(" AND CODMONTADORA = 25 AND CODVEICULO = 2340")));
    // The applications of the Palio carry the code 2337, so the search for 2340 runs normally and
    // finds nothing.
    QCOMPARE(describe(logic().lines()), kEmptyGrid);
    // The all-vehicles entry matches no vehicle and leaves the choice; position 0 ignores it.
    QVERIFY(!logic().VehicleChanged(QStringLiteral("All")));
    inputs.vehicle.vehiclePosition = 0;
    QCOMPARE(logic().RunSearch(SearchKind::Vehicle, inputs), SearchOutcome::Done);
    QVERIFY(logic().LastSearchFilter().endsWith(QLatin1String(" AND CODMONTADORA = 25")));
    // A new manufacturer makes its first vehicle row current until a vehicle is chosen.
    QVERIFY(logic().ManufacturerChanged(QStringLiteral("Ford")));
    inputs.vehicle.manufacturer = QStringLiteral("Ford");
    inputs.vehicle.vehiclePosition = 1;
    // No VehicleChanged has run since the change to Ford, so 2370 comes from the first row of the
    // new vehicle list.
    QCOMPARE(logic().RunSearch(SearchKind::Vehicle, inputs), SearchOutcome::Done);
    QVERIFY(
        logic().LastSearchFilter().endsWith(QLatin1String(" AND CODMONTADORA = 30 AND CODVEICULO = 2370")));
}

// The report selection filters the shared vehicle table for its own lists; a vehicle chosen
// afterwards is still looked up among the search screen's vehicles, and a name that is not found
// never searches with the previous vehicle's code.
void TestSearchLogic::vehicleChoiceAfterAnotherScreenFilteredTheVehicles() {
    QVERIFY(logic().ManufacturerChanged(QStringLiteral("Fiat")));
    // Punto is chosen before the table is disturbed, so a lookup that fails quietly would show up
    // as Punto's code in the next filter.
    QVERIFY(logic().VehicleChanged(QStringLiteral("Punto")));
    kavrin::data::Table& vehicles = m_tables->cdsPesqVeiculoVeiculo;
    // Imitates the other screen: the shared table now shows the vehicles of manufacturer 13,
    // Chevrolet, among which there is no Palio.
    vehicles.setFiltered(false);
    vehicles.setFilter("CODMONTADORA = 13");
    vehicles.setSortFields("Veiculo");
    vehicles.setFiltered(true);

    SearchInputs inputs;
    inputs.vehicle.manufacturer = QStringLiteral("Fiat");
    inputs.vehicle.vehiclePosition = 1;
    QVERIFY(logic().VehicleChanged(QStringLiteral("Palio")));
    QCOMPARE(logic().RunSearch(SearchKind::Vehicle, inputs), SearchOutcome::Done);
    QVERIFY2(
        logic().LastSearchFilter().endsWith(QLatin1String(" AND CODMONTADORA = 25 AND CODVEICULO = 2340")),
        qPrintable(logic().LastSearchFilter()));

    QVERIFY(logic().VehicleChanged(QStringLiteral("Punto")));
    QVERIFY(!logic().VehicleChanged(QStringLiteral("Brava"))); // not developed: not in the list
    inputs.vehicle.vehiclePosition = 2;
    QCOMPARE(logic().RunSearch(SearchKind::Vehicle, inputs), SearchOutcome::Done);
    // Punto was current before the name that was not found. The filter ending at the manufacturer
    // shows that the failed choice dropped Punto's code, even though position 2 asks for a
    // vehicle.
    QVERIFY2(logic().LastSearchFilter().endsWith(QLatin1String(" AND CODMONTADORA = 25")),
             qPrintable(logic().LastSearchFilter()));
}

void TestSearchLogic::originalNumberSearch_data() {
    QTest::addColumn<QList<int>>("markets");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("clause");
    QTest::addColumn<QStringList>("codes");
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    // The search first turns the original number into a product code and then filters the
    // applications by it. 7700ABC leads to 900123, which has one application in Brazil and one in
    // Europe, hence the code twice.
    QTest::newRow("as stored") << QList<int>{0} << s("7700ABC") << s(" AND CODKAVRIN = 900123")
                               << QStringList{s("BD0123"), s("BD0123")};
    QTest::newRow("lower case") << QList<int>{0} << s("7700abc") << s(" AND CODKAVRIN = 900123")
                                << QStringList{s("BD0123"), s("BD0123")};
    // Case is ignored, but the text is neither trimmed nor matched in part. A number that is not
    // found still ends as Done, with the code -1 that leaves the grid empty.
    QTest::newRow("trailing blank") << QList<int>{0} << s("7700ABC ") << s(" AND CODKAVRIN = -1")
                                    << QStringList{};
    QTest::newRow("part of a number")
        << QList<int>{0} << s("7700") << s(" AND CODKAVRIN = -1") << QStringList{};
    QTest::newRow("empty box") << QList<int>{0} << QString() << s(" AND CODKAVRIN = -1") << QStringList{};
    QTest::newRow("no product code") << QList<int>{0} << s("zz-9") << s(" AND CODKAVRIN = -1")
                                     << QStringList{};
    QTest::newRow("the numbers are not filtered by development")
        << QList<int>{0} << s("51100") << s(" AND CODKAVRIN = 900124") << QStringList{s("BD0124")};
    // The number is found and its product code is in the filter, but that part's one application
    // is in Brazil, so Europe alone shows nothing.
    QTest::newRow("the markets still limit the applications")
        << QList<int>{3} << s("46401-x") << s(" AND CODKAVRIN = 950123") << QStringList{};
    QTest::newRow("Europe") << QList<int>{3} << s("7700ABC") << s(" AND CODKAVRIN = 900123")
                            << QStringList{s("BD0123")};
}

void TestSearchLogic::originalNumberSearch() {
    QFETCH(QList<int>, markets);
    QFETCH(QString, number);
    QFETCH(QString, clause);
    QFETCH(QStringList, codes);
    // Clears the check set by init before applying the row's markets. This search does not use the
    // manufacturer list, so the list is not rebuilt.
    logic().SetUpMarkets(-1);
    for (int p : markets)
        logic().SetMarketChecked(p, true);
    SearchInputs inputs;
    inputs.originalNumber.number = number;
    QCOMPARE(logic().RunSearch(SearchKind::OriginalNumber, inputs), SearchOutcome::Done);
    QCOMPARE(logic().LastSearchFilter(), logic().MarketClause() + kDeveloped + clause);
    QCOMPARE(::codes(logic()), codes);
}

void TestSearchLogic::codeSearch_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("clause");
    QTest::addColumn<QStringList>("codes");
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    const QStringList bd0123{s("BD0123"), s("BD0123")};
    // The digits are kept and tried twice, as typed and with 90 in front. BD0123 gives 0123, and
    // 900123 is the alternative that matches.
    QTest::newRow("display code") << s("BD0123") << s(" AND (CodKavrin = 0123 OR CodKavrin = 900123)")
                                  << bd0123;
    QTest::newRow("four digits") << s("0123") << s(" AND (CodKavrin = 0123 OR CodKavrin = 900123)") << bd0123;
    QTest::newRow("product code") << s("900123") << s(" AND (CodKavrin = 900123 OR CodKavrin = 90900123)")
                                  << bd0123;
    QTest::newRow("other characters dropped")
        << s(" bd-01.23 ") << s(" AND (CodKavrin = 0123 OR CodKavrin = 900123)") << bd0123;
    // Putting 90 before 123 gives 90123, which is no part; the zero of 0123 has to be typed.
    QTest::newRow("digits are not padded")
        << s("123") << s(" AND (CodKavrin = 123 OR CodKavrin = 90123)") << QStringList{};
    // The letters are dropped, so HP0123 and BD0123 give the same filter. An HP part is reached by
    // its full product code, as in the next row.
    QTest::newRow("HP display code finds the BD part")
        << s("HP0123") << s(" AND (CodKavrin = 0123 OR CodKavrin = 900123)") << bd0123;
    QTest::newRow("HP part by its product code")
        << s("950123") << s(" AND (CodKavrin = 950123 OR CodKavrin = 90950123)") << QStringList{s("HP0123")};
    // Without digits there is no code clause at all, so the result is the full grid and not an
    // empty one.
    QTest::newRow("no digits: every application")
        << s("BD") << QString()
        << QStringList{s("BD0304"), s("BD0305"), s("BD0302"), s("BD0303"), s("BD0200"), s("BD0201"),
                       s("BD0123"), s("HP0123"), s("BD0124"), s("BD0123"), s("BD0300")};
    // This number is larger than a signed 64-bit integer can hold, and the filter falls back to
    // the code that matches nothing.
    QTest::newRow("too many digits for any part")
        << s("12345678901234567890") << s(" AND CODKAVRIN = -1") << QStringList{};
    QTest::newRow("sixteen digits")
        << s("0000000000900123") << s(" AND (CodKavrin = 0000000000900123 OR CodKavrin = 900000000000900123)")
        << bd0123;
    QTest::newRow("seventeen digits with leading zeros")
        << s("00000000000900123")
        << s(" AND (CodKavrin = 00000000000900123 OR CodKavrin = 9000000000000900123)") << bd0123;
    // With 90 in front this becomes 9099999999999999999, still below the signed 64-bit limit of
    // 9223372036854775807. One more digit after the 90 would pass it.
    QTest::newRow("seventeen digits, the largest")
        << s("99999999999999999")
        << s(" AND (CodKavrin = 99999999999999999 OR CodKavrin = 9099999999999999999)") << QStringList{};
    // The value is just 900123, so the digits themselves stay usable in spite of their length. The
    // alternative with 90 in front is left out, which leaves a single term in the brackets.
    QTest::newRow("more leading zeros than 90 leaves room for")
        << s("BD00000000000000000000900123") << s(" AND (CodKavrin = 00000000000000000000900123)") << bd0123;
}

void TestSearchLogic::codeSearch() {
    QFETCH(QString, code);
    QFETCH(QString, clause);
    QFETCH(QStringList, codes);
    SearchInputs inputs;
    inputs.code.code = code;
    QCOMPARE(logic().RunSearch(SearchKind::Code, inputs), SearchOutcome::Done);
    QCOMPARE(logic().LastSearchFilter(), kAll + kDeveloped + clause);
    QCOMPARE(::codes(logic()), codes);
}

void TestSearchLogic::dimensionSearch_data() {
    // Position 0 is the disc and gives TIPOPECA 1 or 3; position 1 is the drum and gives 2 or 4.
    // For hub and track, position 0 adds no clause and the other positions go into CUBO and
    // TIPOPISTA as they are.
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("hub");
    QTest::addColumn<int>("track");
    QTest::addColumn<QStringList>("measures"); // box=value pairs, boxes by MeasureBox number
    QTest::addColumn<QString>("measureClauses");
    // One term for each row found in the measures table, in that table's order and with repeats,
    // so 900123 can appear twice. The codes column follows the grid order instead: 900302 is the
    // last alternative but the first line.
    QTest::addColumn<QString>("alternatives");
    QTest::addColumn<QStringList>("codes");
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    QTest::newRow("disc, no measure")
        << 0 << 0 << 0 << QStringList{} << s(" AND (TIPOPECA = 1 OR TIPOPECA = 3)")
        << s(" OR CodKavrin = 900123 OR CodKavrin = 900123 OR CodKavrin = 950123 OR CodKavrin = 900200 OR "
             "CodKavrin = 900300 OR CodKavrin = 900302")
        << QStringList{s("BD0302"), s("BD0200"), s("BD0123"), s("HP0123"), s("BD0123"), s("BD0300")};
    // A length matches within 2 on either side, so 228 becomes 226 to 230. The bounds are written
    // in quotes.
    QTest::newRow("drum with hub and Ø")
        << 1 << 1 << 0 << QStringList{s("2=228")}
        << s(" AND (TIPOPECA = 2 OR TIPOPECA = 4) AND CUBO = 1 AND DIAM >= '226' AND DIAM <= '230'")
        << s(" OR CodKavrin = 900124") << QStringList{s("BD0124")};
    QTest::newRow("TH 20 keeps 18 to 22, both included")
        << 0 << 0 << 0 << QStringList{s("0=20")}
        << s(" AND (TIPOPECA = 1 OR TIPOPECA = 3) AND TH >= '18' AND TH <= '22'")
        << s(" OR CodKavrin = 900123 OR CodKavrin = 900123 OR CodKavrin = 950123 OR CodKavrin = 900300 OR "
             "CodKavrin = 900302")
        << QStringList{s("BD0302"), s("BD0123"), s("HP0123"), s("BD0123"), s("BD0300")};
    // The number of holes is compared exactly, without a tolerance, and a whole number is written
    // without quotes.
    QTest::newRow("without hub, ventilated, holes")
        << 0 << 2 << 2 << QStringList{s("9=5")}
        << s(" AND (TIPOPECA = 1 OR TIPOPECA = 3) AND CUBO = 2 AND TIPOPISTA = 2 AND QTDEE = 5")
        << s(" OR CodKavrin = 950123 OR CodKavrin = 900300") << QStringList{s("HP0123"), s("BD0300")};
    // The clauses follow the box order, not the order of the pairs in the row. 16,5 becomes '14,5'
    // to '18,5'. The boxes with 0 and with no text add nothing.
    QTest::newRow("every length box, in order, with decimals")
        << 0 << 0 << 1
        << QStringList{s("0=18"), s("1=16,5"), s("4=240"), s("5=40"), s("6=60"), s("7=55"), s("2=0"), s("3=")}
        << s(" AND (TIPOPECA = 1 OR TIPOPECA = 3) AND TIPOPISTA = 1 AND TH >= '16' AND TH <= '20' AND THMIN "
             ">= "
             "'14,5' AND THMIN <= '18,5' AND DIAMA >= '238' AND DIAMA <= '242' AND ALTB >= '38' AND ALTB <= "
             "'42' AND "
             "DIAMC1 >= '58' AND DIAMC1 <= '62' AND DIAMC2 >= '53' AND DIAMC2 <= '57'")
        << s(" OR CodKavrin = 900123 OR CodKavrin = 900123") << QStringList{s("BD0123"), s("BD0123")};
    QTest::newRow("drum boxes D, Ø Max") << 1 << 0 << 0 << QStringList{s("3=201"), s("8=39")}
                                         << s(" AND (TIPOPECA = 2 OR TIPOPECA = 4) AND DIAMMAX >= '199' AND "
                                              "DIAMMAX <= '203' AND LARGD >= '37' AND "
                                              "LARGD <= '41'")
                                         << s(" OR CodKavrin = 900201") << QStringList{s("BD0201")};
    // "18.5" uses a dot while the decimal separator is a comma, so it counts as no number, just
    // like "abc". Both boxes are skipped without an error and the result equals that of the search
    // without measures.
    QTest::newRow("other notation and text are ignored")
        << 0 << 0 << 0 << QStringList{s("0=18.5"), s("1=abc")} << s(" AND (TIPOPECA = 1 OR TIPOPECA = 3)")
        << s(" OR CodKavrin = 900123 OR CodKavrin = 900123 OR CodKavrin = 950123 OR CodKavrin = 900200 OR "
             "CodKavrin = 900300 OR CodKavrin = 900302")
        << QStringList{s("BD0302"), s("BD0200"), s("BD0123"), s("HP0123"), s("BD0123"), s("BD0300")};
    QTest::newRow("nothing matches")
        << 0 << 0 << 0 << QStringList{s("0=100")}
        << s(" AND (TIPOPECA = 1 OR TIPOPECA = 3) AND TH >= '98' AND TH <= '102'") << QString()
        << QStringList{};
    QTest::newRow("a hole count with a fraction matches nothing")
        << 0 << 0 << 0 << QStringList{s("9=4,5")}
        << s(" AND (TIPOPECA = 1 OR TIPOPECA = 3) AND QTDEE = '4,5'") << QString() << QStringList{};
}

void TestSearchLogic::dimensionSearch() {
    QFETCH(int, piece);
    QFETCH(int, hub);
    QFETCH(int, track);
    QFETCH(QStringList, measures);
    QFETCH(QString, measureClauses);
    QFETCH(QString, alternatives);
    QFETCH(QStringList, codes);
    SearchInputs inputs;
    inputs.dimensions.pieceTypePosition = piece;
    inputs.dimensions.hubPosition = hub;
    inputs.dimensions.trackPosition = track;
    for (const QString& pair : measures) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // The box number is the index into the array of measures. A pair such as "3=" gives an
        // empty text, the same as a box left blank.
        inputs.dimensions.measures[std::size_t(pair.left(equals).toInt())] = pair.mid(equals + 1);
    }
    QCOMPARE(logic().RunSearch(SearchKind::Dimensions, inputs), SearchOutcome::Done);
    const kavrin::data::Table& grid = m_tables->cdsGridMedida;
    // First step of the search: hub, track and measure clauses filter the measures table, and that
    // filter is still applied when the search has ended.
    QCOMPARE(QString::fromStdString(grid.filter()), kAll + kDeveloped + measureClauses);
    QVERIFY(grid.filtered());
    // Second step: the applications are filtered by the product codes found, not by the measures.
    // CodKavrin = 0 is a fixed first term, so every code can be appended with " OR" and the
    // brackets stay valid when there is none.
    QCOMPARE(logic().LastSearchFilter(), kAll + kDeveloped + QStringLiteral(" AND (CodKavrin = 0 ") +
                                             alternatives + QStringLiteral(") "));
    QCOMPARE(::codes(logic()), codes);
}

void TestSearchLogic::dimensionSearchWithoutAlternatives() {
    markets({2});
    SearchInputs inputs;
    inputs.dimensions.measures[std::size_t(MeasureBox::TH)] = QStringLiteral("100");
    QCOMPARE(logic().RunSearch(SearchKind::Dimensions, inputs), SearchOutcome::Done);
    QCOMPARE(
        logic().LastSearchFilter(),
        QStringLiteral(" (CodMercado = 0  or CodMercado = 2) AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6)  AND "
                       "(CodKavrin = 0 ) "));
    // With no code appended, the term for product 0 stands alone and matches no application, so
    // the grid falls back to its blank line.
    QCOMPARE(describe(logic().lines()), kEmptyGrid);
}

void TestSearchLogic::manufacturerList() {
    // Undeveloped (Lada) and competition-only (Tata) manufacturers are never listed.
    QCOMPARE(logic().FillManufacturerList(), (QStringList{QStringLiteral("Chevrolet"), QStringLiteral("Fiat"),
                                                          QStringLiteral("Ford"), QStringLiteral("Seat")}));
    const kavrin::data::Table& makers = m_tables->cdsPesqVeiculoMontadora;
    QCOMPARE(QString::fromStdString(makers.filter()), kAll + kDeveloped);
    QVERIFY(makers.filtered());

    // Built with Europe only; checking Brazil later does not add Brazilian-only manufacturers, but
    // the vehicle list follows the checks at the manufacturer change.
    markets({3});
    // Palio is listed for Europe through its code 2340, while Uno is a Brazilian vehicle and joins
    // the list once Brazil is checked below.
    QCOMPARE(logic().FillManufacturerList(), (QStringList{QStringLiteral("Fiat"), QStringLiteral("Seat")}));
    QCOMPARE(logic().ManufacturerChanged(QStringLiteral("Fiat")),
             std::optional<QStringList>(
                 {QStringLiteral("All"), QStringLiteral("Palio"), QStringLiteral("Punto")}));
    logic().SetMarketChecked(2, true);
    // Chevrolet has vehicles in Brazil, but the manufacturer list still dates from when Europe
    // alone was checked, so the name is refused. FillManufacturerList would have to run again to
    // add it.
    QCOMPARE(logic().ManufacturerChanged(QStringLiteral("Chevrolet")), std::nullopt);
    QCOMPARE(logic().ManufacturerChanged(QStringLiteral("Fiat")),
             std::optional<QStringList>({QStringLiteral("All"), QStringLiteral("Palio"),
                                         QStringLiteral("Punto"), QStringLiteral("Uno")}));
    QCOMPARE(logic().ManufacturerChanged(QString()), std::nullopt);
    QCOMPARE(logic().ManufacturerChanged(QStringLiteral("fiat")), std::nullopt); // names compare exactly
}

void TestSearchLogic::vehicleList() {
    QCOMPARE(logic().ManufacturerChanged(QStringLiteral("Chevrolet")),
             std::optional<QStringList>(
                 {QStringLiteral("All"), QStringLiteral("Camaro"), QStringLiteral("Celta")}));
    const kavrin::data::Table& vehicles = m_tables->cdsPesqVeiculoVeiculo;
    // The vehicle list is a filter on the shared table, with 13 as Chevrolet's code. There is one
    // space before the last AND here, where the search filters have two.
    QCOMPARE(QString::fromStdString(vehicles.filter()),
             kAll + QStringLiteral(" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND CODMONTADORA = 13"));
    QCOMPARE(QString::fromStdString(vehicles.sortFields()), QStringLiteral("Veiculo"));
    QVERIFY(vehicles.filtered());
    QVERIFY(logic().VehicleChanged(QStringLiteral("Celta")));
    QVERIFY(!logic().VehicleChanged(QStringLiteral("Corsa"))); // competitions only
}

void TestSearchLogic::noMarketChecked() {
    // Position 0 stands for all markets, so unchecking it clears them all and leaves the clause
    // with its first term.
    logic().SetMarketChecked(0, false);
    QCOMPARE(logic().MarketClause(), QStringLiteral(" (CodMercado = 0 )"));
    // The result is a list holding just the all-vehicles entry, not nullopt: Fiat is still in the
    // manufacturer list built by init, so the change is accepted.
    QCOMPARE(logic().ManufacturerChanged(QStringLiteral("Fiat")),
             std::optional<QStringList>(QStringList{QStringLiteral("All")}));
    QCOMPARE(logic().RunSearch(SearchKind::Code, {}), SearchOutcome::Done);
    QCOMPARE(describe(logic().lines()), kEmptyGrid);
    QCOMPARE(logic().FillCodeList(), QStringList());
}

void TestSearchLogic::codeList() {
    // Each developed part of the checked markets once, ascending, without HP parts.
    QCOMPARE(logic().FillCodeList(), (QStringList{QStringLiteral("BD0123"), QStringLiteral("BD0124"),
                                                  QStringLiteral("BD0200"), QStringLiteral("BD0300")}));
    QCOMPARE(QString::fromStdString(m_tables->cdsPesqCodKavrin.filter()), kAll + kDeveloped);
    markets({3});
    // 900123 is the one part with an application in both Brazil and Europe, so its code stays in
    // the list when Europe alone is checked.
    QCOMPARE(logic().FillCodeList(), QStringList{QStringLiteral("BD0123")});
}

void TestSearchLogic::firstFillPreparedAhead_data() {
    QTest::addColumn<int>("preparedMarket");
    QTest::addColumn<int>("screenMarket");
    QTest::newRow("all markets") << 0 << 0;
    QTest::newRow("Brazil") << 2 << 2;
    // The prepared market is a guess made before the screen opens. A wrong guess may cost time but
    // must not change what the screen shows.
    QTest::newRow("prepared for another market") << 2 << 3;
    QTest::newRow("no market") << -1 << -1;
}

// What the loading thread prepares changes no view and no list: the screen's fill over prepared
// tables gives what it gives over tables nobody prepared.
void TestSearchLogic::firstFillPreparedAhead() {
    QFETCH(int, preparedMarket);
    QFETCH(int, screenMarket);
    // A second set of the same tables that is never prepared, used as the reference for the final
    // comparison.
    kavrin::data::CatalogueTables plain;
    fixtures::loadHandMadeTables(plain);
    kavrin::data::Table& codes = m_tables->cdsPesqCodKavrin;
    // Copies taken before the preparation, so the checks after it compare against the earlier
    // state and not against the live table.
    const std::string codesFilter = codes.filter();
    const bool codesFiltered = codes.filtered();
    const std::string gridSort = m_tables->cdsStringGrid.sortFields();

    kavrin::search::PrepareFirstFill(*m_tables, preparedMarket);
    QCOMPARE(codes.filter(), codesFilter);
    QCOMPARE(codes.filtered(), codesFiltered);
    QCOMPARE(m_tables->cdsStringGrid.sortFields(), gridSort);

    // Runs the first fill in a fixed order: markets, manufacturer list, code list, then the
    // clearing search. The logic lives just inside the call. The filter and row count of the code
    // table are returned too, so a difference left in the table shows even if the lists agree.
    const auto fill = [screenMarket](kavrin::data::CatalogueTables& tables) {
        SearchLogic screen(tables, kEnglish);
        screen.SetUpMarkets(screenMarket);
        const QStringList manufacturers = screen.FillManufacturerList();
        const QStringList codeList = screen.FillCodeList();
        screen.RunSearch(SearchKind::Clear);
        return std::tuple{manufacturers, codeList, describe(screen.lines()), tables.cdsPesqCodKavrin.filter(),
                          tables.cdsPesqCodKavrin.count()};
    };
    QCOMPARE(fill(*m_tables), fill(plain));
}

void TestSearchLogic::languageOfTheLines() {
    // A second logic over the same tables as the one from init. The language changes the market
    // name and the words for piece and track; the names of manufacturers and vehicles and the
    // codes stay the same.
    SearchLogic portuguese(*m_tables, 2);
    portuguese.SetUpMarkets(0);
    SearchInputs inputs;
    inputs.code.code = QStringLiteral("950123");
    QCOMPARE(portuguese.RunSearch(SearchKind::Code, inputs), SearchOutcome::Done);
    QCOMPARE(describe(portuguese.lines()),
             (QStringList{QStringLiteral("m|Brasil|||||||"), QStringLiteral("f|Fiat|||||||"),
                          QStringLiteral("a|Uno|1999-2003|o|o |Disco|Ventilado|HP0123|")}));
    inputs.code.code = QStringLiteral("900124");
    QCOMPARE(portuguese.RunSearch(SearchKind::Code, inputs), SearchOutcome::Done);
    // The headings come first, so the last line is the application. A drum has no track word in
    // this language either, and that cell stays empty.
    QCOMPARE(describe(portuguese.lines()).last(), QStringLiteral("a|Palio  -  1.6| ||o |Tambor||BD0124|"));
}

// Builds a main function with a core application and no GUI, so the test runs without a display.
// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestSearchLogic)
#include "tst_searchlogic.moc"
