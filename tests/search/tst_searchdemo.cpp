// The searches over the small demo catalogue: for every kind, the grid lines equal those built
// independently from a separate copy of the applications table filtered with LastSearchFilter (as
// the results print does), and kavrin-catalog search prints the same filter and lines.
#include "kavrin/data/loadtable.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/search/crossref.h"
#include "kavrin/search/searchlogic.h"
#include "searchfixtures.h"
#include "tests/support/toolrun.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin::search;
namespace data = kavrin::data;
namespace testsupport = kavrin::testsupport;

namespace {

// Names the applications table's file inside the catalogue folder. expectedGrid and findSample
// each load their own copy through it, so it has to match the name under which the fixture stores
// that table.
const char kApplicationsFile[] = "8eb5a853d124022269c09d74266cc5cd";

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Flattens a line to its kind followed by its cells, with a tab before each cell. Empty cells
// therefore stay visible as neighbouring tabs: an application line with eight empty cells becomes
// "application" and eight tabs. The text patterns in demoHasWhatTheTestsNeed rely on this form.
QString describe(const GridLine& line) {
    QString out = line.kind == GridLine::Kind::Market         ? QStringLiteral("market")
                  : line.kind == GridLine::Kind::Manufacturer ? QStringLiteral("manufacturer")
                                                              : QStringLiteral("application");
    for (const QString& cell : line.cells)
        out += QLatin1Char('\t') + cell;
    return out;
}

// Keeps the order of the lines, so comparing two results also checks sorting and the place of the
// headings.
QStringList describe(const std::vector<GridLine>& lines) {
    QStringList out;
    for (const GridLine& line : lines)
        out << describe(line);
    return out;
}

// The grid as the rules describe it, read row by row through the table's own field reads.
QStringList expectedGrid(const std::filesystem::path& folder, const QString& filter, int language) {
    // Loading a fresh copy keeps the filter, sort order and current row of the tables used by the
    // search logic out of the expected result.
    data::Table table;
    data::LoadTable(table, folder / kApplicationsFile);
    // Market and manufacturer lead the sort because the loop below writes a heading whenever one
    // of them changes; rows of one group must be neighbours or its heading would appear more than
    // once.
    table.setSortFields("codMercado;Montadora;TipoPeca;Veiculo;CodModelo");
    table.setFilter(filter.toStdString());
    table.setFiltered(true);
    // A filter that lets no row through still gives one line: an application whose eight cells are
    // all empty, hence the eight tabs.
    if (table.isEmpty())
        return {QStringLiteral("application\t\t\t\t\t\t\t\t")};
    const auto text = [&](const char* field) { return q(table.text(field)); };
    const auto t = [&](int index) { return kavrin::i18n::GetTranslatedText(index, language); };
    QStringList lines;
    // Zero stands for "no heading written yet", so the first row gets both headings as long as its
    // codes are not 0.
    qint64 market = 0;
    qint64 maker = 0;
    // A heading fills only the first of the eight cells; these seven tabs add the remaining empty
    // ones so that headings and applications have the same width.
    const QString blanks7 = QStringLiteral("\t\t\t\t\t\t\t");
    for (table.first(); !table.eof(); table.next()) {
        if (table.integer("CodMercado") != market) {
            market = table.integer("CodMercado");
            // Forgetting the manufacturer makes its heading appear again under the new market. If
            // the last row of market 1 and the first row of market 2 both have manufacturer 7, the
            // second heading would be missing without this reset.
            maker = 0;
            lines << QStringLiteral("market\t") + MarketName(text("CodMercado"), language) + blanks7;
        }
        if (table.integer("CodMontadora") != maker) {
            maker = table.integer("CodMontadora");
            lines << QStringLiteral("manufacturer\t") + text("Montadora") + blanks7;
        }
        // Eixo 1 marks the front cell, 2 the rear cell and 3 both. The rear mark is "o " with a
        // trailing space, so a row with 3 contains "o", a tab and "o ", while a row with 2 has an
        // empty front cell before "o ".
        const qint64 axle = table.integer("Eixo");
        const qint64 piece = table.integer("TipoPeca");
        // Piece types 1 and 3 are shown as discs and all others as drums. Only discs get a track
        // text; for a drum that cell stays empty but still takes its place, so the code and the
        // remarks keep their columns.
        const bool disc = piece == 1 || piece == 3;
        // The cells must stand in the grid's column order, since the comparison is made on the
        // joined text. The model follows the vehicle name only where CodModelo is not null;
        // otherwise the name stands without the dash.
        QStringList cells{
            table.field("CodModelo").isNull() ? text("Veiculo")
                                              : text("Veiculo") + QStringLiteral("  -  ") + text("Modelo"),
            ProductionYears(text("MesFabrMin"), text("AnoFabrMin"), text("MesFabrMax"), text("AnoFabrMax")),
            axle == 1 || axle == 3 ? QStringLiteral("o") : QString(),
            axle == 2 || axle == 3 ? QStringLiteral("o ") : QString(),
            disc ? t(45) : t(46),
            disc ? (table.integer("TipoPista") == 1 ? t(37) : t(38)) : QString(),
            DisplayCode(text("CodKavrin")),
            text("Observacoes")};
        lines << QStringLiteral("application\t") + cells.join(QLatin1Char('\t'));
    }
    return lines;
}

} // namespace

// Checks the search logic in-process and through the command line tool against one demo catalogue.
// initTestCase writes the catalogue and picks search values that are known to occur in it; the
// data functions refer to these values by short names, which the test functions replace. Qt Test
// runs the slots in the order of their declaration, and m_logic keeps its state from one to the
// next, so each grid test sets the markets again before it searches.
class TestSearchDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void demoHasWhatTheTestsNeed();
    void gridEqualsTheFilteredTable_data();
    void gridEqualsTheFilteredTable();
    void command_data();
    void command();
    void commandErrors_data();
    void commandErrors();

private:
    // Holds the catalogue in a subfolder and is removed with the test object. The folder itself
    // has no tables of its own, which the "@empty" row of commandErrors makes use of.
    QTemporaryDir m_dir;
    std::filesystem::path m_folder;
    // The logic works directly on these tables: findSample reads the row that VehicleChanged
    // selected from here. They are declared before m_logic and so outlive it.
    data::CatalogueTables m_tables;
    std::unique_ptr<SearchLogic> m_logic; // one for all rows: its line cache serves every search
    // The manufacturer list for market position 0. "maker=1", "@maker0" and "@maker1" are indexes
    // into it, which is why initTestCase insists on a minimum size.
    QStringList m_makers;
    // Taken from the catalogue as written there; the grid test searches for it in lower case, the
    // command test in its original form.
    QString m_originalNumber;
    QString m_competitorNumber; // a visible competitor's number, written with other separators
    // An application that a vehicle search with every input finds: its manufacturer, vehicle
    // (whose first row in the vehicle list has the application's vehicle code), start year and axle.
    struct Sample {
        QString maker;
        QString vehicle;
        QString year;
        // A position in the axle choice, 1 for front and 2 for rear; command() turns it into the
        // matching word for --axle.
        int axle = 0;
    } m_sample;
    void findSample();

    static testsupport::ToolRun runTool(const QStringList& arguments,
                                        const QString& locale = QStringLiteral("C"));
};

// The steps depend on each other: the tables are loaded from the files just written, the
// manufacturer list is filled after the markets are set, and findSample needs m_makers.
void TestSearchDemo::initTestCase() {
    QVERIFY(m_dir.isValid());
    // A subfolder is used so that the temporary folder itself can serve as a catalogue folder
    // without tables.
    m_folder = fixtures::toPath(m_dir.path()) / "catalogue";
    fixtures::writeSmallDemoCatalogue(m_folder);
    data::LoadTables(m_tables, m_folder);
    // Language 3 here has to agree with the language given to expectedGrid in
    // gridEqualsTheFilteredTable, as market names and piece texts depend on it.
    m_logic = std::make_unique<SearchLogic>(m_tables, 3);
    m_logic->SetUpMarkets(0);
    m_makers = m_logic->FillManufacturerList();
    QVERIFY(m_makers.size() >= 3);
    data::Table& numbers = m_tables.cdsPesqNumOriNumOriginal;
    numbers.moveTo(numbers.count() / 2);
    m_originalNumber = q(numbers.text("CodigoOriginal"));
    const auto index = SharedCrossReference(m_tables);
    data::Table& equivalences = m_tables.cdsPesqFabrCodPeca;
    // Looks for the first equivalence number that contains a space and whose last match is a
    // competitor's. It is then stored in lower case with dots for spaces, so "AB 12" would become
    // "ab.12", and the search has to find it in spite of both changes. The loop ends as soon as a
    // number is stored.
    for (equivalences.first(); !equivalences.eof() && m_competitorNumber.isEmpty(); equivalences.next()) {
        const QString number = q(equivalences.text("CodEquivalencia"));
        const std::vector<CrossMatch> matches = index->Lookup(number);
        if (!matches.empty() && matches.back().kind == CrossKind::Competitor &&
            number.contains(QLatin1Char(' ')))
            m_competitorNumber = number.toLower().replace(QLatin1Char(' '), QLatin1Char('.'));
    }
    // Without such a number the competitor rows would search for an empty text and prove nothing.
    QVERIFY(!m_competitorNumber.isEmpty());
    findSample();
}

// Walks through a separate copy of the applications and keeps the first one that can be reached
// through the same choices a user makes: a manufacturer from the list, then a vehicle from that
// manufacturer's list. The filter leaves only rows with a usable market, start year and axle.
void TestSearchDemo::findSample() {
    data::Table apps;
    data::LoadTable(apps, m_folder / kApplicationsFile);
    apps.setFilter("(Desenvolvida = 1 OR Desenvolvida = 6) AND CodMercado >= 1 AND CodMercado <= 5 AND "
                   "AnoFabrMin >= 1900 AND Eixo >= 1 AND Eixo <= 3");
    apps.setFiltered(true);
    // A second logic object over the same tables, so trying out manufacturers and vehicles does
    // not go through m_logic.
    SearchLogic logic(m_tables, 3);
    logic.SetUpMarkets(0);
    logic.FillManufacturerList();
    for (apps.first(); !apps.eof(); apps.next()) {
        const QString maker = q(apps.text("Montadora"));
        const QString vehicle = q(apps.text("Veiculo"));
        // The order of the conditions matters: the vehicle is looked up in the list of the
        // manufacturer chosen just before, so ManufacturerChanged has to succeed first.
        if (!m_makers.contains(maker) || !logic.ManufacturerChanged(maker) || !logic.VehicleChanged(vehicle))
            continue;
        // VehicleChanged leaves the vehicle table on the row it selected. If that row carries
        // another code than the application, a search by this name would look for a different
        // vehicle, so the application is passed over.
        if (m_tables.cdsPesqVeiculoVeiculo.number("CodVeiculo") != apps.number("CodVeiculo"))
            continue;
        // Axle 2 stays rear, while 1 and 3 both become front: a part for both axles is looked for
        // by its front position.
        m_sample = {maker, vehicle, q(apps.text("AnoFabrMin")), apps.integer("Eixo") == 2 ? 2 : 1};
        return;
    }
    // QFAIL returns from this helper only, not from its caller. That is enough because findSample
    // is the last step of initTestCase.
    QFAIL("the demo catalogue has no application for a vehicle search");
}

// Releases the logic while the tables it works on still exist.
void TestSearchDemo::cleanupTestCase() {
    m_logic.reset();
}

// A code search without a code lists the applications of the markets set in initTestCase. If the
// catalogue lost one of the cases below, the comparisons would still pass but no longer cover it,
// so their presence is checked first.
void TestSearchDemo::demoHasWhatTheTestsNeed() {
    QCOMPARE(m_logic->RunSearch(SearchKind::Code, {}), SearchOutcome::Done);
    const QStringList lines = describe(m_logic->lines());
    // Headings are counted by the word at the start of the line. The later patterns look for a
    // cell starting with HP, a part for both axles, a rear drum with its empty track cell, a
    // vehicle followed by a model, and a cell ending in " ..". They use the tabs placed by
    // describe and the English text "Drum" of language 3.
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^market\t"))).size() >= 3);
    QVERIFY(!lines.filter(QStringLiteral("\tHP")).isEmpty());
    QVERIFY(!lines.filter(QStringLiteral("\to\to \t")).isEmpty());
    QVERIFY(!lines.filter(QStringLiteral("\t\to \tDrum\t\t")).isEmpty());
    QVERIFY(!lines.filter(QStringLiteral("  -  ")).isEmpty());
    QVERIFY(!lines.filter(QStringLiteral(" ..\t")).isEmpty());
}

// The kind travels as an int and is cast back in the test, so the enum needs no registration with
// Qt's meta-type system. Markets are positions in the market list, where 0 stands for all markets.
// The inputs "sample", "original" and "number" carry no value of their own; the test fills in what
// initTestCase found.
void TestSearchDemo::gridEqualsTheFilteredTable_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("markets");
    QTest::addColumn<QStringList>("inputs"); // name=value
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    QTest::newRow("clear") << int(SearchKind::Clear) << QList<int>{0} << QStringList{};
    QTest::newRow("every application") << int(SearchKind::Code) << QList<int>{0} << QStringList{};
    QTest::newRow("every Brazilian application") << int(SearchKind::Code) << QList<int>{2} << QStringList{};
    QTest::newRow("North America") << int(SearchKind::Code) << QList<int>{4} << QStringList{};
    QTest::newRow("one code") << int(SearchKind::Code) << QList<int>{0} << QStringList{s("code=BD0005")};
    QTest::newRow("manufacturer") << int(SearchKind::Vehicle) << QList<int>{0} << QStringList{s("maker=1")};
    QTest::newRow("manufacturer, vehicle, year, axle")
        << int(SearchKind::Vehicle) << QList<int>{0} << QStringList{s("sample")};
    QTest::newRow("original number") << int(SearchKind::OriginalNumber) << QList<int>{0}
                                     << QStringList{s("original")};
    QTest::newRow("disc, no measure") << int(SearchKind::Dimensions) << QList<int>{0} << QStringList{};
    // Piece position 1 is the drum and hub position 1 is with hub. Two checked markets also test a
    // filter that combines several of them.
    QTest::newRow("drum with hub") << int(SearchKind::Dimensions) << QList<int>{1, 3}
                                   << QStringList{s("piece=1"), s("hub=1")};
    QTest::newRow("vented disc, TH") << int(SearchKind::Dimensions) << QList<int>{0}
                                     << QStringList{s("track=2"), s("th=20")};
    QTest::newRow("competitor's number")
        << int(SearchKind::Number) << QList<int>{0} << QStringList{s("number")};
}

// Turns each input text into a field of SearchInputs, runs the search on the shared logic and
// compares the grid with expectedGrid. The inputs start out empty for each row, and the markets
// are set afresh, so nothing chosen for an earlier row is carried over.
void TestSearchDemo::gridEqualsTheFilteredTable() {
    QFETCH(int, kind);
    QFETCH(QList<int>, markets);
    QFETCH(QStringList, inputs);
    SearchLogic& logic = *m_logic;
    // Starts with no market checked, so that exactly the positions of this row are checked
    // afterwards; an empty list leaves none.
    logic.SetUpMarkets(-1);
    for (int p : markets)
        logic.SetMarketChecked(p, true);
    SearchInputs in;
    for (const QString& input : inputs) {
        // The name ends at the first equals sign and the value is all that follows, so "th=20"
        // gives "th" and "20". An input without the sign, such as "sample", gives an empty value.
        const QString name = input.section(QLatin1Char('='), 0, 0);
        const QString value = input.section(QLatin1Char('='), 1);
        if (name == QLatin1String("code")) {
            in.code.code = value;
        } else if (name == QLatin1String("maker")) {
            in.vehicle.manufacturer = m_makers.at(value.toInt());
            // Position 0 is the entry for all vehicles of the manufacturer.
            in.vehicle.vehiclePosition = 0;
            // The logic has to be told of the manufacturer before the search, since vehicle
            // positions refer to the list this call builds.
            QVERIFY(logic.ManufacturerChanged(in.vehicle.manufacturer));
        } else if (name == QLatin1String("sample")) {
            in.vehicle.manufacturer = m_sample.maker;
            const std::optional<QStringList> vehicles = logic.ManufacturerChanged(m_sample.maker);
            QVERIFY(vehicles);
            QVERIFY(logic.VehicleChanged(m_sample.vehicle));
            // The search starts at index 1 to leave out the entry for all vehicles, so the
            // position found is that of a real vehicle.
            in.vehicle.vehiclePosition = int(vehicles->indexOf(m_sample.vehicle, 1));
            in.vehicle.year = m_sample.year;
            in.vehicle.axlePosition = m_sample.axle;
        } else if (name == QLatin1String("vehicle")) {
            const std::optional<QStringList> vehicles = logic.ManufacturerChanged(in.vehicle.manufacturer);
            QVERIFY(vehicles && vehicles->size() > value.toInt());
            QVERIFY(logic.VehicleChanged(vehicles->at(value.toInt())));
            in.vehicle.vehiclePosition = value.toInt();
        } else if (name == QLatin1String("year")) {
            in.vehicle.year = value;
        } else if (name == QLatin1String("axle")) {
            in.vehicle.axlePosition = value.toInt();
        } else if (name == QLatin1String("original")) {
            // Lower case checks that the search does not depend on how the letters are typed; if
            // it did, the size check at the end would fail.
            in.originalNumber.number = m_originalNumber.toLower();
        } else if (name == QLatin1String("piece")) {
            in.dimensions.pieceTypePosition = value.toInt();
        } else if (name == QLatin1String("hub")) {
            in.dimensions.hubPosition = value.toInt();
        } else if (name == QLatin1String("track")) {
            in.dimensions.trackPosition = value.toInt();
        } else if (name == QLatin1String("th")) {
            in.dimensions.measures[std::size_t(MeasureBox::TH)] = value;
        } else if (name == QLatin1String("number")) {
            in.number.number = m_competitorNumber;
        }
    }
    QCOMPARE(logic.RunSearch(SearchKind(kind), in), SearchOutcome::Done);
    const QStringList lines = describe(logic.lines());
    QCOMPARE(lines, expectedGrid(m_folder, logic.LastSearchFilter(), 3));
    // A single hit already gives three lines: market, manufacturer and application. A search
    // without hits gives one empty application line, so more than two lines means that something
    // was found. Clearing the grid is exempt, as it need not find anything.
    if (kind != int(SearchKind::Clear))
        QVERIFY2(lines.size() > 2, "the search finds applications");
    QCOMPARE(logic.CurrentRow(), 0);
}

// Puts the subcommand in front of the arguments. The locale goes into the environment of the
// started tool only and leaves the test process unchanged, which is why command() has to set its
// own decimal separator to match.
testsupport::ToolRun TestSearchDemo::runTool(const QStringList& arguments, const QString& locale) {
    return testsupport::runCatalogTool(QStringList{QStringLiteral("search")} + arguments,
                                       testsupport::environmentWithLocale(locale));
}

// Each row describes one search twice: as arguments for the tool and as language, kind, markets
// and inputs for the logic. The two sides must mean the same. Arguments beginning with "@" are
// placeholders for values that initTestCase picks, and command() replaces them before the tool is
// started.
void TestSearchDemo::command_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("markets");
    QTest::addColumn<QStringList>("inputs"); // as in gridEqualsTheFilteredTable, plus measure boxes
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    const QString c = s("C");
    QTest::newRow("clear") << QStringList{s("--kind"), s("clear")} << c << 2 << int(SearchKind::Clear)
                           << QList<int>{0} << QStringList{};
    // Uses the joined form "--kind=code", while the other options in the row are followed by their
    // value as a separate argument; both forms have to work.
    QTest::newRow("code, Brazil, English")
        << QStringList{s("--kind=code"), s("--markets"), s("2"), s("--language"), s("3")} << c << 3
        << int(SearchKind::Code) << QList<int>{2} << QStringList{};
    QTest::newRow("code BD0005, South America and Europe")
        << QStringList{s("--kind"), s("code"), s("--code"), s("bd0005"), s("--markets"), s("1,3")} << c << 2
        << int(SearchKind::Code) << QList<int>{1, 3} << QStringList{s("code=bd0005")};
    QTest::newRow("vehicle") << QStringList{s("--kind"),       s("vehicle"),     s("--manufacturer"),
                                            s("@sampleMaker"), s("--vehicle"),   s("@sampleVehicle"),
                                            s("--year"),       s("@sampleYear"), s("--axle"),
                                            s("@sampleAxle")}
                             << c << 2 << int(SearchKind::Vehicle) << QList<int>{0}
                             << QStringList{s("sample")};
    // "All" is the text of the first vehicle entry in language 3, so the logic side uses
    // "maker=1", which sets vehicle position 0.
    QTest::newRow("vehicle, all vehicles by name")
        << QStringList{s("--kind"),    s("vehicle"), s("--manufacturer"), s("@maker1"),
                       s("--vehicle"), s("All"),     s("--language"),     s("3")}
        << c << 3 << int(SearchKind::Vehicle) << QList<int>{0} << QStringList{s("maker=1")};
    QTest::newRow("original number") << QStringList{s("--kind"), s("original"), s("--original"),
                                                    s("@original")}
                                     << c << 2 << int(SearchKind::OriginalNumber) << QList<int>{0}
                                     << QStringList{s("original")};
    // The tool must read "20,5" by the rules of its locale, and "all" for the markets must mean
    // the same as position 0. On the logic side, "ventilated" is track position 2.
    QTest::newRow("dimensions, decimal comma of the locale")
        << QStringList{s("--kind"),     s("dimensions"), s("--piece"), s("disc"),      s("--track"),
                       s("ventilated"), s("--th"),       s("20,5"),    s("--markets"), s("all")}
        << s("pt_BR.UTF-8") << 2 << int(SearchKind::Dimensions) << QList<int>{0}
        << QStringList{s("track=2"), s("th=20,5")};
    // "without" corresponds to hub position 2, as position 1 is with hub.
    QTest::newRow("dimensions, drum") << QStringList{s("--kind"), s("dimensions"), s("--piece"), s("drum"),
                                                     s("--hub"),  s("without"),    s("--diam"),  s("228.5")}
                                      << c << 2 << int(SearchKind::Dimensions) << QList<int>{0}
                                      << QStringList{s("piece=1"), s("hub=2"), s("diam=228.5")};
    QTest::newRow("competitor's number, Europe")
        << QStringList{s("--kind"), s("number"), s("--number"), s("@competitor"), s("--markets"), s("3")} << c
        << 3 << int(SearchKind::Number) << QList<int>{3} << QStringList{s("number")};
    QTest::newRow("no market") << QStringList{s("--kind"), s("code"), s("--markets"), s("none")} << c << 2
                               << int(SearchKind::Code) << QList<int>{} << QStringList{};
}

// Runs the search in-process first, then through the tool, and expects the tool to print the
// filter on its first line and the grid lines after it in the form describe gives them.
void TestSearchDemo::command() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, locale);
    QFETCH(int, language);
    QFETCH(int, kind);
    QFETCH(QList<int>, markets);
    QFETCH(QStringList, inputs);

    // The same search through the logic.
    data::CatalogueTables tables;
    // Fresh tables and a logic of its own are needed because the language is fixed when the logic
    // is created and differs between rows.
    data::LoadTables(tables, m_folder);
    SearchLogic logic(tables, language);
    logic.SetUpMarkets(-1);
    for (int p : markets)
        logic.SetMarketChecked(p, true);
    // Filled only after the markets are checked, because the list holds the manufacturers of the
    // checked markets.
    const QStringList makers = logic.FillManufacturerList();
    SearchInputs in;
    QStringList vehicles;
    // The decimal separator is shared by the whole process, so the old one is kept in order to put
    // it back after the search.
    const char before = data::decimalSeparator();
    // It has to be in place while RunSearch reads the measures: "20,5" needs the comma and "228.5"
    // the point.
    data::setDecimalSeparator(locale == QLatin1String("C") ? '.' : ',');
    for (const QString& input : inputs) {
        const QString name = input.section(QLatin1Char('='), 0, 0);
        const QString value = input.section(QLatin1Char('='), 1);
        if (name == QLatin1String("code")) {
            in.code.code = value;
        } else if (name == QLatin1String("maker")) {
            in.vehicle.manufacturer = makers.at(value.toInt());
            in.vehicle.vehiclePosition = 0;
            vehicles = logic.ManufacturerChanged(in.vehicle.manufacturer).value_or(QStringList());
        } else if (name == QLatin1String("sample")) {
            in.vehicle.manufacturer = m_sample.maker;
            vehicles = logic.ManufacturerChanged(m_sample.maker).value_or(QStringList());
            QVERIFY(logic.VehicleChanged(m_sample.vehicle));
            in.vehicle.vehiclePosition = int(vehicles.indexOf(m_sample.vehicle, 1));
            in.vehicle.year = m_sample.year;
            in.vehicle.axlePosition = m_sample.axle;
        } else if (name == QLatin1String("year")) {
            in.vehicle.year = value;
        } else if (name == QLatin1String("axle")) {
            in.vehicle.axlePosition = value.toInt();
        } else if (name == QLatin1String("original")) {
            in.originalNumber.number = m_originalNumber;
        } else if (name == QLatin1String("piece")) {
            in.dimensions.pieceTypePosition = value.toInt();
        } else if (name == QLatin1String("hub")) {
            in.dimensions.hubPosition = value.toInt();
        } else if (name == QLatin1String("track")) {
            in.dimensions.trackPosition = value.toInt();
        } else if (name == QLatin1String("th")) {
            in.dimensions.measures[std::size_t(MeasureBox::TH)] = value;
        } else if (name == QLatin1String("diam")) {
            in.dimensions.measures[std::size_t(MeasureBox::Diam)] = value;
        } else if (name == QLatin1String("number")) {
            in.number.number = m_competitorNumber;
        }
    }
    const SearchOutcome outcome = logic.RunSearch(SearchKind(kind), in);
    // Put back before the comparison, since a failing QCOMPARE leaves the function at once.
    data::setDecimalSeparator(before);
    QCOMPARE(outcome, SearchOutcome::Done);
    const QStringList expected = QStringList{logic.LastSearchFilter()} + describe(logic.lines());

    // Works on the copy fetched for this row, so the test table keeps its placeholders. Names are
    // inserted as whole arguments, which lets manufacturers and vehicles contain spaces without
    // quoting.
    for (QString& argument : arguments) {
        if (argument == QLatin1String("@maker0"))
            argument = m_makers.at(0);
        else if (argument == QLatin1String("@maker1"))
            argument = m_makers.at(1);
        else if (argument == QLatin1String("@sampleMaker"))
            argument = m_sample.maker;
        else if (argument == QLatin1String("@sampleVehicle"))
            argument = m_sample.vehicle;
        else if (argument == QLatin1String("@sampleYear"))
            argument = m_sample.year;
        else if (argument == QLatin1String("@sampleAxle"))
            argument = m_sample.axle == 1 ? QStringLiteral("front") : QStringLiteral("rear");
        else if (argument == QLatin1String("@original"))
            argument = m_originalNumber;
        else if (argument == QLatin1String("@competitor"))
            argument = m_competitorNumber;
    }
    const testsupport::ToolRun run =
        runTool(QStringList{m_dir.path() + QStringLiteral("/catalogue")} + arguments, locale);
    // The error text is compared before the exit code, so a failing run reports its message and
    // not just a number.
    QCOMPARE(run.errText(), QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outLines().join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
}

// Exit code 2 goes with command lines that are malformed or incomplete, and 1 with those that are
// refused because of the catalogue's contents or the rules of the search boxes. The message column
// holds only a part of the expected text.
void TestSearchDemo::commandErrors_data() {
    QTest::addColumn<QStringList>("arguments"); // after the catalogue folder; "-" drops the folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // The texts are read as UTF-8 because one expected message contains an accented letter.
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    QTest::newRow("no kind") << QStringList{} << 2 << s("--kind is missing");
    QTest::newRow("unknown kind") << QStringList{s("--kind"), s("price")} << 2 << s("not 'price'");
    QTest::newRow("unknown option") << QStringList{s("--kind"), s("code"), s("--colour"), s("red")} << 2
                                    << s("unknown option '--colour'");
    QTest::newRow("option of another kind")
        << QStringList{s("--kind"), s("vehicle"), s("--code"), s("BD0001")} << 2
        << s("--code does not apply to the vehicle search");
    QTest::newRow("missing value") << QStringList{s("--kind"), s("code"), s("--code")} << 2
                                   << s("--code needs a value");
    // The option is given once with a separate value and once in the joined form; both must count
    // as the same option.
    QTest::newRow("twice") << QStringList{s("--kind"), s("code"), s("--code"), s("1"), s("--code=2")} << 2
                           << s("--code is given twice");
    // Position 2 is valid and 9 is not; one wrong position is enough to refuse the whole list.
    QTest::newRow("bad markets") << QStringList{s("--kind"), s("clear"), s("--markets"), s("2,9")} << 2
                                 << s("--markets takes all, none or positions from 0 to 4");
    QTest::newRow("bad language") << QStringList{s("--kind"), s("clear"), s("--language"), s("13")} << 2
                                  << s("the language number must be one of 1 to 12");
    QTest::newRow("vehicle without manufacturer")
        << QStringList{s("--kind"), s("vehicle")} << 2 << s("the vehicle search needs --manufacturer");
    QTest::newRow("bad axle") << QStringList{s("--kind"), s("vehicle"), s("--manufacturer"),
                                             s("x"),      s("--axle"),  s("middle")}
                              << 2 << s("--axle must be front or rear");
    QTest::newRow("bad piece") << QStringList{s("--kind"), s("dimensions"), s("--piece"), s("pad")} << 2
                               << s("--piece must be disc or drum");
    QTest::newRow("no folder") << QStringList{s("-"), s("--kind"), s("clear")} << 2
                               << s("the catalogue folder is missing");
    QTest::newRow("unknown manufacturer")
        << QStringList{s("--kind"), s("vehicle"), s("--manufacturer"), s("Trabant")} << 1
        << s("no manufacturer 'Trabant' in the list of the checked markets");
    QTest::newRow("unknown vehicle") << QStringList{s("--kind"),  s("vehicle"),   s("--manufacturer"),
                                                    s("@maker0"), s("--vehicle"), s("Flying Car")}
                                     << 1 << s("no vehicle 'Flying Car'");
    // The year has four digits but is still refused, with the message that asks for four. The
    // message is in Portuguese, as the row does not ask for another language.
    QTest::newRow("bad year") << QStringList{s("--kind"),  s("vehicle"), s("--manufacturer"),
                                             s("@maker0"), s("--year"),  s("1899")}
                              << 1 << s("Por favor, informe o ano com 4 dígitos (formato aaaa)");
    QTest::newRow("TH of a drum") << QStringList{s("--kind"), s("dimensions"), s("--piece"),
                                                 s("drum"),   s("--th"),       s("20")}
                                  << 1 << s("--th: the TH box is disabled for drums");
    // No --piece is given, and the message speaks of discs: disc is the piece type assumed by
    // default.
    QTest::newRow("D of a disc") << QStringList{s("--kind"), s("dimensions"), s("--d"), s("20")} << 1
                                 << s("--d: the D box is disabled for discs");
    QTest::newRow("second C without hub")
        << QStringList{s("--kind"), s("dimensions"), s("--hub"), s("without"), s("--c2"), s("20")} << 1
        << s("--c2: the second C box is disabled for parts without hub");
    QTest::newRow("track of a drum") << QStringList{s("--kind"), s("dimensions"), s("--piece"),
                                                    s("drum"),   s("--track"),    s("solid")}
                                     << 1 << s("--track does not apply to drums");
    // Nine characters are one more than a measure box takes.
    QTest::newRow("nine characters") << QStringList{s("--kind"), s("dimensions"), s("--th"), s("123456789")}
                                     << 1 << s("at most 8 characters");
    QTest::newRow("folder without tables")
        << QStringList{s("@empty"), s("--kind"), s("clear")} << 1 << s("72e480558308e4b1c3db175b79c5cc80");
}

// Each failing call must give the expected exit code, print nothing to standard output and write a
// single line of error text.
void TestSearchDemo::commandErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QStringList full;
    // value(0) returns an empty string for an empty list, so the row without arguments falls
    // through to the last branch and gets the catalogue folder. "-" is removed and nothing takes
    // its place, while "@empty" becomes the temporary folder, one level above the tables.
    if (arguments.value(0) == QLatin1String("-"))
        arguments.removeFirst();
    else if (arguments.value(0) == QLatin1String("@empty"))
        arguments[0] = m_dir.path();
    else
        full << m_dir.path() + QStringLiteral("/catalogue");
    for (QString& argument : arguments) {
        if (argument == QLatin1String("@maker0"))
            argument = m_makers.at(0);
    }
    const testsupport::ToolRun run = runTool(full + arguments);
    const QString err = run.errText();
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.outLines(), QStringList());
    // The message must start with the program's name, contain the expected part and have exactly
    // one line break, so additional lines of output fail the test as well.
    QVERIFY2(err.startsWith(QLatin1String("kavrin-catalog: ")) && err.contains(message) &&
                 err.count(QLatin1Char('\n')) == 1,
             qPrintable(err));
}

// Provides a main function with a QCoreApplication, as nothing here needs a GUI. The moc file has
// to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestSearchDemo)
#include "tst_searchdemo.moc"
