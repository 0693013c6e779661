// The product range by Kavrin code and the cross-reference report (golden display lists of small
// hand-made tables, kavrin-catalog report range and crossref read back with pdftotext), and the
// progress of long report work: a cancelled PDF save leaves no file, or the earlier one as it was.
#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/data/tablefile.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/reports/crossrefreport.h"
#include "kavrin/reports/displaydump.h"
#include "kavrin/reports/pageprogress.h"
#include "kavrin/reports/pdfexport.h"
#include "kavrin/reports/productrange.h"
#include "kavrin/reports/qrpformat.h"
#include "kavrin/reports/reportrun.h"
#include "kavrin/search/crossref.h"
#include "tests/reports/reporttest.h"
#include "tests/support/democatalogue_fixture.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin::reports;
using namespace kavrin::reporttest;
using namespace Qt::Literals::StringLiterals;
namespace data = kavrin::data;
namespace search = kavrin::search;

namespace {

// Takes the case name without its extension; rangeGolden_data() supplies the names for the range
// report.
QString goldenFile(const QString& name) {
    return QStringLiteral(KAVRIN_TEST_DATA_DIR "/lists/") + name + u".txt"_s;
}

// Parses CSV text whose first line gives each column as name:type. The data is shared and const,
// the form in which both loadFromData() and ProductRangeEntries() take it.
std::shared_ptr<const data::TableData> csv(std::string_view text, const data::TableDef* schema = nullptr) {
    return std::make_shared<const data::TableData>(data::readCsvTable(text, "fixture", schema));
}

// Measures: 900123 in two markets (listed once), a drum with hub, a tuning disc, one part not
// developed (900125) and one of another market only (900302).
constexpr std::string_view kMeasures =
    "CodKavrin:int32,TipoPeca:int16,Cubo:int16,TipoPista:int16,TH:float,THMin:float,Diam:float,DiamMax:float,"
    "DiamA:float,AltB:float,DiamC1:float,DiamC2:float,LargD:float,QtdeE:int16,Desenvolvida:int32,"
    "CodMercado:int32\n"
    "950123,1,2,2,22,20,,,256,45,65,,,5,6,2\n"
    "900123,1,1,1,18.25,16,,,240,40,60,55,,4,1,2\n"
    "900123,1,1,1,18.25,16,,,240,40,60,55,,4,1,3\n"
    "900124,2,1,0,,,228,229,230,60,57,50,40.04,4,1,2\n"
    "900300,3,2,2,20,0,,,300,50,70,,,5,1,2\n"
    "900125,1,2,1,20,18,,,240,40,60,,,5,2,2\n"
    "900302,1,2,2,18.5,16.5,,,256,45,65,,,4,1,1\n";

// Applications: Fiat and Chevrolet on 900123 (Fiat twice), Ford on 900124, a maker of an
// undeveloped row and one of another market that must not show.
constexpr std::string_view kApplications =
    "CodKavrin:int32,Montadora:text(50),CodMercado:int32,Desenvolvida:int32\n"
    "900123,Fiat,2,1\n"
    "900123,Chevrolet,2,1\n"
    "900123,Fiat,3,1\n"
    "900124,Ford,2,6\n"
    "900124,Lada,2,2\n"
    "950123,Seat,1,1\n"
    "900302,Ford,1,1\n";

// Market part of a row filter, handed to ProductRangeEntries() as it stands. It lets 900123 in
// through its market 2 row and keeps out 900302, whose only row is of market 1.
const QString kBrazil = u" (CodMercado = 0  or CodMercado = 2)"_s;

// Cross reference: parts 900123, 900124, 950123 developed, 900125 not. Competitors: Frenolux (3)
// visible, Discomax (12) hidden, 75 visible but never named by the fixed filter.
constexpr std::string_view kCodes = "CodKavrin:int32,Desenvolvida:int32,Pintura:int32,CodMercado:int32\n"
                                    "900124,1,0,2\n"
                                    "900123,1,0,2\n"
                                    "900123,6,0,3\n"
                                    "950123,6,0,2\n"
                                    "900125,2,0,2\n";
// Fiat stands before Chevrolet here. The codes 25 and 13 tie the makers to the original numbers
// below.
constexpr std::string_view kOriginalMakers =
    "CodMontadora:int32,Montadora:text(50),Desenvolvida:int32,Pintura:int32,CodMercado:int32\n"
    "25,Fiat,1,0,2\n"
    "13,Chevrolet,1,0,2\n";
// 7700-ABC comes before 46401 X on purpose: the report has to sort them. 51100 belongs to the
// undeveloped 900125 and must not be printed. The row marked 6 counts as developed, like those
// marked 1.
constexpr std::string_view kOriginalNumbers =
    "CodigoOriginal:text(50),CodKavrin:int32,CodMontadora:int32,CodMercado:int32,Desenvolvida:int32,"
    "Pintura:int32\n"
    "7700-ABC,900123,25,2,1,0\n"
    "46401 X,900123,25,2,1,0\n"
    "93 245 001,900123,13,2,6,0\n"
    "51100,900125,25,2,2,0\n";
// The last column decides whether a competitor may be shown; the codes 3, 12 and 75 are what the
// equivalences refer to.
constexpr std::string_view kCompetitors =
    "CodConcorrente:int32,NomeConcorrente:text(50),DispVisExterna:bool\n"
    "3,Frenolux,true\n"
    "12,Discomax,false\n"
    "75,Rodafreio,true\n";
// The Frenolux numbers mix case, hyphens and blanks to test the normalised order. A plain
// comparison would put the lower case "fx 1500" behind "FX-2200"; normalised, it falls between
// FX-1100 and FX-2200.
constexpr std::string_view kEquivalences =
    "CodEquivalencia:text(50),CodConcorrente:int32,CodKavrin:int32,Desenvolvida:int32,Pintura:int32\n"
    "FX-2200,3,900123,1,0\n"
    "FX-1100,3,900124,1,0\n"
    "fx 1500,3,950123,6,0\n"
    "DM-777,12,900123,1,0\n"
    "RF 9999,75,900124,1,0\n"
    "FX-3300,3,900125,2,0\n";

// Fills the five tables that crossReferenceGolden() needs. It has to run before the CrossReference
// is built and before DevelopedParts() reads the codes.
void loadCrossReferenceTables(data::CatalogueTables& tables) {
    tables.cdsPesqCodKavrin.loadFromData(csv(kCodes));
    tables.cdsPesqNumOriMontadora.loadFromData(csv(kOriginalMakers));
    tables.cdsPesqNumOriNumOriginal.loadFromData(csv(kOriginalNumbers));
    tables.cdsPesqFabrConcorrente.loadFromData(csv(kCompetitors));
    tables.cdsPesqFabrCodPeca.loadFromData(csv(kEquivalences));
}

// The demo catalogue with the competitors above and their numbers on its first two developed parts
// written over its own; gives the display code of the first part.
QString writeCatalogueWithCompetitors(const QString& folder) {
    QDir().mkpath(folder);
    // Converts the Qt string to the file system's encoding, so that folder names with other than
    // ASCII characters still work.
    const std::filesystem::path path = QFile::encodeName(folder).toStdString();
    kavrin::testsupport::writeDemoTableFiles(path, kavrin::demo::Scale::Small);
    // The table lives only inside the lambda, so it is gone before other files of the folder are
    // written over; the part list is returned by value.
    const std::vector<int> parts = [&] {
        data::Table codes;
        codes.loadFromFile(path / std::string(data::tables::codes.fileName));
        return DevelopedParts(codes.sharedData());
    }();
    // With fewer than two developed parts the fixture cannot be made. The empty result tells the
    // caller, which checks for it.
    if (parts.size() < 2)
        return {};
    const QString first = QString::number(parts[0]), second = QString::number(parts[1]);
    // %1 is the first part and %2 the second. The first gets a Frenolux number and the hidden
    // DM-777, the second a Frenolux number and RF 9999 of competitor 75.
    const QString equivalences = u"CodEquivalencia:text(50),CodConcorrente:int32,CodKavrin:int32,Desenvolvida:int32,"
                                 "Pintura:int32\n"
                                 "FX-2200,3,%1,1,0\nFX-1100,3,%2,1,0\nDM-777,12,%1,1,0\nRF 9999,75,%2,1,0\n"_s
                                     .arg(first, second);
    // Both files are replaced together because the equivalences name their competitors by code;
    // with the demo's own competitors the codes 3, 12 and 75 could mean others. The schemas give
    // the columns the types of the real tables.
    data::writeTableFile(path / std::string(data::tables::competitors.fileName),
                         data::readCsvTable(kCompetitors, "fixture", &data::tables::competitors));
    data::writeTableFile(path / std::string(data::tables::competitorEquivalences.fileName),
                         data::readCsvTable(equivalences.toStdString(), "fixture",
                                            &data::tables::competitorEquivalences));
    return search::DisplayCode(first);
}

// Waits up to two minutes for the program to end. Without pdftotext the text is empty, which
// pdfPages() turns into an empty list.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Two pages arrive as "a", form feed, "b", form feed and split into three pieces; the blank last
// one is dropped so that the size equals the number of pages.
QStringList pdfPages(const QString& pdf) {
    QStringList pages = pdfText(pdf).split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The texts of the list's lines: items of one page at the same height joined by blanks, in order.
QStringList listLines(const DisplayList& list) {
    QStringList lines;
    for (int p = 0; p < list.pageCount(); ++p) {
        // The map sorts the lines from top to bottom. Within a line the texts keep the order of
        // the page's items and are not sorted from left to right. Rounding puts heights such as
        // 99.8 and 100.2 on the same line.
        std::map<int, QStringList> byLine;
        for (const DisplayItem& item : list.page(p).items) {
            // Items of other kinds carry no text for this purpose and are passed over.
            if (item.kind == ItemKind::Text)
                byLine[qRound(item.y)] << list.text(item);
        }
        for (const auto& [y, texts] : byLine)
            lines << texts.join(u' ');
    }
    return lines;
}

// Repeated codes are kept, so a part listed twice makes the comparison with the expected list
// fail.
QStringList codesIn(const QString& text) {
    QStringList codes;
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression code(u"\\b(?:BD|HP)\\d{4}\\b"_s);
    for (const QRegularExpressionMatch& m : code.globalMatch(text))
        codes << m.captured(0);
    return codes;
}

// A list of `pages` pages, each with a line of text.
DisplayList pagesOfText(int pages) {
    DisplayList list;
    // One font entry serves all pages. Each turn of the loop adds a page and puts its text on the
    // page just added.
    const std::uint16_t font = list.addFont(FontSpec{u"Arial"_s, 10});
    for (int p = 0; p < pages; ++p)
        list.addText(list.addPage(), QRectF(40, 40, 200, 14), font, 0xFF000000, u"page %1"_s.arg(p + 1));
    return list;
}

} // namespace

// Three groups of tests: reports prepared in process from the small tables above, the tool run on
// a written catalogue folder, and the progress object passed to writePdf() and PrepareReport().
// Each test builds its own tables, forms and temporary folder, so they can run alone or in another
// order.
class TestListReports : public QObject {
    Q_OBJECT
private slots:
    // The expected measures below, such as "TH 18.3", are written with a point.
    void initTestCase() { data::setDecimalSeparator('.'); }

    void rangeGolden_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("marketClause");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("codes");
        // HP0123 comes last although 950123 is the first row of the fixture, which shows that the
        // entries are sorted by code. BD0125 is absent because 900125 is not developed.
        QTest::newRow("brazil") << u"range-brazil"_s << kBrazil << 2
                                << QStringList{u"BD0123"_s, u"BD0124"_s, u"BD0300"_s, u"HP0123"_s};
        // Adding market 1 brings in BD0302, the one part found only there.
        QTest::newRow("all markets in English")
            << u"range-english"_s << u" (CodMercado = 0  or CodMercado = 1 or CodMercado = 2)"_s << 3
            << QStringList{u"BD0123"_s, u"BD0124"_s, u"BD0300"_s, u"BD0302"_s, u"HP0123"_s};
    }
    void rangeGolden() {
        QFETCH(QString, name);
        QFETCH(QString, marketClause);
        QFETCH(int, language);
        QFETCH(QStringList, codes);
        ProductRangeReport form(language);
        // The same language goes to the form and to the entries, since both produce printed words.
        // The entries must be set before the report is prepared.
        form.setEntries(ProductRangeEntries(csv(kMeasures), csv(kApplications), marketClause, language));
        const DisplayList list = PrepareReport(form.report);
        compareGolden(dumpDisplayList(list), goldenFile(name));
        // Every part once, in code order; the title and the footer k/N.
        QCOMPARE(codesIn(pageTexts(list, 0).join(u' ')), codes);
        // The title is looked up as text 63 in the row's language, so the check holds for both
        // languages.
        QVERIFY(pageTexts(list, 0).contains(kavrin::i18n::GetTranslatedText(63, language)));
        // Relies on the footer being the last text added to a page. One arg() fills both %1, so a
        // single page gives "1/1".
        QCOMPARE(pageTexts(list, list.pageCount() - 1).constLast(), u"%1/%1"_s.arg(list.pageCount()));
    }

    void rangeEntries() {
        const std::vector<RangeEntry> entries =
            ProductRangeEntries(csv(kMeasures), csv(kApplications), kBrazil, 2);
        // The entries follow the code order, so the indexes 0 to 3 below are BD0123, BD0124,
        // BD0300 and HP0123.
        QCOMPARE(entries.size(), std::size_t(4));
        // Makers once each, in name order; makers of other markets or undeveloped rows left out.
        QCOMPARE(entries[0].makers, u"Chevrolet, Fiat"_s);
        // Ford's row is marked 6 and counts as developed; Lada's is marked 2 and does not.
        QCOMPARE(entries[1].makers, u"Ford"_s);
        // The only maker of 950123 is Seat in market 1, outside the clause. The part is still
        // listed, with no makers.
        QCOMPARE(entries[3].makers, QString());
        // The type joins two columns: TipoPeca 1 gives the disc and TipoPista 1 the solid track.
        // The tuning disc below has 3 and 2 there.
        QCOMPARE(entries[0].type, u"Disco Sólido"_s);
        QCOMPARE(entries[0].hub, u"Com Cubo"_s);
        // Lengths are rounded to one decimal, so 18.25 becomes 18.3, while the count E stays
        // whole. Two C diameters are joined by a slash, and the empty LargD leaves out its label
        // altogether.
        QCOMPARE(entries[0].measures, u"TH 18.3  MinTH 16.0  A 240.0  B 40.0  C 60.0/55.0  E 4"_s);
        QCOMPARE(entries[1].type, u"Tambor"_s);
        // The drum has no TH, so its line starts with the diameters instead; 40.04 rounds to 40.0.
        QCOMPARE(entries[1].measures, u"Ø 228.0  Ø Max 229.0  A 230.0  B 60.0  C 57.0/50.0  D 40.0  E 4"_s);
        // A tuning disc without minimum thickness.
        QCOMPARE(entries[2].type, u"Tuning Ventilado"_s);
        // Its THMin is 0 and not empty, yet the label is left out as for an empty value. With a
        // single C diameter there is no slash.
        QCOMPARE(entries[2].measures, u"TH 20.0  A 300.0  B 50.0  C 70.0  E 5"_s);
    }

    void crossReferenceGolden() {
        data::CatalogueTables tables;
        loadCrossReferenceTables(tables);
        // Built only after the tables are filled, as its results come from them.
        const search::CrossReference crossReference(tables);
        CrossReferenceReport form(3);
        // DevelopedParts() reduces the code rows to one entry per developed part: 900123 has two
        // rows and appears once, and 900125 is dropped.
        form.setLines(
            CrossReferenceLines(crossReference, DevelopedParts(tables.cdsPesqCodKavrin.sharedData()), 3));
        const DisplayList list = PrepareReport(form.report);
        compareGolden(dumpDisplayList(list), goldenFile(u"crossref"_s));
        // Writing and reading the list back must lose nothing that the dump shows.
        const std::optional<DisplayList> loaded = readQrp(writeQrp(list));
        QVERIFY(loaded);
        QCOMPARE(dumpDisplayList(*loaded), dumpDisplayList(list));

        const QStringList lines = listLines(list);
        // All lines in one string, for the checks that a text appears nowhere, whatever line it
        // might be on.
        const QString all = lines.join(u'\n');
        QVERIFY(all.contains(u"Cross Reference Report"_s));
        // Part one: each developed part once, in code order, with its numbers by source.
        QStringList partLines;
        // The pattern covers the whole line, so it finds the headings of part one and skips the
        // codes in part two, which share their line with competitor numbers.
        for (const QString& line : lines) {
            if (QRegularExpression(u"^(BD|HP)\\d{4}$"_s).match(line).hasMatch())
                partLines << line;
        }
        // The extra parentheses keep the macro from splitting its argument at the commas inside
        // the braces.
        QCOMPARE(partLines, (QStringList{u"BD0123"_s, u"BD0124"_s, u"HP0123"_s}));
        QVERIFY(lines.contains(u"OEM Chevrolet 93 245 001"_s));
        // Two numbers of one maker share a line, sorted and separated by a comma, though the table
        // has them the other way round.
        QVERIFY(lines.contains(u"OEM Fiat 46401 X, 7700-ABC"_s));
        QVERIFY(lines.contains(u"Other Supplier Frenolux FX-2200"_s));
        // Part two: the visible competitor with its numbers in normalised order beside their codes.
        QVERIFY(lines.contains(u"Frenolux"_s));
        // The line alternates number and code because listLines() joins all texts of one height.
        // Ignoring case and punctuation the numbers run 1100, 1500, 2200.
        QVERIFY2(lines.contains(u"FX-1100 BD0124 fx 1500 HP0123 FX-2200 BD0123"_s), qPrintable(all));
        // Hidden competitors and undeveloped rows appear nowhere.
        for (const QString& absent : {u"Discomax"_s, u"DM-777"_s, u"Rodafreio"_s, u"RF 9999"_s, u"FX-3300"_s,
                                      u"51100"_s, u"BD0125"_s})
            QVERIFY2(!all.contains(absent), qPrintable(absent));
        QCOMPARE(pageTexts(list, list.pageCount() - 1).constLast(), u"%1/%1"_s.arg(list.pageCount()));
    }

    // Covers the options each kind accepts. Crossref rows carry no --markets, which that report
    // refuses, as commandLineFailures_data() shows.
    void commandLine_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("range") << u"range"_s << QStringList{u"--markets"_s, u"2"_s};
        QTest::newRow("range in English") << u"range"_s << QStringList{u"--language"_s, u"3"_s};
        QTest::newRow("crossref") << u"crossref"_s << QStringList{};
        QTest::newRow("crossref in English") << u"crossref"_s << QStringList{u"--language"_s, u"3"_s};
    }
    void commandLine() {
        QFETCH(QString, kind);
        QFETCH(QStringList, options);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(u"catalogue"_s);
        const QString firstPart = writeCatalogueWithCompetitors(folder);
        // An empty code means the demo catalogue had fewer than two developed parts, so the
        // competitor files were not written.
        QVERIFY(!firstPart.isEmpty());
        const QString pdf = dir.filePath(u"out.pdf"_s);
        const QString qrp = dir.filePath(u"out.qrp"_s);
        const ToolRun run =
            runTool(QStringList{u"report"_s, kind, folder, u"--pdf"_s, pdf, u"--qrp"_s, qrp} + options);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        // The pattern spans the whole output: one pages line and nothing else, without the filter
        // line that the catalogue report prints.
        const QRegularExpressionMatch out = QRegularExpression(u"^pages\t(\\d+)\n$"_s).match(run.outText());
        QVERIFY2(out.hasMatch(), qPrintable(run.outText()));
        const int pages = out.captured(1).toInt();
        QVERIFY2(pages >= 1, qPrintable(run.outText()));
        QCOMPARE(pdfPageCount(pdf), pages);
        QVERIFY(QFileInfo(qrp).size() > 0);
        const QStringList texts = pdfPages(pdf);
        QCOMPARE(texts.size(), pages);
        for (int k = 1; k <= pages; ++k)
            QVERIFY2(texts[k - 1].contains(u"%1/%2"_s.arg(k).arg(pages)), qPrintable(u"page %1"_s.arg(k)));

        // The parts down the pages in ascending code order, each once.
        const QString text = texts.join(u'\n');
        QStringList codes;
        // In the range report each code found belongs to a listed part, so all of them count. In
        // the cross reference a code returns beside its competitor numbers in part two, so only
        // lone headings may be collected.
        if (kind == u"range"_s) {
            codes = codesIn(text);
        } else {
            // Part one's code headings stand alone on their lines.
            for (const QString& line : text.split(u'\n')) {
                // Blanks around the code are allowed because the layout mode of pdftotext indents
                // the text.
                if (QRegularExpression(u"^\\s*(BD|HP)\\d{4}\\s*$"_s).match(line).hasMatch())
                    codes << line.trimmed();
            }
            // The visible competitor beside its code; the hidden and the never-named nowhere.
            QVERIFY2(QRegularExpression(u"FX-2200\\s+"_s + firstPart).match(text).hasMatch(), qPrintable(text));
            QVERIFY(!text.contains(u"DM-777"_s));
            QVERIFY(!text.contains(u"RF 9999"_s));
        }
        // With no codes or just one, the order check below would pass without comparing anything.
        QVERIFY2(codes.size() >= 3, qPrintable(codes.join(u' ')));
        // Turns a display code back into its stored number: BD0123 becomes 900123 and HP0123
        // becomes 950123.
        const auto numeric = [](const QString& c) {
            return (c.startsWith(u"HP"_s) ? 950000 : 900000) + c.mid(2).toInt();
        };
        // The strict comparison checks the order and also rejects a part that is listed twice.
        for (qsizetype i = 1; i < codes.size(); ++i)
            QVERIFY2(numeric(codes[i - 1]) < numeric(codes[i]), qPrintable(codes[i - 1] + u' ' + codes[i]));
    }

    // The first argument is the report kind and the rest are its options. Exit code 1 is for a
    // selection without parts, 2 for arguments that are refused.
    void commandLineFailures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty range") << QStringList{u"range"_s, u"--markets"_s, u"none"_s} << 1
                                     << u"Nenhum registro foi encontrado!"_s;
        QTest::newRow("crossref takes no markets")
            << QStringList{u"crossref"_s, u"--markets"_s, u"2"_s} << 2 << u"--markets"_s;
        QTest::newRow("bad language")
            << QStringList{u"range"_s, u"--language"_s, u"x"_s} << 2 << u"language"_s;
        // Supplies its own --pdf with an empty value, so commandLineFailures() does not add a
        // valid one.
        QTest::newRow("range without pdf") << QStringList{u"range"_s, u"--pdf"_s, u""_s} << 2 << u"--pdf"_s;
    }
    void commandLineFailures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"catalogue"_s);
        QDir().mkpath(folder);
        kavrin::testsupport::writeDemoTableFiles(QFile::encodeName(folder).toStdString(),
                                                 kavrin::demo::Scale::Small);
        const QString pdf = dir.filePath(u"out.pdf"_s);
        // The folder has to follow the kind, so the kind is taken out of the row here and the
        // remaining options are appended with mid(1) below.
        QStringList all{u"report"_s, arguments.first(), folder};
        if (!arguments.contains(u"--pdf"_s))
            all << u"--pdf"_s << pdf;
        const ToolRun run = runTool(all + arguments.mid(1));
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
        QVERIFY(!QFile::exists(pdf));
    }

    // Progress and cancel of a PDF save, with and without an earlier file of that name.
    void cancelledPdf_data() {
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("no earlier file") << false;
        QTest::newRow("earlier file kept") << true;
    }
    void cancelledPdf() {
        QFETCH(bool, earlierFile);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"report.pdf"_s);
        // Need not be a real PDF: the test only checks that the same bytes are still there after
        // the cancel.
        const QByteArray earlier = "an earlier report";
        if (earlierFile)
            kavrin::testsupport::writeFile(path, earlier);
        const DisplayList list = pagesOfText(40);
        PageProgress progress;
        std::vector<int> seen;
        // A failing QCOMPARE in here leaves the lambda only; the failure is recorded and the save
        // goes on.
        progress.onStep = [&](int done, int total) {
            QCOMPARE(total, 40);
            seen.push_back(done);
            // Cancels from inside the callback, halfway through the 40 pages, when part of the
            // output has been produced.
            if (done == 20)
                progress.cancel();
        };
        // writePdf() returns an error text, empty on success, so a cancelled save has to return
        // something.
        QVERIFY(!writePdf(list, path, 1, 0, &progress).isEmpty());
        QVERIFY(progress.cancelled());
        QCOMPARE(progress.done(), 20);
        // The first report comes with 0 pages done. The last is the one that cancelled, so no
        // further page was reported after it.
        QCOMPARE(seen.front(), 0);
        QCOMPARE(seen.back(), 20);
        QCOMPARE(QFile::exists(path), earlierFile);
        if (earlierFile)
            QCOMPARE(kavrin::testsupport::readAll(path), earlier);
        // No temporary file stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 earlierFile ? QStringList{u"report.pdf"_s} : QStringList{});

        // Not cancelled: every page, and the file in place.
        PageProgress whole;
        int steps = 0;
        whole.onStep = [&](int, int) { ++steps; };
        QCOMPARE(writePdf(list, path, 1, 0, &whole), QString());
        QCOMPARE(whole.done(), 40);
        // One call at 0 and one for each of the 40 pages make 41.
        QCOMPARE(steps, 41);
        // Reading 40 pages back proves that the file is the new report and not the earlier text.
        QCOMPARE(pdfPageCount(path), 40);
    }

    // Preparing steps through the rows at each new page and stops when cancelled.
    void cancelledPrepare() {
        std::vector<RangeEntry> entries;
        // Enough rows to fill more than two pages, so that the cancel below falls in the middle of
        // the work.
        for (int i = 0; i < 300; ++i)
            entries.push_back(
                {900000 + i, search::DisplayCode(QString::number(900000 + i)), u"Disco"_s, {}, {}, {}});
        ProductRangeReport form(2);
        form.setEntries(entries);
        PageProgress progress;
        int pagesStarted = 0;
        // The total counts rows here, not pages as in the PDF save, because the number of pages is
        // not known until the report is prepared.
        progress.onStep = [&](int done, int total) {
            QCOMPARE(total, 300);
            // The calls at 0 and at the full total are left out by the short-circuit, so the
            // counter rises only for steps in between, and the second of them cancels.
            if (done > 0 && done < total && ++pagesStarted == 2)
                progress.cancel();
        };
        // A cancelled run gives an empty list, not the pages finished so far.
        QCOMPARE(PrepareReport(form.report, &progress).pageCount(), 0);
        QVERIFY(progress.cancelled());
        QVERIFY(progress.done() < 300);

        // Uncancelled, it ends with every row done and gives the same pages as without progress.
        PageProgress whole;
        // Uses the form of the cancelled run again, so preparing must start over from the first
        // row.
        const DisplayList withProgress = PrepareReport(form.report, &whole);
        QCOMPARE(whole.done(), 300);
        QVERIFY(withProgress.pageCount() > 2);
        // The dumps are compared whole, so watching the progress must not change the layout in any
        // way.
        QCOMPARE(dumpDisplayList(withProgress), dumpDisplayList(PrepareReport(form.report)));
        // Every page ends with its footer k/N.
        const int n = withProgress.pageCount();
        // The total N is on the first page too, although it is known only once all pages are laid
        // out. Pages are numbered from 1 and indexed from 0.
        for (int k = 1; k <= n; ++k)
            QCOMPARE(pageTexts(withProgress, k - 1).constLast(), u"%1/%2"_s.arg(k).arg(n));
    }
};

// Supplies main() for this test program; the moc output follows because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestListReports)
#include "tst_listreports.moc"
