// The cross reference: normalising, which numbers are found and in what order, who may be named,
// suggestions, a part's numbers, the number search's grid, the nearest parts by measures, and
// kavrin-catalog crossref, nearest and search --kind number end to end.
#include "crossreffixtures.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/search/crossref.h"
#include "kavrin/search/searchlogic.h"
#include "tests/support/toolrun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin::search;
namespace data = kavrin::data;
namespace testsupport = kavrin::testsupport;

namespace {

// "kind source code" per match.
QStringList describe(const std::vector<CrossMatch>& matches) {
    // The list keeps the order of the matches, so comparing it with an expected list checks the
    // ranking as well as the content.
    QStringList out;
    for (const CrossMatch& m : matches)
        out << QLatin1String(crossKindName(m.kind)) + QLatin1Char(' ') + m.source + QLatin1Char(' ') +
                   m.displayCode;
    return out;
}

// "number|kind|source|code" per suggestion. Bars part the fields because stored numbers hold
// blanks and hyphens themselves, as in "0 986 400 773".
QStringList describe(const std::vector<CrossSuggestion>& suggestions) {
    QStringList out;
    for (const CrossSuggestion& s : suggestions)
        out << s.number + QLatin1Char('|') + QLatin1String(crossKindName(s.kind)) + QLatin1Char('|') +
                   s.source + QLatin1Char('|') + s.displayCode;
    return out;
}

// "code deviation" per part. The deviation is held in whole tenths, so 4 is shown as "0.4" and no
// binary fraction enters the comparison.
QStringList describe(const std::vector<NearestPart>& parts) {
    QStringList out;
    for (const NearestPart& p : parts)
        out << p.displayCode + QLatin1Char(' ') + FormatDeviation(p.deviationTenths);
    return out;
}

// The display codes of the grid's application lines, each once, sorted.
QStringList gridCodes(const SearchLogic& logic) {
    // Cell 6 holds the display code. Market and manufacturer lines are passed over, as are
    // application lines with an empty code. A part with several applications, such as 900123 with
    // Palio and Punto, counts once. Sorting makes the result independent of the grid's own order.
    QStringList codes;
    for (const GridLine& line : logic.lines()) {
        if (line.kind == GridLine::Kind::Application && !line.cells[6].isEmpty() &&
            !codes.contains(line.cells[6]))
            codes << line.cells[6];
    }
    codes.sort();
    return codes;
}

// One number for each way a competitor can be hidden: maker 2 by its flag, 8 and 75 by the fixed
// filter, and 9 because one of its two rows is not visible. Each row names a part that is in the
// line, so the maker alone keeps the number from being found.
const QString kHiddenNumbers[] = {QStringLiteral("RD-12345"), QStringLiteral("77777"),
                                  QStringLiteral("FR 1234"), QStringLiteral("DUP-1")};

} // namespace

// Qt Test runs initTestCase first, then every other slot, once per row of the slot of the same
// name ending in _data. The in-memory tables and the catalogue folder are set up once and shared.
// Tests that set filters or load other rows build tables of their own, so that no test depends on
// what another left behind.
class TestCrossReference : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void normalise_data();
    void normalise();
    void lookup_data();
    void lookup();
    void hiddenCompetitorsAreFoundByNothing();
    void suggest_data();
    void suggest();
    void numbersOfPart();
    void tablesKeepTheirState();
    void sharedIndexFollowsTheLoad();

    void numberSearch_data();
    void numberSearch();

    void nearest_data();
    void nearest();

    void crossrefCommand_data();
    void crossrefCommand();
    void crossrefFromInput_data();
    void crossrefFromInput();
    void nearestCommand_data();
    void nearestCommand();
    void searchNumberCommand();
    void commandErrors_data();
    void commandErrors();

private:
    // The hand-made search tables with the cross-reference tables, for the tests that call the
    // library directly.
    data::CatalogueTables m_tables;
    // Removes the folder with everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
    // The catalogue the command tests read. Its cross-reference tables hold the same rows as
    // m_tables, but its other tables come from the small demo catalogue, so grid lines from the
    // two must not be compared.
    QString m_folder;
};

// A failure here makes Qt Test skip the remaining tests, so they may rely on the tables and the
// folder being there.
void TestCrossReference::initTestCase() {
    crossfixtures::loadTables(m_tables);
    QVERIFY(m_dir.isValid());
    m_folder = m_dir.filePath(QStringLiteral("catalogue"));
    crossfixtures::writeCatalogue(fixtures::toPath(m_folder));
}

void TestCrossReference::normalise_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("normalised");
    // The literals hold accented letters in UTF-8, which a Latin-1 conversion would break into two
    // characters each.
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    QTest::newRow("blanks, hyphens, full stops") << s("0 986-400.773") << s("0986400773");
    QTest::newRow("lower case") << s("bd0124") << s("BD0124");
    QTest::newRow("slashes and tabs") << s("5U/0615\t301-a") << s("5U0615301A");
    // Letters outside A to Z are removed, not turned into their base letter: the result is "123",
    // not "C12E3".
    QTest::newRow("accented letters dropped") << s("Ç12é3") << s("123");
    // A number made only of separators becomes empty, the same as no input; lookups and
    // suggestions must then give nothing.
    QTest::newRow("only separators") << s(" -./ ") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("digits kept") << s("0001") << s("0001");
}

// The QString and the UTF-8 byte version must agree on every row, accented letters included, or
// the two lookups built on them would find different parts.
void TestCrossReference::normalise() {
    QFETCH(QString, number);
    QFETCH(QString, normalised);
    QCOMPARE(NormaliseNumber(number), normalised);
    QCOMPARE(QString::fromStdString(NormaliseNumberBytes(number.toStdString())), normalised);
}

// Expected matches are ordered by kind (kavrin, original, competitor), and within a kind by
// source.
void TestCrossReference::lookup_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("matches");
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    // Sources in plain byte order: capitals, then small letters, then accented letters.
    QTest::newRow("competitors, written otherwise")
        << s("0 986-400.773")
        << QStringList{s("competitor Aldravex BD0123"), s("competitor Zelvastro BD0200"),
                       s("competitor alvenor HP0123"), s("competitor Ébrion BD0124")};
    // Three tables meet in one normalised number, BD0124: the display code of 900124, Chevrolet's
    // "bd 0124" for 900123, and Zelvastro's "BD-0124" for 900200. Each match names its own part,
    // so the display codes differ.
    QTest::newRow("kinds in order") << s("bd0124")
                                    << QStringList{s("kavrin Kavrin BD0124"), s("original Chevrolet BD0123"),
                                                   s("competitor Zelvastro BD0200")};
    QTest::newRow("stored code") << s("900124") << QStringList{s("kavrin Kavrin BD0124")};
    QTest::newRow("HP display code") << s("hp-0123") << QStringList{s("kavrin Kavrin HP0123")};
    QTest::newRow("HP stored code") << s("950123") << QStringList{s("kavrin Kavrin HP0123")};
    QTest::newRow("part in two markets once, and a code of the same display code")
        << s("BD0123") << QStringList{s("kavrin Kavrin BD0123")};
    // The stored code 123 has the display code BD0123 too, so the answer looks the same as for
    // 900123.
    QTest::newRow("short stored code") << s("123") << QStringList{s("kavrin Kavrin BD0123")};
    // Fiat's "46401-X" and Chevrolet's "4640 1X" both normalise to 46401X. The Chevrolet row has
    // status 6, which counts as in the line just as 1 does.
    QTest::newRow("two makers, one normalised number")
        << s("46401x") << QStringList{s("original Chevrolet BD0200"), s("original Fiat BD0123")};
    QTest::newRow("maker with an accented name")
        << s("5U 0615 301 A") << QStringList{s("original Citroën BD0124")};
    // 900125 has status 2 in the codes table, so neither its display code nor its stored code may
    // be found.
    QTest::newRow("part out of the line, by code") << s("BD0125") << QStringList{};
    QTest::newRow("part out of the line, stored code") << s("900125") << QStringList{};
    // The status that decides here is the one in the number's own row, 2 for 51100.
    QTest::newRow("original number out of the line") << s("51100") << QStringList{};
    QTest::newRow("equivalence out of the line") << s("TF0001") << QStringList{};
    // Only a whole normalised number matches. "0123" ends BD0123 and HP0123 but equals neither.
    QTest::newRow("digits of a display code") << s("0123") << QStringList{};
    QTest::newRow("unknown") << s("XYZ") << QStringList{};
    QTest::newRow("only separators") << s("--") << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
    // A hidden competitor's number must give the same empty answer as an unknown one.
    for (const QString& hidden : kHiddenNumbers)
        QTest::newRow(qPrintable(QStringLiteral("hidden competitor %1").arg(hidden)))
            << hidden << QStringList{};
}

// Both entry points are checked against the same list, so the byte version cannot drift from the
// QString version.
void TestCrossReference::lookup() {
    QFETCH(QString, number);
    QFETCH(QStringList, matches);
    const auto index = SharedCrossReference(m_tables);
    QCOMPARE(describe(index->Lookup(number)), matches);
    QCOMPARE(describe(index->LookupBytes(number.toStdString())), matches);
}

// Tries every way a hidden number could come out: lookup, suggestion, number search, and the
// number list of the parts it names.
void TestCrossReference::hiddenCompetitorsAreFoundByNothing() {
    const auto index = SharedCrossReference(m_tables);
    SearchLogic logic(m_tables, 3);
    logic.SetUpMarkets(0);
    for (const QString& hidden : kHiddenNumbers) {
        QVERIFY(index->Lookup(hidden).empty());
        // Every prefix is tried, from one character to the whole number. The limit of 1000 is far
        // above the number of rows in the fixture, so a leaked number cannot go unseen by being
        // cut off.
        for (qsizetype length = 1; length <= hidden.size(); ++length) {
            for (const CrossSuggestion& suggestion : index->Suggest(hidden.left(length), 1000))
                QVERIFY2(suggestion.number != hidden, qPrintable(hidden));
        }
        SearchInputs in;
        in.number.number = hidden;
        // A search without a match still ends with Done; only the empty grid shows that nothing
        // was found.
        QCOMPARE(logic.RunSearch(SearchKind::Number, in), SearchOutcome::Done);
        QVERIFY(gridCodes(logic).isEmpty());
    }
    // The parts they name keep only their visible numbers.
    for (const int part : {900123, 900124}) {
        // RD-12345, 77777 and DUP-1 name 900123, and FR 1234 names 900124, so these two parts are
        // where hidden numbers would show.
        for (const CrossMatch& m : index->NumbersOfPart(part)) {
            for (const QString& hidden : kHiddenNumbers)
                QVERIFY2(m.number != hidden, qPrintable(m.number));
            // The maker's name is checked as well as the number: a hidden competitor may not be
            // named even beside a number that is allowed.
            for (const char* name : {"Brunmoor", "Eskarovo", "Ombravik", "Duplo"})
                QVERIFY2(m.source != QLatin1String(name), name);
        }
    }
}

// Suggestions go by normalised number first, then kind, then source. The prefix is normalised too,
// so "0 98" finds whatever starts with 098.
void TestCrossReference::suggest_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("suggestions");
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    // In normalised order; numbers stored with other separators are suggested as stored.
    QTest::newRow("competitors' numbers")
        << s("0 98") << 20
        << QStringList{s("0 986 400 773|competitor|Aldravex|BD0123"),
                       s("0986 400773|competitor|Aldravex|BD0123"),
                       s("0986400773|competitor|Zelvastro|BD0200"),
                       s("0986-400-773|competitor|alvenor|HP0123"), s("0986400773|competitor|Ébrion|BD0124")};
    // The limit cuts the list after it is ordered, so the first two of the five matches above
    // remain.
    QTest::newRow("limit") << s("0986") << 2
                           << QStringList{s("0 986 400 773|competitor|Aldravex|BD0123"),
                                          s("0986 400773|competitor|Aldravex|BD0123")};
    // BD0123 comes before the three entries that normalise to BD0124, whatever their kind. It is
    // suggested once although the codes 123 and 900123 share it, and BD0125 is absent because
    // 900125 is out of the line.
    QTest::newRow("every kind") << s("bd01") << 20
                                << QStringList{s("BD0123|kavrin|Kavrin|BD0123"),
                                               s("BD0124|kavrin|Kavrin|BD0124"),
                                               s("bd 0124|original|Chevrolet|BD0123"),
                                               s("BD-0124|competitor|Zelvastro|BD0200")};
    // A prefix of a stored code suggests the stored code itself, with the display code beside it.
    QTest::newRow("stored codes") << s("9001") << 20
                                  << QStringList{s("900123|kavrin|Kavrin|BD0123"),
                                                 s("900124|kavrin|Kavrin|BD0124")};
    // The prefix normalises to nothing, and an empty prefix would otherwise fit every number.
    QTest::newRow("nothing for an empty prefix") << s(" - ") << 20 << QStringList{};
    // Numbers starting with 9 do exist; the limit of 0 alone makes the list empty.
    QTest::newRow("no limit, nothing") << s("9") << 0 << QStringList{};
    QTest::newRow("no such prefix") << s("QQ") << 20 << QStringList{};
}

void TestCrossReference::suggest() {
    QFETCH(QString, prefix);
    QFETCH(int, limit);
    QFETCH(QStringList, suggestions);
    QCOMPARE(describe(SharedCrossReference(m_tables)->Suggest(prefix, limit)), suggestions);
}

// The reverse way, from part to numbers: originals first, then competitors, each by source. Both
// Aldravex spellings of one normalised number are kept, since each is a stored row of its own.
void TestCrossReference::numbersOfPart() {
    const auto index = SharedCrossReference(m_tables);
    QStringList numbers;
    for (const CrossMatch& m : index->NumbersOfPart(900123))
        numbers << QLatin1String(crossKindName(m.kind)) + QLatin1Char('|') + m.source + QLatin1Char('|') +
                       m.number;
    QCOMPARE(numbers, (QStringList{QStringLiteral("original|Chevrolet|bd 0124"),
                                   QStringLiteral("original|Fiat|46401-X"),
                                   QStringLiteral("competitor|Aldravex|0 986 400 773"),
                                   QStringLiteral("competitor|Aldravex|0986 400773")}));
    // 51100 and TF0001 both name this part, but both rows have status 2.
    QVERIFY(index->NumbersOfPart(900125).empty()); // out of the line
    // 123 shares the display code BD0123 with 900123, but the question goes by stored code and no
    // row names 123, so it must not inherit the other's numbers.
    QVERIFY(index->NumbersOfPart(123).empty());
}

// Building the index and ranking by measures must neither be narrowed by a filter that is set on
// the tables nor move or change anything there. The tables are local because this test alters
// their state.
void TestCrossReference::tablesKeepTheirState() {
    data::CatalogueTables tables;
    crossfixtures::loadTables(tables);
    data::Table& competitors = tables.cdsPesqFabrConcorrente;
    data::Table& equivalences = tables.cdsPesqFabrCodPeca;
    data::Table& originals = tables.cdsPesqNumOriNumOriginal;
    data::Table& measures = tables.cdsGridMedida;
    // This leaves only the two Zelvastro rows, and the cursor is put on the second, so a reset to
    // the first row would show.
    equivalences.setFilter("CodConcorrente = 4");
    equivalences.setFiltered(true);
    equivalences.moveTo(1);
    originals.moveTo(2);
    // Only the drum 900016 passes this filter.
    measures.setFilter("TipoPeca = 2");
    measures.setFiltered(true);
    // Filter text, whether it is on, sort fields, position and row count: a change to any of these
    // by the calls below shows in the comparison.
    const auto state = [](const data::Table& t) {
        return QStringList{QString::fromStdString(t.filter()), QString::number(t.filtered()),
                           QString::fromStdString(t.sortFields()), QString::number(t.position()),
                           QString::number(t.count())};
    };
    // Taken after the filters and moves above and before the first call under test; later it would
    // record changes already made.
    const QStringList before = state(competitors) + state(equivalences) + state(originals) + state(measures);
    const auto index = SharedCrossReference(tables);
    // With the filter in force only Zelvastro's match would be found; the other three of the four
    // prove that all rows were read.
    QCOMPARE(describe(index->Lookup(QStringLiteral("0986400773"))).size(), 4); // reads past the filters
    NearestQuery query;
    query.measures[std::size_t(MeasureBox::A)] = 256;
    query.marketClause = QStringLiteral(" (CodMercado = 0  or CodMercado = 2)");
    QVERIFY(!NearestParts(tables, query).empty());
    QCOMPARE(state(competitors) + state(equivalences) + state(originals) + state(measures), before);
}

// The index is kept with the tables and shared until one of the tables it was built from gets new
// rows or the whole catalogue is loaded again.
void TestCrossReference::sharedIndexFollowsTheLoad() {
    data::CatalogueTables tables;
    crossfixtures::loadTables(tables);
    const auto first = SharedCrossReference(tables);
    // A second call with unchanged tables gives back the same index.
    QCOMPARE(SharedCrossReference(tables), first); // built once
    QVERIFY(first->isBuiltFrom(tables));
    // New rows in one of its tables: a new index, and the old one still answers for its holder.
    crossfixtures::load(tables.cdsPesqFabrConcorrente, kavrin::data::tables::competitors,
                        "2,Brunmoor,true\n");
    // The competitors table now holds a single row, in which maker 2 is visible, so the maker of
    // RD-12345 may be named.
    const auto second = SharedCrossReference(tables);
    // The first index is still held here, so its address cannot have been used again and the
    // inequality does mean a new object.
    QVERIFY(second != first);
    QCOMPARE(describe(second->Lookup(QStringLiteral("RD-12345"))),
             QStringList{QStringLiteral("competitor Brunmoor BD0123")});
    // The old index keeps the answers of the rows it was built from, so whoever holds it sees no
    // change halfway through its work.
    QVERIFY(first->Lookup(QStringLiteral("RD-12345")).empty());
    // LoadTables drops it.
    data::LoadTables(tables, fixtures::toPath(m_folder));
    // The lookup in the derived data only finds and does not build, so an empty result shows that
    // loading removed the index.
    QVERIFY(!tables.derived.find<CrossReference>());
    QVERIFY(SharedCrossReference(tables)->isBuiltFrom(tables));
}

// The clause begins with CodKavrin = 0, which no fixture row has. It therefore stays a well-formed
// condition that selects nothing when no number matches. The codes follow in ascending order, each
// once, although two Aldravex rows name 900123.
void TestCrossReference::numberSearch_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QList<int>>("markets");
    QTest::addColumn<QString>("clause");
    QTest::addColumn<QStringList>("codes");
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    QTest::newRow("four parts, all markets")
        << s("0986400773") << QList<int>{0}
        << s(" AND (CodKavrin = 0  OR CodKavrin = 900123 OR CodKavrin = 900124 OR CodKavrin = 900200 OR "
             "CodKavrin = 950123) ")
        << QStringList{s("BD0123"), s("BD0124"), s("BD0200"), s("HP0123")};
    // The clause is the same as for all markets; the market clause alone narrows the grid. Of the
    // four parts only 900123 has a European application, the Punto.
    QTest::newRow("market rule: Europe only")
        << s("0986400773") << QList<int>{3}
        << s(" AND (CodKavrin = 0  OR CodKavrin = 900123 OR CodKavrin = 900124 OR CodKavrin = 900200 OR "
             "CodKavrin = 950123) ")
        << QStringList{s("BD0123")};
    // The application of 900300 has market 5, which is covered by position 4.
    QTest::newRow("North America includes the USA")
        << s("TF0002") << QList<int>{4} << s(" AND (CodKavrin = 0  OR CodKavrin = 900300) ")
        << QStringList{s("BD0300")};
    // The number is found and its code stands in the clause, yet the grid stays empty: the only
    // application of 900301 has market 6, which even the choice of all markets leaves out.
    QTest::newRow("competitions market never")
        << s("TF0003") << QList<int>{0} << s(" AND (CodKavrin = 0  OR CodKavrin = 900301) ") << QStringList{};
    // Lookup shows these two as one match, but the clause needs both stored codes, or applications
    // listed under the other code would be lost. Here only 900123 has any.
    QTest::newRow("two codes of one display code")
        << s("bd0123") << QList<int>{0}
        << s(" AND (CodKavrin = 0  OR CodKavrin = 123 OR CodKavrin = 900123) ") << QStringList{s("BD0123")};
    QTest::newRow("no match") << s("nothing") << QList<int>{0} << s(" AND (CodKavrin = 0 ) ")
                              << QStringList{};
    QTest::newRow("hidden competitor")
        << s("RD-12345") << QList<int>{0} << s(" AND (CodKavrin = 0 ) ") << QStringList{};
}

// Compares the whole filter text, blanks included, and then the codes that the filter leaves in
// the grid.
void TestCrossReference::numberSearch() {
    QFETCH(QString, number);
    QFETCH(QList<int>, markets);
    QFETCH(QString, clause);
    QFETCH(QStringList, codes);
    SearchLogic logic(m_tables, 3);
    logic.SetUpMarkets(-1);
    for (int p : markets)
        logic.SetMarketChecked(p, true);
    SearchInputs in;
    in.number.number = number;
    QCOMPARE(logic.RunSearch(SearchKind::Number, in), SearchOutcome::Done);
    // The parts stand in a fixed order: market clause, status clause, number clause. Status 1 and
    // 6 are the ones in the line.
    QCOMPARE(logic.LastSearchFilter(),
             logic.MarketClause() + QStringLiteral(" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) ") + clause);
    QCOMPARE(gridCodes(logic), codes);
    // The current row is 0 even for an empty grid, so it does not tell whether a part is selected;
    // the check below covers that case.
    QCOMPARE(logic.CurrentRow(), 0);
    if (codes.isEmpty())
        QVERIFY(!logic.CanOpenSheet());
}

// Position 0 of hub and track sets no condition; for the piece, 0 is disc and 1 is drum. The
// deviation is the largest difference over the given measures, not their sum.
void TestCrossReference::nearest_data() {
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("hub");
    QTest::addColumn<int>("track");
    QTest::addColumn<QString>("markets");
    QTest::addColumn<QStringList>("measures"); // box=value
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("parts");
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    // Market 6 is not in the list, which keeps out 900018 although its measures fit exactly.
    const QString all = s(" (CodMercado = 0  or CodMercado = 0 or CodMercado = 1 or CodMercado = 2 or "
                          "CodMercado = 3 or CodMercado = 4 or CodMercado = 5)");
    // BD0017 is 0.1 off in both A and TH and still shows 0.1; BD0012 is 0.4 off in both and shows
    // 0.4. Equal deviations are ordered by code. 900013 is absent because it has no TH to compare.
    const QStringList ranked{s("BD0010 0.0"), s("BD0019 0.0"), s("BD0017 0.1"),
                             s("BD0014 0.2"), s("BD0011 0.4"), s("BD0012 0.4")};
    QTest::newRow("ties by code, best row, missing measure skipped")
        << 0 << 0 << 0 << all << QStringList{s("A=256"), s("TH=22")} << 10 << ranked;
    // 255.96 becomes 256.0 and 21.95 becomes 22.0, so the result equals that of the row above.
    // Were 21.95 taken as 21.9, BD0010 would show 0.1.
    QTest::newRow("inputs rounded to tenths")
        << 0 << 0 << 0 << all << QStringList{s("A=255.96"), s("TH=21.95")} << 10 << ranked;
    // The count cuts the list after ranking, so the two exact parts remain.
    QTest::newRow("count") << 0 << 0 << 0 << all << QStringList{s("A=256"), s("TH=22")} << 2
                           << ranked.mid(0, 2);
    // The number of holes is a condition, not a distance: BD0019 with 4 holes and BD0012 with none
    // drop out instead of ranking lower.
    QTest::newRow("holes must be equal")
        << 0 << 0 << 0 << all << QStringList{s("A=256"), s("TH=22"), s("E=5")} << 10
        << QStringList{s("BD0010 0.0"), s("BD0017 0.1"), s("BD0014 0.2"), s("BD0011 0.4")};
    // Only BD0017 drops out of the ranking, being the one ranked part whose hub type is 1.
    QTest::newRow("without hub") << 0 << 2 << 0 << all << QStringList{s("A=256"), s("TH=22")} << 10
                                 << QStringList{s("BD0010 0.0"), s("BD0019 0.0"), s("BD0014 0.2"),
                                                s("BD0011 0.4"), s("BD0012 0.4")};
    // 900012 alone has track type 1. Its A of 255.6 against 256 gives the 0.4.
    QTest::newRow("solid track") << 0 << 0 << 1 << all << QStringList{s("A=256")} << 10
                                 << QStringList{s("BD0012 0.4")};
    // Without its European row, 900014 is judged by the Brazilian one, whose A of 260 is 4.0 off.
    // BD0017 and BD0019 have rows only in markets 4 and 5 and drop out.
    QTest::newRow("Brazil only: the European row does not count")
        << 0 << 0 << 0 << s(" (CodMercado = 0  or CodMercado = 2)") << QStringList{s("A=256"), s("TH=22")}
        << 10 << QStringList{s("BD0010 0.0"), s("BD0011 0.4"), s("BD0012 0.4"), s("BD0014 4.0")};
    // With holes as the only measure there is nothing to be off by, so each part that fits has
    // deviation 0.0.
    QTest::newRow("holes only") << 0 << 0 << 0 << all << QStringList{s("E=4")} << 10
                                << QStringList{s("BD0019 0.0")};
    // Diam is 0.4 off (228 against 228.4) and D is 1.0 off (40 against 41); the larger one counts.
    QTest::newRow("drum") << 1 << 0 << 0 << all << QStringList{s("Diam=228.4"), s("D=41")} << 10
                          << QStringList{s("BD0016 1.0")};
    // Only the drum 900016 has a D. Discs lack it and are skipped, not treated as if it were zero.
    QTest::newRow("a measure no candidate has")
        << 0 << 0 << 0 << all << QStringList{s("D=40")} << 10 << QStringList{};
}

void TestCrossReference::nearest() {
    QFETCH(int, piece);
    QFETCH(int, hub);
    QFETCH(int, track);
    QFETCH(QString, markets);
    QFETCH(QStringList, measures);
    QFETCH(int, count);
    QFETCH(QStringList, parts);
    NearestQuery query;
    query.piecePosition = piece;
    query.hubPosition = hub;
    query.trackPosition = track;
    query.marketClause = markets;
    query.count = count;
    // The position in this list is used as the index into the query's measures, so the names must
    // stay in the order of the measure boxes.
    const QStringList boxes{QStringLiteral("TH"),      QStringLiteral("THMin"), QStringLiteral("Diam"),
                            QStringLiteral("DiamMax"), QStringLiteral("A"),     QStringLiteral("B"),
                            QStringLiteral("C1"),      QStringLiteral("C2"),    QStringLiteral("D"),
                            QStringLiteral("E")};
    for (const QString& measure : measures) {
        const qsizetype box = boxes.indexOf(measure.section(QLatin1Char('='), 0, 0));
        // An unknown name gives -1, which would turn into a huge index in the next statement.
        QVERIFY(box >= 0);
        // This conversion expects a full stop whatever the locale is, as the rows above are
        // written.
        query.measures[std::size_t(box)] = measure.section(QLatin1Char('='), 1).toDouble();
    }
    const std::vector<NearestPart> found = NearestParts(m_tables, query);
    QCOMPARE(describe(found), parts);
    // Each part's measures row is its own, and the one that gave its deviation.
    const data::TableData& rows = *m_tables.cdsGridMedida.data();
    const data::Column& code = rows.columns[std::size_t(rows.findField("CodKavrin"))];
    const data::Column& market = rows.columns[std::size_t(rows.findField("CodMercado"))];
    for (const NearestPart& part : found) {
        QCOMPARE(code.ints[part.measuresRow], part.productCode);
        // 900014 has two rows. With Europe among the markets the result must point to the row with
        // A 256.2, otherwise to the Brazilian one with 260; the wrong row would show measures that
        // contradict the deviation.
        if (part.productCode == 900014)
            QCOMPARE(market.ints[part.measuresRow], markets.contains(QLatin1String("= 3")) ? 3 : 2);
    }
}

// Each line holds the input as typed, the kind, the source and the display code, parted by tabs.
// An input without a match keeps all four fields, the last two empty, and a hidden number is
// reported exactly like an unknown one.
void TestCrossReference::crossrefCommand_data() {
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("lines");
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    QTest::newRow("inputs echoed, one line per match")
        << QStringList{s("0 986-400.773"), s("bd0124"), s("RD-12345")}
        << QStringList{s("0 986-400.773\tcompetitor\tAldravex\tBD0123"),
                       s("0 986-400.773\tcompetitor\tZelvastro\tBD0200"),
                       s("0 986-400.773\tcompetitor\talvenor\tHP0123"),
                       s("0 986-400.773\tcompetitor\tÉbrion\tBD0124"),
                       s("bd0124\tkavrin\tKavrin\tBD0124"),
                       s("bd0124\toriginal\tChevrolet\tBD0123"),
                       s("bd0124\tcompetitor\tZelvastro\tBD0200"),
                       s("RD-12345\tnone\t\t")};
    // Repeated inputs are answered each time and in the order given, so the output can be matched
    // to the input line by line.
    QTest::newRow("same input twice, in order")
        << QStringList{s("950123"), s("XYZ"), s("950123")}
        << QStringList{s("950123\tkavrin\tKavrin\tHP0123"), s("XYZ\tnone\t\t"),
                       s("950123\tkavrin\tKavrin\tHP0123")};
    // No input is not an error: the output is empty and the exit code is 0.
    QTest::newRow("no number") << QStringList{} << QStringList{};
}

void TestCrossReference::crossrefCommand() {
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, lines);
    const testsupport::ToolRun run =
        testsupport::runCatalogTool(QStringList{QStringLiteral("crossref"), m_folder} + numbers);
    // Compared before the exit code, so that a failing run shows the tool's own message.
    QCOMPARE(run.errText(), QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outLines(), lines);
}

// Numbers given as arguments are answered before those of the list. Empty lines are skipped, but
// blanks inside a line are kept in the echo, as " 900124 " shows; only the lookup ignores them.
void TestCrossReference::crossrefFromInput_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("standardInput");
    QTest::addColumn<QStringList>("lines");
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    const QStringList expected{s("argument\tnone\t\t"), s("46401 x\toriginal\tChevrolet\tBD0200"),
                               s("46401 x\toriginal\tFiat\tBD0123"), s(" 900124 \tkavrin\tKavrin\tBD0124"),
                               s("TF0002\tcompetitor\tAldravex\tBD0300")};
    QTest::newRow("file, CR LF, empty lines")
        << QByteArray("46401 x\r\n\r\n 900124 \r\nTF0002\r\n") << false << expected;
    // The last number has no line end after it and must still be read.
    QTest::newRow("standard input, LF, no last line end")
        << QByteArray("\n46401 x\n 900124 \n\nTF0002") << true << expected;
    QTest::newRow("empty list") << QByteArray() << true << QStringList{s("argument\tnone\t\t")};
}

void TestCrossReference::crossrefFromInput() {
    QFETCH(QByteArray, list);
    QFETCH(bool, standardInput);
    QFETCH(QStringList, lines);
    // A single hyphen makes the tool read the list from standard input.
    QString from = QStringLiteral("-");
    if (!standardInput) {
        from = m_dir.filePath(QStringLiteral("order.txt"));
        QFile file(from);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(list);
        // Closing writes out the buffered text before the tool opens the file.
        file.close();
    }
    // Standard input stays empty when a file is given, so the list can only have come from the
    // file.
    const testsupport::ToolRun run = testsupport::runCatalogTool(
        {QStringLiteral("crossref"), m_folder, QStringLiteral("argument"), QStringLiteral("--from"), from},
        QProcessEnvironment::systemEnvironment(), standardInput ? list : QByteArray());
    QCOMPARE(run.errText(), QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outLines(), lines);
    // Line ends are removed, nothing else: no CR remains.
    QVERIFY(!run.out.contains('\r'));
}

// The measures table in the folder has the rows used by the direct tests, so the same ranking is
// expected, printed as code, tab and deviation.
void TestCrossReference::nearestCommand_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("lines");
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    // Without --markets the parts of markets 3, 4 and 5 take part as well, and the default count
    // leaves room for all six.
    QTest::newRow("disc, default count")
        << QStringList{s("--piece"), s("disc"), s("--a"), s("256"), s("--th"), s("22")} << s("C")
        << QStringList{s("BD0010\t0.0"), s("BD0019\t0.0"), s("BD0017\t0.1"),
                       s("BD0014\t0.2"), s("BD0011\t0.4"), s("BD0012\t0.4")};
    // TH is not given here, so BD0011 is judged by A alone: 256.04 rounds to 256.0 and the
    // deviation is 0.0 instead of 0.4. Options are accepted both as "--a 256" and "--a=256".
    QTest::newRow("holes, count, Brazil")
        << QStringList{s("--piece"), s("disc"),    s("--markets"), s("2"), s("--count"),
                       s("2"),       s("--a=256"), s("--e"),       s("5")}
        << s("C") << QStringList{s("BD0010\t0.0"), s("BD0011\t0.0")};
    QTest::newRow("hub and track") << QStringList{s("--piece"), s("disc"),  s("--hub"), s("without"),
                                                  s("--track"), s("solid"), s("--a"),   s("256")}
                                   << s("C") << QStringList{s("BD0012\t0.4")};
    // Input follows the locale, output does not: "228,4" is read as 228.4, and the 0.4 to the
    // stored 228 is printed with a full stop.
    QTest::newRow("decimal comma of the locale, full stop printed")
        << QStringList{s("--piece"), s("drum"), s("--diam"), s("228,4")} << s("pt_BR.UTF-8")
        << QStringList{s("BD0016\t0.4")};
    QTest::newRow("full stop in a comma locale")
        << QStringList{s("--piece"), s("drum"), s("--diam"), s("228.4")} << s("pt_BR.UTF-8")
        << QStringList{s("BD0016\t0.4")};
    // No disc has 12 holes. As with an unknown number, the output is empty and the exit code 0.
    QTest::newRow("nothing near") << QStringList{s("--piece"), s("disc"), s("--e"), s("12")} << s("C")
                                  << QStringList{};
}

void TestCrossReference::nearestCommand() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, locale);
    QFETCH(QStringList, lines);
    const testsupport::ToolRun run =
        testsupport::runCatalogTool(QStringList{QStringLiteral("nearest"), m_folder} + arguments,
                                    testsupport::environmentWithLocale(locale));
    QCOMPARE(run.errText(), QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outLines(), lines);
}

// Runs the same search once through the library and once through the tool, and compares the filter
// and every grid line.
void TestCrossReference::searchNumberCommand() {
    // Loaded from the folder the tool reads, because the applications in m_tables are others and
    // would give a different grid.
    data::CatalogueTables tables;
    data::LoadTables(tables, fixtures::toPath(m_folder));
    SearchLogic logic(tables, 2);
    logic.SetUpMarkets(-1);
    // Position 0 alone is checked, which matches "--markets all" in the command below.
    logic.SetMarketChecked(0, true);
    SearchInputs in;
    in.number.number = QStringLiteral("0986400773");
    QCOMPARE(logic.RunSearch(SearchKind::Number, in), SearchOutcome::Done);
    // The tool prints the filter first, then one line per grid line.
    QStringList expected{logic.LastSearchFilter()};
    for (const GridLine& line : logic.lines()) {
        QString out = line.kind == GridLine::Kind::Market         ? QStringLiteral("market")
                      : line.kind == GridLine::Kind::Manufacturer ? QStringLiteral("manufacturer")
                                                                  : QStringLiteral("application");
        // Empty cells are written too, so each line keeps its number of columns.
        for (const QString& cell : line.cells)
            out += QLatin1Char('\t') + cell;
        expected << out;
    }
    // The expected lines come from the same search code as the output. This fixed text makes sure
    // the two do not merely agree on a wrong filter.
    QVERIFY(logic.LastSearchFilter().endsWith(QLatin1String(
        " AND (CodKavrin = 0  OR CodKavrin = 900123 OR CodKavrin = 900124 OR CodKavrin = 900200 OR "
        "CodKavrin = 950123) ")));
    const testsupport::ToolRun run = testsupport::runCatalogTool(
        {QStringLiteral("search"), m_folder, QStringLiteral("--kind"), QStringLiteral("number"),
         QStringLiteral("--number"), QStringLiteral("0986400773"), QStringLiteral("--markets"),
         QStringLiteral("all")});
    QCOMPARE(run.errText(), QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outLines(), expected);
}

// Exit code 2 stands for arguments that cannot be used as given, 1 for a failure once the
// arguments have been read, such as a list that cannot be opened.
void TestCrossReference::commandErrors_data() {
    QTest::addColumn<QStringList>(
        "arguments"); // @folder: the fixture catalogue, @empty: a folder without tables
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    QTest::newRow("crossref without folder")
        << QStringList{s("crossref")} << 2 << s("the catalogue folder is missing");
    QTest::newRow("crossref, unknown option")
        << QStringList{s("crossref"), s("@folder"), s("--to"), s("x")} << 2 << s("unknown option '--to'");
    QTest::newRow("crossref, --from without value")
        << QStringList{s("crossref"), s("@folder"), s("--from")} << 2 << s("--from needs a value");
    // "--from -" and "--from=-" are the same option, so together they count as given twice.
    QTest::newRow("crossref, --from twice")
        << QStringList{s("crossref"), s("@folder"), s("--from"), s("-"), s("--from=-")} << 2
        << s("--from is given twice");
    QTest::newRow("crossref, tables missing")
        << QStringList{s("crossref"), s("@empty"), s("BD0001")} << 1 << s("72e480558308e4b1c3db175b79c5cc80");
    QTest::newRow("crossref, list missing")
        << QStringList{s("crossref"), s("@folder"), s("--from"), s("@empty/none.txt")} << 1
        << s("cannot read");
    QTest::newRow("nearest without measure")
        << QStringList{s("nearest"), s("@folder"), s("--piece"), s("disc")} << 2
        << s("at least one measure is needed");
    QTest::newRow("nearest without piece")
        << QStringList{s("nearest"), s("@folder"), s("--a"), s("256")} << 2 << s("--piece is missing");
    QTest::newRow("nearest, bad piece")
        << QStringList{s("nearest"), s("@folder"), s("--piece"), s("pad"), s("--a"), s("1")} << 2
        << s("--piece must be disc or drum");
    QTest::newRow("nearest, bad count") << QStringList{s("nearest"), s("@folder"), s("--piece"), s("disc"),
                                                       s("--count"), s("0"),       s("--a"),     s("1")}
                                        << 2 << s("--count must be a whole number from 1");
    QTest::newRow("nearest, measure not a number")
        << QStringList{s("nearest"), s("@folder"), s("--piece"), s("disc"), s("--a"), s("big")} << 2
        << s("--a must be a number");
    QTest::newRow("nearest, two folders")
        << QStringList{s("nearest"), s("@folder"), s("other"), s("--piece"), s("disc"), s("--a"), s("1")} << 2
        << s("one catalogue folder only");
    // Each argument is well formed by itself; only the search form's rule for drums refuses the
    // box, hence exit code 1 and not 2.
    QTest::newRow("nearest, TH of a drum")
        << QStringList{s("nearest"), s("@folder"), s("--piece"), s("drum"), s("--th"), s("20")} << 1
        << s("--th: the TH box is disabled for drums");
    QTest::newRow("nearest, tables missing")
        << QStringList{s("nearest"), s("@empty"), s("--piece"), s("disc"), s("--a"), s("1")} << 1
        << s("72e480558308e4b1c3db175b79c5cc80");
    QTest::newRow("search number without --number")
        << QStringList{s("search"), s("@folder"), s("--kind"), s("number")} << 2
        << s("the number search needs --number");
    // An option that belongs to another kind of search is refused instead of being ignored.
    QTest::newRow("search, --number with another kind")
        << QStringList{s("search"), s("@folder"), s("--kind"), s("code"), s("--number"), s("1")} << 2
        << s("--number does not apply to the code search");
}

void TestCrossReference::commandErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // The marks are replaced inside the argument, so "@empty/none.txt" becomes a path in that
    // folder. The folder for @empty is the temporary one itself: it holds the catalogue as a
    // subfolder but no table files of its own.
    for (QString& argument : arguments) {
        argument.replace(QLatin1String("@folder"), m_folder);
        argument.replace(QLatin1String("@empty"), m_dir.path());
    }
    const testsupport::ToolRun run = testsupport::runCatalogTool(arguments);
    const QString err = run.errText();
    QCOMPARE(run.exitCode, exitCode);
    // Nothing may reach standard output on an error, so that a script reading it never takes a
    // message for data.
    QCOMPARE(run.outLines(), QStringList());
    // The message must be a single line with the tool's name in front; the text in the row need
    // only be part of it.
    QVERIFY2(err.startsWith(QLatin1String("kavrin-catalog: ")) && err.contains(message) &&
                 err.count(QLatin1Char('\n')) == 1,
             qPrintable(err));
}

// Runs with a core application only, so the tests need no display. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCrossReference)
#include "tst_crossref.moc"
