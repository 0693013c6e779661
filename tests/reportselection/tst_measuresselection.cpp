// The measures mode of the report selection and the print of search results without widgets:
// rounding, the picture choice, the range rule, the filter texts character for character, the
// ranges found at show time, the drawings placed and hidden, the detail line's measures and the
// single-part test.
#include "kavrin/data/csvtable.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/data/table.h"
#include "kavrin/reports/measuresselection.h"
#include "kavrin/reports/relmedsep.h"
#include "kavrin/reports/resultsprint.h"

#include <QTest>

using namespace kavrin::reports;
using namespace Qt::Literals::StringLiterals;
namespace data = kavrin::data;

namespace {

// The rules are tested from the inside out: first the free functions for rounding, picture and
// range, then MeasuresSelection, which joins them. FindRanges filters the table, rounds the
// smallest and largest measure and keeps them as ranges; ApplyPreview then replaces that filter
// with one built from the chosen limits and returns the number of rows left. Piece 0 means discs,
// measured by thickness, and piece 1 drums, measured by diameter. The last tests cover the
// functions used for the printed detail line and for search results, which need no table.
const QString kClause = u" (CodMercado = 0  or CodMercado = 2)"_s;

// The table receives shared, constant data, so filters and sorting set on it later leave the rows
// themselves unchanged.
void loadCsv(data::Table& table, const QByteArray& csv) {
    table.loadFromData(
        std::make_shared<const data::TableData>(data::readCsvTable(csv.toStdString(), "fixture")));
}

// Each fixture adds its rows below this header in the same column order. A disc row leaves Diam
// and DiamMax empty, a drum row TH and THMin.
const char kHeader[] =
    "CodKavrin:int32,TipoPeca:int16,TH:float,THMin:float,Diam:float,DiamMax:float,Desenvolvida:int32,"
    "CodMercado:int32\n";

} // namespace

class TestMeasuresSelection : public QObject {
    Q_OBJECT
private slots:
    // The fixtures and the expected texts write decimals with a point, so the separator is fixed
    // before each test.
    void init() { data::setDecimalSeparator('.'); }

    // Only an exact half goes to the even neighbour: 10.5 gives 10, where rounding halves up would
    // give 11, while 250.51 is past the half and gives 251. The halves used here are exact in
    // binary, so they are true ties.
    void roundHalfEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("10.5 to the even 10") << 10.5 << 10;
        QTest::newRow("11.5 to the even 12") << 11.5 << 12;
        QTest::newRow("9.6") << 9.6 << 10;
        QTest::newRow("32.4") << 32.4 << 32;
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("180.5") << 180.5 << 180;
        QTest::newRow("250.51") << 250.51 << 251;
        QTest::newRow("zero") << 0.0 << 0;
    }
    void roundHalfEven() {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(RoundHalfEven(value), expected);
    }

    // Hub 1 is with hub, 2 without, 0 the empty item; track 1 is solid, 2 ventilated, and -1 means
    // nothing selected. For drums only hub 1 matters: it gives 3, the other positions tested give
    // 6. For discs only track 1 counts as solid, so an empty or missing track gives the same
    // picture as ventilated: 7 with hub, 1 without.
    void pictureChoice_data() {
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("hub");
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("code");
        QTest::newRow("drum with hub") << 1 << 1 << -1 << 3;
        QTest::newRow("drum with hub, solid ignored") << 1 << 1 << 1 << 3;
        QTest::newRow("drum without hub") << 1 << 2 << -1 << 6;
        QTest::newRow("drum, empty hub item") << 1 << 0 << -1 << 6;
        QTest::newRow("disc with hub, solid") << 0 << 1 << 1 << 13;
        QTest::newRow("disc with hub, ventilated (the opening state)") << 0 << 1 << 2 << 7;
        QTest::newRow("disc with hub, no track selected") << 0 << 1 << -1 << 7;
        QTest::newRow("disc with hub, empty track item") << 0 << 1 << 0 << 7;
        QTest::newRow("disc without hub, solid") << 0 << 2 << 1 << 4;
        QTest::newRow("disc without hub, ventilated") << 0 << 2 << 2 << 1;
        QTest::newRow("disc, empty hub item, solid") << 0 << 0 << 1 << 4;
        QTest::newRow("disc, empty hub item, no track") << 0 << 0 << -1 << 1;
    }
    void pictureChoice() {
        QFETCH(int, piece);
        QFETCH(int, hub);
        QFETCH(int, track);
        QFETCH(int, code);
        QCOMPARE(SelectionPictureCode(piece, hub, track), code);
    }

    // The lower limit wins: with 30 and 20 the upper limit is raised to 30 and the lower one
    // stays, so a range can't end up reversed.
    void rangeRule_data() {
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("expectedUpper");
        QTest::newRow("upper below lower rises") << 30 << 20 << 30;
        QTest::newRow("equal stays") << 20 << 20 << 20;
        QTest::newRow("upper above stays") << 10 << 32 << 32;
    }
    void rangeRule() {
        QFETCH(int, lower);
        QFETCH(int, upper);
        QFETCH(int, expectedUpper);
        // The first two values are the bounds of the whole range, wide enough here to play no part
        // in the rule.
        MeasureRange range{0, 100, lower, upper};
        KeepRangeConsistent(range);
        QCOMPARE(range.lower, lower);
        QCOMPARE(range.upper, expectedUpper);
    }

    void previewFilter_data() {
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("order");
        // The limits are widened by 2 on both sides: 10 to 32 becomes 8 to 34. Without that margin
        // a disc of 9.6, shown as 10 in the range, would be lost from its own preview. The two
        // spaces after the first AND come from the clause's leading space.
        QTest::newRow("discs 10 to 32") << 0 << 10 << 32
                                        << u"(DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND  (CodMercado = 0  or "
                                           u"CodMercado = 2) AND TIPOPECA = 1 "
                                           "AND TH >= 8 AND TH <= 34"_s
                                        << u"CODKAVRIN;TH"_s;
        QTest::newRow("drums 180 to 250") << 1 << 180 << 250
                                          << u"(DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND  (CodMercado = 0  "
                                             u"or CodMercado = 2) AND TIPOPECA = 2 "
                                             "AND DIAM >= 178 AND DIAM <= 252"_s
                                          << u"CODKAVRIN;DIAM"_s;
        // The margin is applied to zeros as well, so the lower limit becomes negative; it is not
        // cut at 0.
        QTest::newRow("an empty table: 0 to 0") << 0 << 0 << 0
                                                << u"(DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND  (CodMercado "
                                                   u"= 0  or CodMercado = 2) AND TIPOPECA = 1 "
                                                   "AND TH >= -2 AND TH <= 2"_s
                                                << u"CODKAVRIN;TH"_s;
    }
    void previewFilter() {
        QFETCH(int, piece);
        QFETCH(int, lower);
        QFETCH(int, upper);
        QFETCH(QString, filter);
        QFETCH(QString, order);
        // No rows are loaded: the filter text is built from the arguments and the clause alone.
        data::Table measures;
        MeasuresSelection selection(measures, kClause);
        QCOMPARE(selection.previewFilter(piece, lower, upper), filter);
        QCOMPARE(MeasuresSelection::previewOrder(piece), order);
    }

    void rangesAtShowTime() {
        data::Table measures;
        // Thickness: 9.6 and 32.4 count and round to 10 and 32, while 40, 5 and 0 are excluded by
        // the filter. Diameter: 180.5 and 250.5 are ties and go to the even 180 and 250, and 100
        // is excluded by its market. Row 900007 has TipoPeca 4 but still sets the upper diameter,
        // because the range filters don't look at TipoPeca.
        loadCsv(measures, QByteArray(QByteArray(kHeader) + "900001,1,9.6,8,,,1,2\n"
                                                           "900002,1,32.4,30,,,6,0\n"
                                                           "900003,1,40,38,,,0,2\n" // not developed
                                                           "900004,1,5,4,,,1,3\n"   // other market
                                                           "900005,1,0,0,,,1,2\n"   // no thickness
                                                           "900006,2,,,180.5,182,1,2\n"
                                                           "900007,4,,,250.5,251,6,2\n"
                                                           "900008,2,,,100,101,1,4\n"));
        MeasuresSelection selection(measures, kClause);
        // In the range filters the market clause comes first; in the preview filter it follows the
        // DESENVOLVIDA group. The texts are compared exactly, so the two orders must not be
        // unified.
        QCOMPARE(
            selection.thicknessRangeFilter(),
            u" (CodMercado = 0  or CodMercado = 2) AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND TH > 0"_s);
        QCOMPARE(
            selection.diameterRangeFilter(),
            u" (CodMercado = 0  or CodMercado = 2) AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND DIAM > 0"_s);
        selection.FindRanges();
        QCOMPARE(selection.thickness().lowest, 10);
        QCOMPARE(selection.thickness().highest, 32);
        // After the search the chosen limits equal the extremes found, so an untouched form
        // previews the full range.
        QCOMPARE(selection.thickness().lower, 10);
        QCOMPARE(selection.thickness().upper, 32);
        QCOMPARE(selection.diameter().lower, 180);
        QCOMPARE(selection.diameter().upper, 250);
        // The dataset keeps the diameter filter and order until a preview replaces them.
        QCOMPARE(QString::fromStdString(measures.filter()), selection.diameterRangeFilter());
        QCOMPARE(QString::fromStdString(measures.sortFields()), u"DIAM"_s);

        // TH from 8 to 34 with TIPOPECA = 1 keeps 900001 and 900002. The next preview must replace
        // this filter, not add to it, since no row is both a disc and a drum.
        QCOMPARE(selection.ApplyPreview(0, 10, 32), 2);
        QStringList codes;
        for (measures.first(); !measures.eof(); measures.next())
            codes << QString::fromStdString(measures.text("CodKavrin"));
        QCOMPARE(codes, (QStringList{u"900001"_s, u"900002"_s}));
        QCOMPARE(selection.ApplyPreview(1, 180, 250), 1); // the tuning drum is no drum here
    }

    void emptyMeasuresTable() {
        data::Table measures;
        // The table does hold a row, but its Desenvolvida is 0, so the range filters leave
        // nothing. The ranges must then become 0 to 0, and a preview with them must find nothing.
        loadCsv(measures, QByteArray(QByteArray(kHeader) + "900003,1,40,38,,,0,2\n"));
        MeasuresSelection selection(measures, kClause);
        selection.FindRanges();
        QCOMPARE(selection.thickness().lower, 0);
        QCOMPARE(selection.thickness().upper, 0);
        QCOMPARE(selection.diameter().highest, 0);
        QCOMPARE(selection.ApplyPreview(0, 0, 0), 0);
    }

    // The other kind's two drawings always go to -9999, off the page. Of the kind's own pair, hub
    // 1 shows the first and hub 2 the second, centred: (794 - 320) / 2 = 237. With the empty hub
    // item neither is moved.
    void drawings_data() {
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("hub");
        QTest::addColumn<QString>("expected"); // name=x, "layout" where the layout puts it
        QTest::newRow("disc with hub")
            << 0 << 1 << u"QRImage4=-9999 QRImage5=-9999 QRImage2=237 QRImage3=-9999"_s;
        QTest::newRow("disc without hub")
            << 0 << 2 << u"QRImage4=-9999 QRImage5=-9999 QRImage2=-9999 QRImage3=237"_s;
        QTest::newRow("disc, empty hub")
            << 0 << 0 << u"QRImage4=-9999 QRImage5=-9999 QRImage2=layout QRImage3=layout"_s;
        QTest::newRow("drum with hub")
            << 1 << 1 << u"QRImage2=-9999 QRImage3=-9999 QRImage4=237 QRImage5=-9999"_s;
        QTest::newRow("drum without hub")
            << 1 << 2 << u"QRImage2=-9999 QRImage3=-9999 QRImage4=-9999 QRImage5=237"_s;
        QTest::newRow("drum, empty hub")
            << 1 << 0 << u"QRImage2=-9999 QRImage3=-9999 QRImage4=layout QRImage5=layout"_s;
    }
    void drawings() {
        QFETCH(int, piece);
        QFETCH(int, hub);
        QFETCH(QString, expected);
        QStringList got;
        // A placement without x means that the drawing keeps its place from the layout. The names
        // are joined in the order returned, so that order is tested too.
        for (const DrawingPlacement& d : MeasuresSelection::Drawings(piece, hub, 794, 320))
            got << QLatin1String(d.name) + u'=' + (d.x ? QString::number(*d.x) : u"layout"_s);
        QCOMPARE(got.join(u' '), expected);
    }

    // Types 1 and 3 read the thickness pair, 2 and 4 the diameter pair. The rows for 3, 4 and the
    // first drum also fill the wrong pair, so a mix-up shows. Values get one decimal by rounding,
    // 22.46 to 22.5 and 20.44 to 20.4, and a second measure of 0 or empty becomes a dash.
    void measuresOfRow_data() {
        QTest::addColumn<QString>("tipoPeca");
        QTest::addColumn<QString>("th");
        QTest::addColumn<QString>("thMin");
        QTest::addColumn<QString>("diam");
        QTest::addColumn<QString>("diamMax");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("disc") << u"1"_s << u"22"_s << u"20.5"_s << u""_s << u""_s << u"22.0"_s << u"20.5"_s;
        QTest::newRow("disc, minimum 0")
            << u"1"_s << u"22"_s << u"0"_s << u""_s << u""_s << u"22.0"_s << u"-"_s;
        QTest::newRow("disc, minimum empty")
            << u"1"_s << u"22"_s << u""_s << u""_s << u""_s << u"22.0"_s << u"-"_s;
        QTest::newRow("disc, two decimals")
            << u"1"_s << u"22.46"_s << u"20.44"_s << u""_s << u""_s << u"22.5"_s << u"20.4"_s;
        QTest::newRow("tuning disc") << u"3"_s << u"18"_s << u"16"_s << u"99"_s << u"98"_s << u"18.0"_s
                                     << u"16.0"_s;
        QTest::newRow("drum") << u"2"_s << u"1"_s << u"1"_s << u"228"_s << u"229.5"_s << u"228.0"_s
                              << u"229.5"_s;
        QTest::newRow("drum, maximum 0")
            << u"2"_s << u""_s << u""_s << u"228"_s << u"0"_s << u"228.0"_s << u"-"_s;
        QTest::newRow("tuning drum reads diameters")
            << u"4"_s << u"9"_s << u"8"_s << u"200"_s << u""_s << u"200.0"_s << u"-"_s;
    }
    void measuresOfRow() {
        QFETCH(QString, tipoPeca);
        QFETCH(QString, th);
        QFETCH(QString, thMin);
        QFETCH(QString, diam);
        QFETCH(QString, diamMax);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const MeasurePair pair = MeasuresOfRow(tipoPeca, th, thMin, diam, diamMax);
        QCOMPARE(pair.first, first);
        QCOMPARE(pair.second, second);
    }

    // A visible text box counts when it isn't empty, the dimensions panel when hub position 1 or 2
    // is selected. Neither the empty item 0 nor -1 is enough.
    void singlePartTest_data() {
        QTest::addColumn<int>("panel"); // 0 code, 1 original number, 2 dimensions, 3 vehicle
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hub");
        QTest::addColumn<bool>("single");
        QTest::newRow("code typed") << 0 << u"BD0123"_s << -1 << true;
        QTest::newRow("code box empty") << 0 << u""_s << -1 << false;
        QTest::newRow("original number typed") << 1 << u"7700"_s << -1 << true;
        QTest::newRow("original number empty") << 1 << u""_s << -1 << false;
        QTest::newRow("dimensions with hub") << 2 << u""_s << 1 << true;
        QTest::newRow("dimensions without hub") << 2 << u""_s << 2 << true;
        QTest::newRow("dimensions, empty hub item") << 2 << u""_s << 0 << false;
        QTest::newRow("dimensions, nothing selected") << 2 << u""_s << -1 << false;
        QTest::newRow("vehicle search") << 3 << u"BD0123"_s << 1 << false;
    }
    void singlePartTest() {
        QFETCH(int, panel);
        QFETCH(QString, text);
        QFETCH(int, hub);
        QFETCH(bool, single);
        SearchPanels panels;
        // Panel 3 leaves all three flags false. Both boxes then still hold text and the hub is at
        // 1, yet the result must be false.
        panels.codeVisible = panel == 0;
        panels.originalVisible = panel == 1;
        panels.dimensionsVisible = panel == 2;
        // Boxes of hidden panels keep what was typed; only the visible panel counts.
        panels.code = panel == 0 ? text : u"BD0001"_s;
        panels.originalNumber = panel == 1 ? text : u"123"_s;
        panels.hubPosition = hub;
        QCOMPARE(SinglePartTest(panels), single);
    }
};

// No widgets or fonts are needed here, so the test runs with a core application only.
QTEST_GUILESS_MAIN(TestMeasuresSelection)
#include "tst_measuresselection.moc"
