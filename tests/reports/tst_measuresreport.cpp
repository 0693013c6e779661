// The measures report: its measure texts, the ranges and filter of the selection's measures
// mode, the drawings of its title, its columns filled top to bottom with ascending codes, the
// legends by piece type and kavrin-catalog report measures.
#include "kavrin/data/csvtable.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/reports/measuresselection.h"
#include "kavrin/reports/relmedsep.h"
#include "kavrin/reports/reportrun.h"
#include "tests/support/democatalogue_fixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin::reports;
using namespace Qt::Literals::StringLiterals;
namespace data = kavrin::data;

namespace {

// Compared character for character: MeasuresFilter must carry this text over unchanged, leading
// blank and double space included, and commandLine expects the program to build the same text for
// markets 2.
const QString kClause = u" (CodMercado = 0  or CodMercado = 2)"_s;

// Each row gives its fields in the order of the header line and ends with a newline. A field left
// empty, such as Diam for a disc, still needs its comma, or the later values move into the wrong
// columns.
void loadMeasures(data::Table& table, const QString& rows) {
    const QString csv = u"CodKavrin:int32,TipoPeca:int16,TH:float,THMin:float,Diam:float,DiamMax:float,"
                        "Desenvolvida:int32,CodMercado:int32\n"_s +
                        rows;
    table.loadFromData(
        std::make_shared<const data::TableData>(data::readCsvTable(csv.toStdString(), "fixture")));
}

// The page counts from 0 and the texts keep the order of the display list. Headers, legends and
// footers are included, so callers search or count rather than index.
QStringList texts(const DisplayList& list, int page) {
    QStringList out;
    for (const DisplayItem& item : list.page(page).items) {
        if (item.kind == ItemKind::Text)
            out << list.text(item);
    }
    return out;
}

} // namespace

class TestMeasuresReport : public QObject {
    Q_OBJECT
private slots:
    // The expected texts below are written with a point, so the separator is fixed before the
    // first test instead of being left to its default.
    void initTestCase() { data::setDecimalSeparator('.'); }

    void measureText_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << u"-"_s;
        QTest::newRow("zero") << u"0"_s << u"-"_s;
        QTest::newRow("one decimal") << u"18.35"_s << u"18.4"_s;
        // Tells cutting from rounding twice: cut to 18.34 it gives 18.3, while rounding to two
        // decimals first would make 18.35 and then 18.4, as in the row above.
        QTest::newRow("more decimals cut first") << u"18.349"_s << u"18.3"_s;
        QTest::newRow("whole") << u"22"_s << u"22.0"_s;
    }
    void measureText() {
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QCOMPARE(TFmRelMedSep::MeasureText(field), expected);
    }

    void ranges_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::addColumn<QString>("filter");
        // Only the first two rows count: the third has Desenvolvida 2 and the fourth CodMercado 3.
        // 9.6 and 32.4 round to 10 and 32, and the filter widens these by 2 on each side, to 8 and
        // 34.
        QTest::newRow("9.6 to 32.4")
            << u"1,1,9.6,8,,,1,2\n2,1,32.4,30,,,6,2\n3,1,40,38,,,2,2\n4,1,50,48,,,1,3\n"_s << 10 << 32
            << u"TH >= 8 AND TH <= 34"_s;
        // 10.5 goes down to 10 and 11.5 up to 12, each to its even neighbour. Rounding halves up
        // would give 11 as the lowest.
        QTest::newRow("halves to even")
            << u"1,1,10.5,8,,,1,2\n2,1,11.5,30,,,1,2\n"_s << 10 << 12 << u"TH >= 8 AND TH <= 14"_s;
        // The only row is of market 3, which the clause leaves out. The range then stays 0 to 0,
        // and the filter still gets its margin of 2, hence the negative lower bound.
        QTest::newRow("no rows") << u"1,1,20,18,,,1,3\n"_s << 0 << 0 << u"TH >= -2 AND TH <= 2"_s;
    }
    void ranges() {
        QFETCH(QString, rows);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        QFETCH(QString, filter);
        data::Table measures;
        loadMeasures(measures, rows);
        const MeasureRange range = FindMeasureRange(measures, kClause, "TH");
        QCOMPARE(range.lowest, lowest);
        QCOMPARE(range.highest, highest);
        // The blanks at both ends of the clause add to those of the joining words, so the expected
        // text is built from kClause and not typed out.
        QCOMPARE(MeasuresFilter(kClause, false, range), u"(DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND "_s +
                                                            kClause + u" AND TIPOPECA = 1 AND "_s + filter);
        // The second argument chooses drums: the piece type becomes 2 and the limits apply to DIAM
        // instead of TH. The range is given directly, so 180 and 300 turn into 178 and 302.
        QCOMPARE(MeasuresFilter(kClause, true, {180, 300}),
                 u"(DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND "_s + kClause +
                     u" AND TIPOPECA = 2 AND DIAM >= 178 AND DIAM <= 302"_s);
    }

    void drawings_data() {
        QTest::addColumn<bool>("drum");
        QTest::addColumn<int>("hub");
        QTest::addColumn<QList<double>>("xs"); // QRImage2 to QRImage5
        // Drawings that do not apply are moved to this position rather than removed, so each of
        // the four still has an x to compare.
        const double off = kHiddenX;
        QTest::newRow("disc with hub") << false << 1 << QList<double>{237, off, off, off};
        QTest::newRow("disc without hub") << false << 2 << QList<double>{off, 237, off, off};
        // With hub 0 both drawings of the piece type show side by side, at 12 and 380. For drums
        // the two places are swapped: the one with hub stands at 380.
        QTest::newRow("disc, empty hub") << false << 0 << QList<double>{12, 380, off, off};
        QTest::newRow("drum with hub") << true << 1 << QList<double>{off, off, 237, off};
        QTest::newRow("drum without hub") << true << 2 << QList<double>{off, off, off, 237};
        QTest::newRow("drum, empty hub") << true << 0 << QList<double>{off, off, 380, 12};
    }
    void drawings() {
        QFETCH(bool, drum);
        QFETCH(int, hub);
        QFETCH(QList<double>, xs);
        data::Table measures;
        // The table stays empty because only the positions of the title's drawings are looked at;
        // no report is prepared.
        TFmRelMedSep form(2, measures);
        ArrangeMeasureDrawings(form, drum, hub);
        // The order must match the xs lists of the data rows, which are compared by index.
        const char* names[] = {kDiscHubDrawing, kDiscNoHubDrawing, kDrumHubDrawing, kDrumNoHubDrawing};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(form.qrMedSep.element(QLatin1String(names[i]))->x, xs[i]);
    }

    void columnsAndLegends_data() {
        QTest::addColumn<bool>("drum");
        QTest::newRow("discs") << false;
        QTest::newRow("drums") << true;
    }
    void columnsAndLegends() {
        QFETCH(bool, drum);
        // 400 parts in descending stored order; the report orders them by code.
        QString rows;
        // Every third part gets a minimum of 0, which the check for "-" at the end relies on. The
        // other values stay small, 20 to 26 for discs and 200 to 249 for drums, so the filter
        // below keeps them all.
        for (int i = 399; i >= 0; --i)
            rows +=
                drum
                    ? u"%1,2,,,%2,%3,1,2\n"_s.arg(900000 + i).arg(200 + i % 50).arg(i % 3 ? u"201"_s : u"0"_s)
                    : u"%1,1,%2,%3,,,1,2\n"_s.arg(900000 + i).arg(20 + i % 7).arg(i % 3 ? u"18"_s : u"0"_s);
        data::Table measures;
        loadMeasures(measures, rows);
        TFmRelMedSep form(3, measures);
        // The range 0 to 1000 becomes -2 to 1002 in the filter, which lets all 400 parts through;
        // the count below confirms it before anything is laid out.
        measures.setFilter(MeasuresFilter(kClause, drum, {0, 1000}).toStdString());
        measures.setSortFields(MeasuresOrder(drum));
        measures.setFiltered(true);
        QCOMPARE(measures.count(), 400);
        // Filter and order are in place before the rows are bound, since the pages have to show
        // the filtered parts by code and not in stored order.
        form.bindRows();
        const DisplayList list = PrepareReport(form.qrMedSep);
        const int pages = list.pageCount();
        QVERIFY(pages >= 2);
        // Codes down the first column, then the second, ...: ascending in (page, x, y) order.
        struct Placed {
            int page;
            float x, y;
            QString code;
        };
        // Part codes are recognised by their BD prefix, which sets them apart from captions,
        // measures and footers.
        std::vector<Placed> codes;
        for (int p = 0; p < pages; ++p) {
            for (const DisplayItem& item : list.page(p).items) {
                if (item.kind == ItemKind::Text && list.text(item).startsWith(u"BD"_s))
                    codes.push_back({p, item.x, item.y, list.text(item)});
            }
        }
        QCOMPARE(int(codes.size()), 400);
        // Codes of one column share their x, so sorting by page, x and y reads each column to its
        // foot before the next. Had the report filled across, the second code would stand in the
        // second column and the comparison below would fail.
        std::stable_sort(codes.begin(), codes.end(), [](const Placed& a, const Placed& b) {
            return std::tie(a.page, a.x, a.y) < std::tie(b.page, b.x, b.y);
        });
        // The shown code is BD and the part's last four digits, padded with zeros: part 900012
        // reads BD0012.
        for (int i = 0; i < 400; ++i)
            QCOMPARE(codes[std::size_t(i)].code, u"BD%1"_s.arg(i, 4, 10, QLatin1Char('0')));
        // Five column headers on the first page, each with the captions of the piece type.
        const QStringList first = texts(list, 0);
        // (the drum legend of the title holds one "Ø Max" more)
        QCOMPARE(first.count(drum ? u"Ø Max"_s : u"TH Min"_s), drum ? 6 : 5);
        QCOMPARE(first.count(u"Part Number"_s), 5);
        // The legend of the other kind is off the page or white.
        for (const DisplayItem& item : list.page(0).items) {
            if (item.kind != ItemKind::Text)
                continue;
            const QString t = list.text(item);
            // For discs the drum legend is pushed beyond the right edge. For drums the disc legend
            // is painted opaque white instead, so there the colour is checked and not the
            // position.
            if (!drum && (t == u"Brake Drum"_s || t == u"Maximum Diameter"_s))
                QVERIFY(item.x > list.pageSize.width());
            if (drum && (t == u"Brake Disc"_s || t == u"Braking Thickness"_s))
                QCOMPARE(item.color, 0xFFFFFFFFu);
        }
        // A zero minimum shows "-"; footers read k/N.
        QVERIFY(first.contains(u"-"_s));
        for (int p = 0; p < pages; ++p)
            QVERIFY(texts(list, p).contains(u"%1/%2"_s.arg(p + 1).arg(pages)));
    }

    void commandLine() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"catalogue"_s);
        QDir().mkpath(folder);
        // The program runs as a separate process and reads its tables from this folder, so they
        // must be written before the first start.
        kavrin::testsupport::writeDemoTableFiles(folder.toStdString(), kavrin::demo::Scale::Small);
        for (const char* piece : {"disc", "drum"}) {
            QProcess process;
            const QString pdf = dir.filePath(QLatin1String(piece) + u".pdf"_s);
            process.start(QStringLiteral(KAVRIN_BIN_DIR "/kavrin-catalog"),
                          {u"report"_s, u"measures"_s, folder, u"--piece"_s, QLatin1String(piece),
                           u"--markets"_s, u"2"_s, u"--pdf"_s, pdf});
            // False after four minutes, or when the program could not be started, so a hanging run
            // ends the test.
            QVERIFY(process.waitForFinished(240000));
            QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
            const QStringList out =
                QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            // One filter line and one pages line; the empty piece after the final line break is
            // skipped and does not count.
            QCOMPARE(out.size(), 2);
            // The comparison stops before the lower limit, because the limits depend on the demo
            // tables.
            QVERIFY(out[0].startsWith(u"filter\t(DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND "_s + kClause +
                                      (qstrcmp(piece, "disc") == 0 ? u" AND TIPOPECA = 1 AND TH >= "_s
                                                                   : u" AND TIPOPECA = 2 AND DIAM >= "_s)));
            QVERIFY(out[1].startsWith(u"pages\t"_s));
            QVERIFY(QFile::exists(pdf));
        }
        // With no market chosen no part is found: the program ends with code 1 and gives the
        // message on standard error.
        QProcess empty;
        empty.start(QStringLiteral(KAVRIN_BIN_DIR "/kavrin-catalog"),
                    {u"report"_s, u"measures"_s, folder, u"--piece"_s, u"disc"_s, u"--markets"_s, u"none"_s,
                     u"--pdf"_s, dir.filePath(u"none.pdf"_s)});
        QVERIFY(empty.waitForFinished(240000));
        QCOMPARE(empty.exitCode(), 1);
        QVERIFY(
            QString::fromUtf8(empty.readAllStandardError()).contains(u"Nenhum registro foi encontrado!"_s));
    }
};

// Preparing the reports lays out text with fonts, which needs the GUI application object that this
// macro creates.
QTEST_MAIN(TestMeasuresReport)
#include "tst_measuresreport.moc"
