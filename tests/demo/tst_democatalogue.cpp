// The demo catalogue generator: determinism, sizes, the CSV form, and that every key one table
// gives resolves in the tables that hold it.
#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/tabledata.h"
#include "tools/demo/democatalogue.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

using kavrin::demo::DemoTable;
using kavrin::demo::Scale;
namespace data = kavrin::data;
namespace tables = kavrin::data::tables;

namespace {

// One generated table read back by the data engine's CSV reader, checked against the schema.
class View {
public:
    // Parsing happens entirely here. Passing table.table hands the reader the schema definition to
    // check the CSV against, so a mismatch surfaces as an exception when the View is built and not
    // at a later cell lookup. The file name is passed alongside the text as a plain string.
    explicit View(const DemoTable& table)
        : m_data(data::readCsvTable(table.csv, std::string(table.table->fileName), table.table)) {}

    // This is the count of rows the reader parsed, independent of the count the generator reports
    // in DemoTable::rows. The tests compare the two.
    std::uint32_t rows() const { return m_data.rowCount; }
    bool isNull(const char* field, std::uint32_t row) const { return column(field).isNull(row); }
    // A null cell reads as -1, so a null and a stored -1 look the same to the caller. Range checks
    // such as axle >= 1 therefore reject nulls by themselves, while drawing >= -1 lets them
    // through. Where the difference matters, ask isNull first. Bool fields are read through here
    // too, as 0 or 1.
    std::int64_t integer(const char* field, std::uint32_t row) const {
        return isNull(field, row) ? -1 : column(field).ints[row];
    }
    // Null stays distinct from every number here, unlike in integer(). Two nulls compare equal as
    // optionals, which lets whole measure tuples be compared directly. Code that dereferences the
    // result must know that the field is filled in that row.
    std::optional<double> real(const char* field, std::uint32_t row) const {
        if (isNull(field, row))
            return std::nullopt;
        return column(field).floats[row];
    }
    // The marker keeps a null apart from an empty text, which comes back as "". It also lets
    // callers search the result without a null check, as the marker holds no line break, for
    // example.
    std::string text(const char* field, std::uint32_t row) const {
        return isNull(field, row) ? std::string("<null>") : std::string(column(field).text(row));
    }

private:
    // The cache holds pointers into this object's own m_data, so a View must not be copied once a
    // field has been looked up, or the copy would point into the original. readBack moves each
    // View into its map before any lookup, while the cache is still empty.
    const data::Column& column(const char* field) const {
        // Looked up once per name: the checks read millions of cells.
        auto it = m_columns.find(field);
        if (it == m_columns.end()) {
            const int index = m_data.findField(field);
            // An unknown name is a mistake in the test and not in the data, so it throws instead
            // of reading as null. measuresOf asks the technical table for THMin although its
            // header spells thMin, so the lookup has to match names without regard to case.
            if (index < 0)
                throw std::logic_error(std::string("no field ") + field);
            it = m_columns.emplace(field, &m_data.columns[std::size_t(index)]).first;
        }
        return *it->second;
    }
    data::TableData m_data;
    // The key compares pointers and not characters, so pass string literals only: a reused buffer
    // could hit the entry of another field. The same name at two addresses merely gets two entries
    // for one column. It is mutable because the lookups are const.
    mutable std::map<const char*, const data::Column*> m_columns; // by the address of the literal
};

// Holds the parsed views by file name. The keys are string views into the schema's own
// definitions, which outlive any catalogue, so no name is copied. Indexing uses at(), so asking
// for a table that was not generated throws instead of creating an empty view.
struct Catalogue {
    std::map<std::string_view, View> views;
    const View& operator[](const data::TableDef& table) const { return views.at(table.fileName); }
};

// Parses every generated table up front, so one that the reader rejects ends the test here, before
// any cross-table check runs.
Catalogue readBack(const std::vector<DemoTable>& generated) {
    Catalogue catalogue;
    for (const DemoTable& table : generated)
        catalogue.views.emplace(table.table->fileName, View(table));
    return catalogue;
}

// Tables are matched by the address of their definition, so the argument must be the schema's own
// object and not a copy. The result refers into the given vector, which has to outlive it; the
// callers pass the fixture's members.
const DemoTable& find(const std::vector<DemoTable>& generated, const data::TableDef& table) {
    for (const DemoTable& t : generated) {
        if (t.table == &table)
            return t;
    }
    throw std::logic_error("table missing");
}

// The cast matters because the texts are UTF-8: bytes above 127 are negative where char is signed,
// and passing those to toupper is undefined. The conversion goes byte by byte, which is enough for
// folding the ASCII letters of part numbers.
std::string upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The measures of a part as one comparable tuple (the field names differ a little by table).
using Measures =
    std::tuple<std::int64_t, std::int64_t, std::int64_t, std::optional<double>, std::optional<double>,
               std::optional<double>, std::optional<double>, std::optional<double>, std::optional<double>,
               std::optional<double>, std::optional<double>, std::optional<double>, std::int64_t>;

// Reads the fields in the order of the tuple, with the hub as element 1. Without a hub field that
// slot becomes 0, and the caller must put 0 in the tuple it compares with. The doubles are
// compared exactly, so a measure has to be written with the same value in every table. CodDesenho
// is not part of the tuple and is compared separately.
Measures measuresOf(const View& v, std::uint32_t r, bool hasHub) {
    return {v.integer("TipoPeca", r),  hasHub ? v.integer("Cubo", r) : 0,
            v.integer("TipoPista", r), v.real("TH", r),
            v.real("THMin", r),        v.real("Diam", r),
            v.real("DiamMax", r),      v.real("DiamA", r),
            v.real("AltB", r),         v.real("DiamC1", r),
            v.real("DiamC2", r),       v.real("LargD", r),
            v.integer("QtdeE", r)};
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus _data. The two catalogues made in initTestCase are shared by the later tests, which
// only read them, so the tests do not depend on each other's order.
class TestDemoCatalogue : public QObject {
    Q_OBJECT

private:
    // Both are made with the default seed. Generating and parsing the full catalogue is the
    // expensive part, so tests that need no other seed should use these.
    std::vector<DemoTable> m_full;
    std::vector<DemoTable> m_small;

    // Takes the scale as text because the data rows carry it that way. Anything but "full" selects
    // the small catalogue, so a mistyped scale would quietly test that one.
    const std::vector<DemoTable>& generated(const QString& scale) const {
        return scale == QLatin1String("full") ? m_full : m_small;
    }

private slots:
    // Qt Test calls this once before the first test function, so both members are filled whichever
    // single test is selected on the command line.
    void initTestCase() {
        m_full = kavrin::demo::generateDemoCatalogue(kavrin::demo::kDefaultDemoSeed, Scale::Full);
        m_small = kavrin::demo::generateDemoCatalogue(kavrin::demo::kDefaultDemoSeed, Scale::Small);
    }

    void sameSeedGivesSameBytes_data() {
        QTest::addColumn<bool>("full");
        QTest::addColumn<quint64>("seed");
        // The seeds cover the default and both ends of the unsigned 64-bit range: 0, and
        // 18446744073709551615, which is 2^64 - 1. The ends run at small scale, where generating
        // twice costs little.
        QTest::newRow("full, default seed") << true << quint64(kavrin::demo::kDefaultDemoSeed);
        QTest::newRow("small, seed 0") << false << quint64(0);
        QTest::newRow("small, largest seed") << false << quint64(18446744073709551615ULL);
    }
    void sameSeedGivesSameBytes() {
        QFETCH(bool, full);
        QFETCH(quint64, seed);
        const Scale scale = full ? Scale::Full : Scale::Small;
        const auto first = kavrin::demo::generateDemoCatalogue(seed, scale);
        // For the full default case the fixture's catalogue serves as the second run, which saves
        // a third full generation. It also compares with a run made earlier in the process, so
        // state carried over from one generation to the next would show up as a difference.
        const auto second = full && seed == kavrin::demo::kDefaultDemoSeed
                                ? m_full
                                : kavrin::demo::generateDemoCatalogue(seed, scale);
        // A failing QCOMPARE returns from the test, so the loop below can index both vectors with
        // one counter.
        QCOMPARE(first.size(), second.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            QCOMPARE(first[i].table, second[i].table);
            QVERIFY2(first[i].csv == second[i].csv, first[i].table->title.data());
        }
    }

    void differentSeedGivesDifferentData() {
        const auto other =
            kavrin::demo::generateDemoCatalogue(kavrin::demo::kDefaultDemoSeed + 1, Scale::Full);
        // Every table with rows drawn from the seed differs; the market and competitors tables are
        // fixed.
        for (std::size_t i = 0; i < other.size(); ++i) {
            // A table without rows consists of its header line alone, so it cannot vary with the
            // seed and counts as fixed along with the two constant tables.
            const bool fixed = other[i].table == &tables::markets || other[i].table == &tables::competitors ||
                               other[i].rows == 0;
            // Comparing the equality with the flag checks both directions: a fixed table must be
            // byte for byte the same, and a seeded one must differ. A generator that ignored its
            // seed would fail here on the first seeded table.
            QVERIFY2((other[i].csv == m_full[i].csv) == fixed, other[i].table->title.data());
        }
        QCOMPARE(other.size(), m_full.size());
        for (std::size_t i = 0; i < other.size(); ++i)
            QCOMPARE(other[i].rows, m_full[i].rows); // the sizes stay
    }

    void allTablesInSchemaOrder() {
        for (const auto* generatedTables : {&m_full, &m_small}) {
            // The sizes are compared first so that indexing allTables() below stays in range. The
            // entries are then compared as pointers, so each generated table must refer to the
            // schema's own definition at the same position.
            QCOMPARE(generatedTables->size(), data::allTables().size());
            for (std::size_t i = 0; i < generatedTables->size(); ++i)
                QCOMPARE((*generatedTables)[i].table, data::allTables()[i]);
        }
    }

    void rowCountsAtFullScale_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("rows");
        const std::map<std::string_view, int> expected{
            {tables::markets.fileName, 6},
            {tables::manufacturers.fileName, 1028},
            {tables::vehicles.fileName, 19506},
            {tables::applications.fileName, 45163},
            {tables::measures.fileName, 6356},
            {tables::technical.fileName, 1938},
            {tables::codes.fileName, 6355},
            {tables::originalManufacturers.fileName, 237},
            {tables::originalNumbers.fileName, 4317},
            {tables::competitors.fileName, 26},
            {tables::competitorEquivalences.fileName, 33925},
            {tables::manufacturersByCode.fileName, 9031},
            {tables::prices.fileName, 34029},
            {tables::packaging.fileName, 0},
            {tables::competitorCodes.fileName, 0},
            {tables::originalCodesByMarket.fileName, 4345},
            {tables::originalCodesByManufacturer.fileName, 2530},
            {tables::competitorEquivalencesByMarket.fileName, 0},
        };
        // The rows come from the schema's list and not from the map above, so a table added to the
        // schema without a count makes at() throw. The measures count is one above the codes
        // count, 6356 against 6355, and keysAreConsistent relies on the same relation, so change
        // the two together.
        for (std::size_t i = 0; i < data::allTables().size(); ++i) {
            const data::TableDef* table = data::allTables()[i];
            QTest::newRow(table->title.data()) << int(i) << expected.at(table->fileName);
        }
    }
    void rowCountsAtFullScale() {
        QFETCH(int, index);
        QFETCH(int, rows);
        const DemoTable& table = m_full[std::size_t(index)];
        // The first check takes the generator's own count, the second the rows the reader finds in
        // the text. They could part if a line break inside a quoted memo were taken for the end of
        // a row.
        QCOMPARE(int(table.rows), rows);
        QCOMPARE(int(View(table).rows()), rows);
    }

    // Bounds each table at 200 rows and the whole catalogue at 200 to 1000, so the small scale
    // stays quick without shrinking to nearly nothing. The markets are the exception to scaling:
    // all 6 must be there, since other tables refer to them by code.
    void smallScaleIsSmall() {
        std::size_t total = 0;
        for (const DemoTable& table : m_small) {
            total += table.rows;
            QVERIFY2(table.rows <= 200, table.table->title.data());
        }
        QVERIFY(total >= 200 && total <= 1000);
        QCOMPARE(int(find(m_small, tables::markets).rows), 6);
    }

    // Each header cell is the field name, a colon and the type. Texts carry their width, as in
    // text(50), and a trailing exclamation mark stands for a required field. The expected strings
    // are written out instead of being built from the schema, so a change to the schema or to the
    // writer has to be repeated here on purpose.
    void headerMatchesSchema_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("header");
        QTest::newRow("markets") << QString::fromLatin1(tables::markets.fileName)
                                 << QStringLiteral("CodMercado:int32,DescMercado:text(50)");
        QTest::newRow("competitors, bool") << QString::fromLatin1(tables::competitors.fileName)
                                           << QStringLiteral("CodConcorrente:int32,NomeConcorrente:text(50),"
                                                             "DispVisExterna:bool");
        QTest::newRow("packaging, required fields")
            << QString::fromLatin1(tables::packaging.fileName)
            << QStringLiteral(
                   "QtdePecaPorEmbalagem:int16,QtdeMinima:int32!,QtdeMax:int32!,PesoTotaldoPallet:float,"
                   "CodKavrin:int32");
        // Spelling differs between tables and must be kept: this one has Qtdef and thMin where the
        // applications table has QtdeF and THMin.
        QTest::newRow("technical, memo and field spellings")
            << QString::fromLatin1(tables::technical.fileName)
            << QStringLiteral(
                   "CodKavrin:int32,Pintura:int32,PesoUsinado:float,TipoPeca:int16,Cubo:int16,"
                   "TipoPista:int16,DiamA:float,AltB:float,CodDesenho:int16,DiamC1:float,DiamC2:float,"
                   "LargD:float,QtdeE:int16,Qtdef:int16,TH:float,thMin:float,Diam:float,DiamMax:float,"
                   "Desenvolvida:int32,ComponentesAgregadosCatalogo:memo");
        QTest::newRow("applications, datetime")
            << QString::fromLatin1(tables::applications.fileName)
            << QStringLiteral(
                   "CodKavrin:int32,Pintura:int32,DiamA:float,AltB:float,DiamC1:float,DiamC2:float,"
                   "LargD:float,QtdeE:int16,QtdeF:int16,TH:float,THMin:float,Diam:float,DiamMax:float,"
                   "TipoPista:int16,TipoPeca:int16,DataLancamento:datetime,PrecoNacional:float,"
                   "MesFabrMin:int32,AnoFabrMin:int32,MesFabrMax:int32,AnoFabrMax:int32,Eixo:int16,"
                   "Observacoes:text(50),CodModelo:float,CodMontadora:int32,Montadora:text(50),"
                   "CodVeiculo:float,Veiculo:text(50),CodMercado:int32,Desenvolvida:int32,"
                   "Modelo:text(50)");
    }
    void headerMatchesSchema() {
        QFETCH(QString, fileName);
        QFETCH(QString, header);
        const data::TableDef* table = data::findTable(fileName.toStdString());
        QVERIFY(table);
        // Checks csvHeader on its own first, then the first line of the generated CSV at both
        // scales. Cutting at the first line break is enough because no header cell contains one.
        // findTable has to return the schema's own object, since find() compares addresses.
        QCOMPARE(QString::fromStdString(kavrin::demo::csvHeader(*table)), header);
        for (const auto* generatedTables : {&m_full, &m_small}) {
            const std::string& csv = find(*generatedTables, *table).csv;
            QCOMPARE(QString::fromStdString(csv.substr(0, csv.find('\n'))), header);
        }
    }

    // The engine's reader checks every table against the schema: names, types, widths, required
    // fields, and every cell's value (integer ranges, text width in characters, dates, floats).
    void everyTableReadsWithTheSchema_data() {
        QTest::addColumn<QString>("scale");
        QTest::newRow("full") << QStringLiteral("full");
        QTest::newRow("small") << QStringLiteral("small");
    }
    void everyTableReadsWithTheSchema() {
        QFETCH(QString, scale);
        for (const DemoTable& table : generated(scale)) {
            // The reader reports a bad name, type or cell by throwing. Catching it here turns that
            // into an ordinary test failure with the reader's message, which says more than an
            // uncaught exception would.
            try {
                QCOMPARE(View(table).rows(), std::uint32_t(table.rows));
            } catch (const std::exception& error) {
                QFAIL(error.what());
            }
            // Even a table without rows must end its header with a line feed. Carriage returns are
            // ruled out anywhere in the text, so the bytes are the same on every platform and no
            // generated cell may contain one either.
            QVERIFY(!table.csv.empty() && table.csv.back() == '\n');
            QVERIFY(table.csv.find('\r') == std::string::npos);
        }
    }

    void csvQuoting_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << QStringLiteral("Gol") << QStringLiteral("Gol");
        QTest::newRow("accents stay as they are") << QStringLiteral("Citroën") << QStringLiteral("Citroën");
        // An empty text needs the quotes to differ from a null, which is a cell with nothing in
        // it. The test reads the cell back and requires that it is not null.
        QTest::newRow("empty text is quoted") << QString() << QStringLiteral("\"\"");
        QTest::newRow("comma") << QStringLiteral("Roda 16, 5 furos")
                               << QStringLiteral("\"Roda 16, 5 furos\"");
        QTest::newRow("quote doubled")
            << QStringLiteral("Roda aro 15\"") << QStringLiteral("\"Roda aro 15\"\"\"");
        // Two rules meet in this cell: the comma forces the surrounding quotes, and the inch mark
        // inside is doubled. The 21 characters of text become 24 in the file.
        QTest::newRow("comma and quote")
            << QStringLiteral("Roda aro 16\", 5 furos") << QStringLiteral("\"Roda aro 16\"\", 5 furos\"");
        QTest::newRow("line break") << QStringLiteral("rolamento\nretentor")
                                    << QStringLiteral("\"rolamento\nretentor\"");
        QTest::newRow("carriage return") << QStringLiteral("a\rb") << QStringLiteral("\"a\rb\"");
        QTest::newRow("blanks kept unquoted")
            << QStringLiteral(" A 168 421 ") << QStringLiteral(" A 168 421 ");
    }
    void csvQuoting() {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        // Starting with some content shows that appendCsvText adds to the string and leaves what
        // is there alone. The substr(2) below drops that "x," again, so the cell can stand as the
        // only one in its row.
        std::string out = "x,";
        kavrin::demo::appendCsvText(out, text.toStdString());
        QCOMPARE(QString::fromStdString(out), QStringLiteral("x,") + cell);
        // The engine's reader gives the text back.
        const std::string csv = "A:text(50)\n" + out.substr(2) + "\n";
        // No table definition is passed, so the column's name and type come from the header line
        // alone. That keeps the quoting test independent of the schema.
        const data::TableData read = data::readCsvTable(csv, "quoting");
        QCOMPARE(read.rowCount, 1u);
        QVERIFY(!read.columns[0].isNull(0));
        QCOMPARE(QString::fromStdString(std::string(read.columns[0].text(0))), text);
    }

    // Texts that need quoting occur in the generated data and read back whole.
    void generatedTextsNeedingQuotesReadBack() {
        const View apps(find(m_full, tables::applications));
        std::set<std::string> remarks;
        int empty = 0;
        // Remarks come in three forms: null, empty and filled. Only non-null ones are collected,
        // and the empty ones are counted separately, since they must survive the round trip as
        // texts and not turn into nulls.
        for (std::uint32_t r = 0; r < apps.rows(); ++r) {
            if (!apps.isNull("Observacoes", r)) {
                remarks.insert(apps.text("Observacoes", r));
                empty += apps.text("Observacoes", r).empty();
            }
        }
        QVERIFY(remarks.count("Roda aro 16\", 5 furos"));
        QVERIFY(remarks.count("Roda aro 17\", exceto versão Sport"));
        QVERIFY(remarks.count("Somente versão \"Sport\""));
        QVERIFY(empty > 0); // an empty text, not a blank
        const View tech(find(m_full, tables::technical));
        bool multiLine = false;
        // No null check is needed, because a null memo reads as a marker without a line break.
        // Finding one line break shows that a quoted memo spanning lines comes back as a single
        // cell.
        for (std::uint32_t r = 0; r < tech.rows(); ++r)
            multiLine =
                multiLine || tech.text("ComponentesAgregadosCatalogo", r).find('\n') != std::string::npos;
        QVERIFY(multiLine);
    }

    // Every reference between the tables resolves, and the lookup tables hold exactly one row per
    // combination of their key with status, paint and market found in the tables they index.
    void keysAreConsistent_data() {
        QTest::addColumn<QString>("scale");
        QTest::newRow("full") << QStringLiteral("full");
        QTest::newRow("small") << QStringLiteral("small");
    }
    // The checks build on each other. The technical table gives the known parts, the codes table
    // their markets, and the vehicle and manufacturer tables the keys that the applications and
    // original numbers are then held against. Each set must be complete before a later section
    // reads it, so the order of the sections matters.
    void keysAreConsistent() {
        QFETCH(QString, scale);
        const Catalogue c = readBack(generated(scale));

        // Markets.
        const View& markets = c[tables::markets];
        QCOMPARE(markets.rows(), 6u);
        const char* names[] = {"América do Sul", "Brasil", "Europa", "México", "USA", "Competições"};
        for (std::uint32_t r = 0; r < 6; ++r) {
            QCOMPARE(markets.integer("CodMercado", r), std::int64_t(r + 1));
            QCOMPARE(QString::fromStdString(markets.text("DescMercado", r)), QString::fromUtf8(names[r]));
        }
        auto validMarket = [](std::int64_t m) { return m >= 1 && m <= 6; };

        // Parts: one technical row each.
        const View& tech = c[tables::technical];
        std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> partStatus; // code -> status, paint
        std::map<std::int64_t, Measures> partMeasures;
        std::map<std::int64_t, std::int64_t> partDrawing;
        for (std::uint32_t r = 0; r < tech.rows(); ++r) {
            const std::int64_t code = tech.integer("CodKavrin", r);
            // emplace leaves an existing entry alone and returns false for it, so .second doubles
            // as the check for repeated keys. The same pattern is used for the other keys in this
            // test.
            QVERIFY2(
                partStatus
                    .emplace(code, std::pair(tech.integer("Desenvolvida", r), tech.integer("Pintura", r)))
                    .second,
                "a part twice in the technical table");
            partMeasures[code] = measuresOf(tech, r, true);
            partDrawing[code] = tech.integer("CodDesenho", r);
        }
        // True when the row's part exists and its status and paint equal those of its technical
        // row. An unknown part gives false, not an exception. The field names are parameters
        // because some tables spell them differently, such as codKavrin in the manufacturers by
        // code.
        auto statusOf = [&](const View& v, std::uint32_t r, const char* codeField = "CodKavrin",
                            const char* statusField = "Desenvolvida") {
            const auto it = partStatus.find(v.integer(codeField, r));
            return it != partStatus.end() &&
                   it->second == std::pair(v.integer(statusField, r), v.integer("Pintura", r));
        };

        // Codes: one row per part and market.
        const View& codes = c[tables::codes];
        std::set<std::pair<std::int64_t, std::int64_t>> partMarkets;
        for (std::uint32_t r = 0; r < codes.rows(); ++r) {
            QVERIFY(statusOf(codes, r));
            QVERIFY(validMarket(codes.integer("CodMercado", r)));
            QVERIFY(
                partMarkets.emplace(codes.integer("CodKavrin", r), codes.integer("CodMercado", r)).second);
        }
        std::set<std::int64_t> codedParts;
        for (const auto& [part, market] : partMarkets)
            codedParts.insert(part);
        // Each coded part was already found in partStatus above, so the coded parts are a subset.
        // Equal sizes then mean that no part is left without a market.
        QCOMPARE(codedParts.size(), partStatus.size());

        // Measures: the same parts and markets, the part's own measures.
        const View& measures = c[tables::measures];
        std::set<std::pair<std::int64_t, std::int64_t>> measured;
        for (std::uint32_t r = 0; r < measures.rows(); ++r) {
            QVERIFY(statusOf(measures, r));
            // The result of emplace is left unchecked here on purpose, because one part appears
            // twice in a market. The set absorbs the repeat, so it can equal partMarkets while the
            // table has one row more than the codes table.
            measured.emplace(measures.integer("CodKavrin", r), measures.integer("CodMercado", r));
            QVERIFY(measuresOf(measures, r, true) == partMeasures.at(measures.integer("CodKavrin", r)));
            QCOMPARE(measures.integer("CodDesenho", r), partDrawing.at(measures.integer("CodKavrin", r)));
        }
        QVERIFY(measured == partMarkets);
        QCOMPARE(measures.rows(), codes.rows() + 1); // one part listed twice in a market

        // Vehicles, manufacturers and applications.
        using VehicleKey = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                      std::int64_t>; // vehicle, maker, status, paint, market, part
        const View& vehicles = c[tables::vehicles];
        std::set<VehicleKey> vehicleKeys;
        std::map<std::int64_t, std::pair<std::string, std::int64_t>> vehicleNames; // code -> name, maker
        for (std::uint32_t r = 0; r < vehicles.rows(); ++r) {
            QVERIFY(statusOf(vehicles, r));
            QVERIFY(partMarkets.count({vehicles.integer("CodKavrin", r), vehicles.integer("CodMercado", r)}));
            // Vehicle codes are stored in a float column, but they are whole numbers. Converting
            // them gives exact integer keys for the sets and maps. The field must be filled in
            // every row, since the optional is dereferenced directly.
            const std::int64_t vehicle = std::int64_t(*vehicles.real("CodVeiculo", r));
            QVERIFY(vehicleKeys
                        .emplace(vehicle, vehicles.integer("CodMontadora", r),
                                 vehicles.integer("Desenvolvida", r), vehicles.integer("Pintura", r),
                                 vehicles.integer("CodMercado", r), vehicles.integer("CodKavrin", r))
                        .second);
            // The first row of a vehicle code records its name and maker; each later row must
            // repeat them. When the code is already known, emplace returns the existing entry, so
            // one call covers both cases.
            const auto [it, added] = vehicleNames.emplace(
                vehicle, std::pair(vehicles.text("Veiculo", r), vehicles.integer("CodMontadora", r)));
            QVERIFY2(added || it->second ==
                                  std::pair(vehicles.text("Veiculo", r), vehicles.integer("CodMontadora", r)),
                     "a vehicle code with two names or makers");
        }

        using MakerKey = std::tuple<std::int64_t, std::string, std::int64_t, std::int64_t, std::int64_t>;
        const View& makers = c[tables::manufacturers];
        std::set<MakerKey> makerKeys;
        std::map<std::int64_t, std::string> makerNames;
        std::vector<std::string> storedOrder;
        for (std::uint32_t r = 0; r < makers.rows(); ++r) {
            const std::string name = makers.text("Montadora", r);
            QVERIFY(makerKeys
                        .emplace(makers.integer("CodMontadora", r), name, makers.integer("Desenvolvida", r),
                                 makers.integer("Pintura", r), makers.integer("CodMercado", r))
                        .second);
            const auto [it, added] = makerNames.emplace(makers.integer("CodMontadora", r), name);
            QVERIFY2(added || it->second == name, "a maker code with two names");
            // Adds a name only when it differs from the one before, so each run of rows counts
            // once. Rows A A B give the list A, B. Rows A B A give A, B, A: three entries but two
            // distinct names, which the comparison below rejects.
            if (storedOrder.empty() || storedOrder.back() != name)
                storedOrder.push_back(name);
        }
        // Grouped by maker in stored order, so that a list that drops repeats names each once.
        QCOMPARE(std::set<std::string>(storedOrder.begin(), storedOrder.end()).size(), storedOrder.size());
        // Each code has one name by now, so equal counts also mean that each name has one code.
        // Two codes sharing a name would give more codes than names.
        QCOMPARE(makerNames.size(), storedOrder.size());

        const View& apps = c[tables::applications];
        std::set<VehicleKey> appVehicleKeys;
        std::set<MakerKey> appMakerKeys;
        std::map<double, std::pair<std::string, std::int64_t>> models; // code -> name, vehicle
        for (std::uint32_t r = 0; r < apps.rows(); ++r) {
            const std::int64_t part = apps.integer("CodKavrin", r);
            const std::int64_t market = apps.integer("CodMercado", r);
            QVERIFY(statusOf(apps, r));
            QVERIFY(partMarkets.count({part, market}));
            // Takes a copy of the part's measures and clears element 1, the hub, to match the 0
            // that measuresOf stores when told there is no hub field. The other twelve values must
            // be equal, nulls included.
            QVERIFY(measuresOf(apps, r, false) == [&] {
                Measures m = partMeasures.at(part);
                std::get<1>(m) = 0; // the applications table has no hub field
                return m;
            }());
            const std::int64_t vehicle = std::int64_t(*apps.real("CodVeiculo", r));
            const std::int64_t maker = apps.integer("CodMontadora", r);
            const VehicleKey key{vehicle, maker, apps.integer("Desenvolvida", r), apps.integer("Pintura", r),
                                 market,  part};
            QVERIFY2(vehicleKeys.count(key), "an application whose vehicle row is missing");
            appVehicleKeys.insert(key);
            QCOMPARE(apps.text("Veiculo", r), vehicleNames.at(vehicle).first);
            QCOMPARE(apps.text("Montadora", r), makerNames.at(maker));
            appMakerKeys.emplace(maker, apps.text("Montadora", r), apps.integer("Desenvolvida", r),
                                 apps.integer("Pintura", r), market);
            // A model's code and name are either both present or both null. Checking that first
            // lets the block below dereference the code and use the name without testing each one.
            QCOMPARE(apps.isNull("CodModelo", r), apps.isNull("Modelo", r));
            if (!apps.isNull("CodModelo", r)) {
                const auto [it, added] =
                    models.emplace(*apps.real("CodModelo", r), std::pair(apps.text("Modelo", r), vehicle));
                QVERIFY2(added || it->second == std::pair(apps.text("Modelo", r), vehicle),
                         "a model code with two names or vehicles");
            }
            const std::int64_t axle = apps.integer("Eixo", r);
            QVERIFY(axle >= 1 && axle <= 3);
        }
        // Each application key was found among the vehicle keys in the loop, so the sets can only
        // differ by a vehicle row that no application uses.
        QVERIFY2(appVehicleKeys == vehicleKeys, "a vehicle row without applications");
        std::set<std::int64_t> applicationMarkets;
        for (const auto& key : appVehicleKeys)
            applicationMarkets.insert(std::get<4>(key));
        QCOMPARE(applicationMarkets, (std::set<std::int64_t>{1, 2, 3, 4, 5, 6}));
        // Equality works both ways: a combination of maker, name, status, paint and market used by
        // an application must have its row, and a row that no application uses fails as well.
        QVERIFY2(appMakerKeys == makerKeys, "the manufacturer table is not the makers of the applications");

        // Manufacturers by code: maker, part and market of the vehicle rows.
        const View& byCode = c[tables::manufacturersByCode];
        std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> makerParts, vehicleMakerParts;
        for (std::uint32_t r = 0; r < byCode.rows(); ++r) {
            QVERIFY(statusOf(byCode, r, "codKavrin"));
            QCOMPARE(byCode.text("Montadora", r), makerNames.at(byCode.integer("CodMontadora", r)));
            QVERIFY(makerParts
                        .emplace(byCode.integer("CodMontadora", r), byCode.integer("codKavrin", r),
                                 byCode.integer("CodMercado", r))
                        .second);
        }
        // Drops the vehicle, status and paint from each key. Several vehicles of one maker that
        // use the same part in the same market collapse into one entry, which is why this table
        // has far fewer rows than the vehicles: 9031 against 19506 at full scale.
        for (const auto& [vehicle, maker, status, paint, market, part] : vehicleKeys)
            vehicleMakerParts.emplace(maker, part, market);
        QVERIFY(makerParts == vehicleMakerParts);

        // Original numbers: of a part a maker uses in that market; one part per number.
        const View& originals = c[tables::originalNumbers];
        std::map<std::string, std::int64_t> partOfNumber;
        std::set<MakerKey> originalMakerKeys;
        for (std::uint32_t r = 0; r < originals.rows(); ++r) {
            QVERIFY(statusOf(originals, r));
            const std::int64_t part = originals.integer("CodKavrin", r);
            const std::int64_t maker = originals.integer("CodMontadora", r);
            const std::int64_t market = originals.integer("CodMercado", r);
            QVERIFY2(makerParts.count({maker, part, market}),
                     "an original number of a part the maker does not use");
            // Numbers are folded to upper case first, so two that differ only in case count as one
            // number and must belong to the same part. The same number may appear in several rows,
            // for other makers or markets, as long as the part stays the same.
            const auto [it, added] = partOfNumber.emplace(upper(originals.text("CodigoOriginal", r)), part);
            QVERIFY2(added || it->second == part, "one original number for two parts");
            originalMakerKeys.emplace(maker, makerNames.at(maker), originals.integer("Desenvolvida", r),
                                      originals.integer("Pintura", r), market);
        }
        const View& originalMakers = c[tables::originalManufacturers];
        std::set<MakerKey> originalMakerRows;
        std::set<std::string> originalMakerNames;
        for (std::uint32_t r = 0; r < originalMakers.rows(); ++r) {
            originalMakerRows.emplace(
                originalMakers.integer("CodMontadora", r), originalMakers.text("Montadora", r),
                originalMakers.integer("Desenvolvida", r), originalMakers.integer("Pintura", r),
                originalMakers.integer("CodMercado", r));
            originalMakerNames.insert(originalMakers.text("Montadora", r));
        }
        // The rows went into a set without checking for repeats, so comparing its size with the
        // row count shows that none was repeated.
        QCOMPARE(originalMakerRows.size(), std::size_t(originalMakers.rows()));
        QVERIFY(originalMakerRows == originalMakerKeys);
        // The report selection finds a maker's code by its name in this table.
        for (const auto& [code, name] : makerNames)
            QVERIFY2(originalMakerNames.count(name), name.c_str());

        // Competitors: named once each, a few not to be named, and the two the data form's
        // fixed filter hides still in the table.
        const View& competitors = c[tables::competitors];
        std::map<std::int64_t, std::string> competitorNames;
        int hidden = 0;
        for (std::uint32_t r = 0; r < competitors.rows(); ++r) {
            QVERIFY(
                competitorNames
                    .emplace(competitors.integer("CodConcorrente", r), competitors.text("NomeConcorrente", r))
                    .second);
            // A null would read as -1 and so not count as hidden, so it is ruled out before the
            // value is compared with 0.
            QVERIFY(!competitors.isNull("DispVisExterna", r));
            hidden += competitors.integer("DispVisExterna", r) == 0 ? 1 : 0;
        }
        // At least one competitor is not to be named, and fewer than half. The division is whole:
        // with 26 rows the limit is 13, so at most 12 may be hidden.
        QVERIFY(hidden >= 1 && hidden < int(competitors.rows()) / 2);
        // The two codes are asked for only when the table has more than 20 rows. The full
        // catalogue has 26 and is always held to this.
        if (competitors.rows() > 20) {
            QVERIFY(competitorNames.count(8) && competitorNames.count(75));
        }

        // Competitor equivalences and prices.
        const View& equivalences = c[tables::competitorEquivalences];
        std::set<std::pair<std::int64_t, std::string>> competitorNumbers;
        std::set<std::pair<std::int64_t, std::string>> partNumbers;
        for (std::uint32_t r = 0; r < equivalences.rows(); ++r) {
            QVERIFY(statusOf(equivalences, r));
            QVERIFY(competitorNames.count(equivalences.integer("CodConcorrente", r)));
            // Within one competitor a number may appear only once, though two competitors can
            // share a number. The second set pairs the number with the part instead, because
            // prices are looked up by part and number, whoever the competitor is.
            QVERIFY(competitorNumbers
                        .emplace(equivalences.integer("CodConcorrente", r),
                                 equivalences.text("CodEquivalencia", r))
                        .second);
            partNumbers.emplace(equivalences.integer("CodKavrin", r),
                                equivalences.text("CodEquivalencia", r));
        }
        const View& prices = c[tables::prices];
        std::set<std::pair<std::int64_t, std::string>> priced;
        for (std::uint32_t r = 0; r < prices.rows(); ++r) {
            const auto it = partStatus.find(prices.integer("CodKavrin", r));
            // Only the paint, the second half of the stored pair, is compared here, so statusOf
            // does not fit. A null price becomes 0 in the next check and fails it.
            QVERIFY(it != partStatus.end() && it->second.second == prices.integer("Pintura", r));
            QVERIFY(prices.real("PrecoNacional", r).value_or(0) > 0);
            priced.emplace(prices.integer("CodKavrin", r), prices.text("CodEquivalencia", r));
        }
        // Goes one way only: every part and number from the equivalences needs a price, but the
        // price table may hold further numbers.
        for (const auto& number : partNumbers)
            QVERIFY2(priced.count(number), "an equivalence without a price");

        // The unread tables refer to parts, makers and markets that exist.
        const View& byMarket = c[tables::originalCodesByMarket];
        std::set<std::string> allMakerNames;
        for (const auto& [code, name] : makerNames)
            allMakerNames.insert(name);
        // This table is checked by the maker's name and not by a code, which is what the set of
        // names above is for. Status and paint are not compared.
        for (std::uint32_t r = 0; r < byMarket.rows(); ++r) {
            QVERIFY(partStatus.count(byMarket.integer("CodKavrin", r)));
            QVERIFY(allMakerNames.count(byMarket.text("Montadora", r)));
            QVERIFY(validMarket(byMarket.integer("CodMercado", r)));
        }
        const View& byMaker = c[tables::originalCodesByManufacturer];
        for (std::uint32_t r = 0; r < byMaker.rows(); ++r) {
            QVERIFY(statusOf(byMaker, r, "CodKavrin", "desenvolvida"));
            QCOMPARE(byMaker.text("Montadora", r), makerNames.at(byMaker.integer("CodMontadora", r)));
            // Holds each number against the map built from the original numbers, folded to upper
            // case in the same way. A number that is missing there makes at() throw, and one that
            // belongs to another part fails the comparison.
            QCOMPARE(partOfNumber.at(upper(byMaker.text("CodigoOriginal", r))),
                     byMaker.integer("CodKavrin", r));
        }
        for (const data::TableDef* empty :
             {&tables::packaging, &tables::competitorCodes, &tables::competitorEquivalencesByMarket})
            QCOMPARE(c[*empty].rows(), 0u);
    }

    // What the screens and reports show looks like a real catalogue.
    void contentIsPlausible() {
        const Catalogue c = readBack(m_full);
        const View& tech = c[tables::technical];
        std::set<std::int64_t> prefixes, statuses, paints, types, hubs;
        std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>>
            kinds; // type, hub, track, drawing
        for (std::uint32_t r = 0; r < tech.rows(); ++r) {
            const std::int64_t code = tech.integer("CodKavrin", r);
            QVERIFY(code >= 900001 && code <= 959999);
            // Whole division keeps the first two of the six digits: 900001 gives 90 and 959999
            // gives 95. Both ends of that range must occur, which is checked after the loop.
            prefixes.insert(code / 10000);
            statuses.insert(tech.integer("Desenvolvida", r));
            paints.insert(tech.integer("Pintura", r));
            const std::int64_t type = tech.integer("TipoPeca", r);
            const std::int64_t hub = tech.integer("Cubo", r);
            types.insert(type);
            hubs.insert(hub);
            // Collects the distinct combinations for the checks below. A solid disc without hub
            // and with drawing 4 is stored as {1, 2, 1, 4}: type 1, hub 2 for none, track 1 for
            // solid, then the drawing. A null track or drawing enters as -1.
            kinds.emplace(type, hub, tech.integer("TipoPista", r), tech.integer("CodDesenho", r));
            QCOMPARE(tech.isNull("DiamC2", r), hub != 1); // two centre diameters only with a hub
            if (tech.integer("Pintura", r) == 1)
                QVERIFY(type == 1 && hub == 1); // a painted hub needs a disc with hub
            if (type == 1) {
                const double th = *tech.real("TH", r);
                const double wear = th - *tech.real("thMin", r);
                QVERIFY2(th >= 9 && th <= 32, "TH");
                // The difference of two decimal values is seldom exact in binary, so 2.0 may come
                // out a hair above 2.0. The tolerance of 1e-9 takes up that rounding without
                // admitting a really different value.
                QVERIFY2(wear >= 1.5 - 1e-9 && wear <= 2.0 + 1e-9, "THMin");
                QVERIFY(*tech.real("DiamA", r) >= 230 && *tech.real("DiamA", r) <= 380);
                QVERIFY(tech.isNull("Diam", r) && tech.isNull("DiamMax", r));
                const std::int64_t track = tech.integer("TipoPista", r);
                QVERIFY(track == 1 || track == 2);
            } else {
                QCOMPARE(type, std::int64_t(2));
                const double diam = *tech.real("Diam", r);
                // For type 2 the limit lies above the nominal value, so the subtraction runs the
                // other way round than for type 1. The two types fill separate fields: TH and
                // thMin for type 1, Diam and DiamMax for type 2, with the other pair null.
                const double wear = *tech.real("DiamMax", r) - diam;
                QVERIFY2(diam >= 180 && diam <= 300, "Diam");
                QVERIFY2(wear >= 1 - 1e-9 && wear <= 2 + 1e-9, "DiamMax");
                QVERIFY(*tech.real("DiamA", r) > diam);
                QVERIFY(tech.isNull("TH", r) && tech.isNull("thMin", r));
                QVERIFY(tech.isNull("TipoPista", r) || tech.integer("TipoPista", r) == 0);
            }
        }
        QVERIFY(prefixes.count(90) && prefixes.count(95));
        // Comparing whole sets requires each listed status to occur and forbids any other, so a 5
        // or a null, read as -1, would fail. The paints, types and hubs are checked in the same
        // way.
        QCOMPARE(statuses, (std::set<std::int64_t>{1, 2, 3, 4, 6}));
        QCOMPARE(paints, (std::set<std::int64_t>{0, 1, 2}));
        QCOMPARE(types, (std::set<std::int64_t>{1, 2}));
        QCOMPARE(hubs, (std::set<std::int64_t>{1, 2}));
        // The usual drawing of each kind of part occurs with it: vented disc without hub 1, drum
        // with hub 3, solid disc without hub 4, drum without hub 6, vented disc with hub 7, solid
        // disc with hub 13.
        QVERIFY(kinds.count({1, 2, 2, 1}));
        QVERIFY(kinds.count({2, 1, 0, 3}));
        QVERIFY(kinds.count({1, 2, 1, 4}));
        QVERIFY(kinds.count({2, 2, 0, 6}));
        QVERIFY(kinds.count({1, 1, 2, 7}));
        QVERIFY(kinds.count({1, 1, 1, 13}));
        // The lower bound of -1 admits parts whose drawing is null, because integer() reads those
        // as -1.
        for (const auto& [type, hub, track, drawing] : kinds)
            QVERIFY(drawing >= -1 && drawing <= 26);

        const View& apps = c[tables::applications];
        std::set<std::int64_t> markets, axles;
        int openEnded = 0, withMonths = 0, withoutModel = 0, remarks = 0, portuguese = 0;
        for (std::uint32_t r = 0; r < apps.rows(); ++r) {
            markets.insert(apps.integer("CodMercado", r));
            axles.insert(apps.integer("Eixo", r));
            // The flags are added as 0 or 1. An application counts as open ended when it has a
            // first year but no last one; one with neither year does not count.
            openEnded += !apps.isNull("AnoFabrMin", r) && apps.isNull("AnoFabrMax", r);
            withMonths += !apps.isNull("MesFabrMin", r);
            withoutModel += apps.isNull("Modelo", r);
            if (!apps.isNull("Observacoes", r) && !apps.text("Observacoes", r).empty()) {
                ++remarks;
                portuguese += apps.text("Observacoes", r).find("ç") != std::string::npos;
            }
            // Years are compared only when both are present, and an application may begin and end
            // in the same year.
            if (!apps.isNull("AnoFabrMin", r) && !apps.isNull("AnoFabrMax", r))
                QVERIFY(apps.integer("AnoFabrMin", r) <= apps.integer("AnoFabrMax", r));
            if (!apps.isNull("MesFabrMin", r))
                QVERIFY(apps.integer("MesFabrMin", r) >= 1 && apps.integer("MesFabrMin", r) <= 12);
        }
        QCOMPARE(markets, (std::set<std::int64_t>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(axles, (std::set<std::int64_t>{1, 2, 3}));
        QVERIFY(openEnded > 1000);
        QVERIFY(withMonths > 1000);
        QVERIFY(withoutModel > 0);
        QVERIFY(remarks > 1000 && portuguese > 0);

        const View& makers = c[tables::manufacturers];
        std::set<std::string> makerNames;
        for (std::uint32_t r = 0; r < makers.rows(); ++r)
            makerNames.insert(makers.text("Montadora", r));
        for (const char* maker : {"Volkswagen", "Chevrolet", "Fiat", "Ford", "Renault", "Toyota", "Citroën"})
            QVERIFY2(makerNames.count(maker), maker);

        // Successive generations of a vehicle can share its name under several vehicle codes.
        const View& vehicles = c[tables::vehicles];
        // The key holds the maker as well as the name, so two makers that happen to use one
        // vehicle name do not count as generations of one vehicle. Each entry gathers the distinct
        // codes, and one entry with two of them is enough.
        std::map<std::pair<std::int64_t, std::string>, std::set<double>> codesOfName;
        for (std::uint32_t r = 0; r < vehicles.rows(); ++r)
            codesOfName[{vehicles.integer("CodMontadora", r), vehicles.text("Veiculo", r)}].insert(
                *vehicles.real("CodVeiculo", r));
        QVERIFY(std::any_of(codesOfName.begin(), codesOfName.end(),
                            [](const auto& entry) { return entry.second.size() > 1; }));

        const View& originals = c[tables::originalNumbers];
        int mixed = 0, upperCase = 0;
        for (std::uint32_t r = 0; r < originals.rows(); ++r) {
            const std::string number = originals.text("CodigoOriginal", r);
            const bool lower =
                std::any_of(number.begin(), number.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
            const bool capital =
                std::any_of(number.begin(), number.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
            // Any lower-case letter puts a number in the first count, even if it has no capitals.
            // The second takes numbers with capitals only, such as A 168 421, and a number made of
            // digits alone falls in neither. Having both kinds gives case-insensitive lookups
            // something to work on.
            mixed += lower;
            upperCase += capital && !lower;
        }
        QVERIFY(mixed > 20);
        QVERIFY(upperCase > 1000);
    }

    void writesOneFilePerTable() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::filesystem::path target =
            std::filesystem::path(dir.path().toStdString()) / "new" / "folder";
        // Neither "new" nor "folder" exists yet, so the writer has to create both levels. The
        // files are compared with a separate generation from the same seed, which relies on equal
        // seeds giving equal bytes.
        kavrin::demo::writeDemoCatalogue(target, 7, Scale::Small);
        const auto expected = kavrin::demo::generateDemoCatalogue(7, Scale::Small);
        QStringList files = QDir(QString::fromStdString(target.string())).entryList(QDir::Files);
        // One file for each of the 18 tables, including those without rows, which get a file
        // holding just the header line.
        QCOMPARE(files.size(), 18);
        for (const DemoTable& table : expected) {
            // Opened in binary so that line ends are not translated on reading. The file must
            // equal the generated text byte for byte.
            std::ifstream in(target / (std::string(table.table->fileName) + ".csv"), std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            QVERIFY2(content.str() == table.csv, table.table->title.data());
        }
        // Writing again replaces the files.
        kavrin::demo::writeDemoCatalogue(target, 8, Scale::Small);
        // The second run uses another seed but the same file names, so the count must stay at 18.
        // Only the count is checked here, not the new contents.
        QCOMPARE(QDir(QString::fromStdString(target.string())).entryList(QDir::Files).size(), 18);
    }

    void unwritableFolderFailsWithItsPath() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "plain-file";
        // The temporary stream closes at the end of the statement, so the file exists before the
        // writer runs. A folder cannot be created below a plain file, whatever rights the user
        // has, which makes this failure more dependable than one based on permissions.
        std::ofstream(file) << "x";
        try {
            kavrin::demo::writeDemoCatalogue(file / "sub", 1, Scale::Small);
            QFAIL("no error");
        } catch (const std::runtime_error& error) {
            // The message must contain the offending path. Errors thrown by std::filesystem derive
            // from std::runtime_error, so they are caught here as well as an error the writer
            // raises itself.
            QVERIFY2(std::string(error.what()).find("plain-file") != std::string::npos, error.what());
        }
    }
};

// Runs the tests with a core application and no GUI, so no display is needed. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDemoCatalogue)
#include "tst_democatalogue.moc"
