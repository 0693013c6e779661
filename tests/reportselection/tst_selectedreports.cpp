// The measures report and the print of search results: golden display lists of small fixtures
// (KAVRIN_UPDATE_GOLDEN=1 rewrites them), and kavrin-catalog report measures and report results
// on the small demo catalogue, read back with pdftotext.
#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/data/tablefile.h"
#include "kavrin/reports/displaydump.h"
#include "kavrin/reports/measuresselection.h"
#include "kavrin/reports/relaplica.h"
#include "kavrin/reports/relmedsep.h"
#include "kavrin/reports/reportrun.h"
#include "kavrin/reports/resultsprint.h"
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

namespace {

// The reports are tested at two levels. In the first, fixture rows are filtered, bound to a form
// and turned by PrepareReport into a display list, whose dump is compared with a stored text; this
// shows changes in layout. In the second, the command-line tool runs on a demo catalogue in a
// temporary folder, and its exit code, its output lines and the text of its PDF are checked
// against each other.
QString dataFolder() {
    return QStringLiteral(KAVRIN_TEST_DATA_DIR);
}

// The PDF's text per page, in raw order (a column read top to bottom before the next).
QStringList pdfPages(const QString& pdf) {
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // page, and only that one is removed. If the tool can't be started, the list comes out empty
    // and the callers' page count comparison fails.
    QProcess process;
    process.start(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s});
    process.waitForFinished(120000);
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

class TestSelectedReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { data::setDecimalSeparator('.'); }

    void measures_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("disc") << dataFolder() + u"/measures/disc"_s;
        QTest::newRow("drum") << dataFolder() + u"/measures/drum"_s;
        // 32.6 gives 33 as the highest thickness, where a cut would give 32.
        QTest::newRow("disc, highest rounds up") << dataFolder() + u"/measures/disc-highest-rounds-up"_s;
    }
    void measures() {
        QFETCH(QString, folder);
        // The case file holds both the input (piece, hub, clause, language) and the expected range
        // and filter. A missing key reads as an empty text, and as 0 where a number is taken.
        std::map<QString, QString> c = readCase(folder + u"/case.txt"_s);
        const int piece = c[u"piece"_s].toInt();
        const int hub = c[u"hub"_s].toInt();
        data::Table measures;
        measures.loadFromData(std::make_shared<const data::TableData>(csvData(folder + u"/measures.csv"_s)));
        MeasuresSelection selection(measures, c[u"clause"_s]);
        selection.FindRanges();
        // The range must come from the same measure that the filter uses for this piece: thickness
        // for 0, diameter otherwise.
        const MeasureRange& range = piece == 0 ? selection.thickness() : selection.diameter();
        QCOMPARE(u"%1 %2"_s.arg(range.lower).arg(range.upper), c[u"range"_s]);
        QCOMPARE(selection.previewFilter(piece, range.lower, range.upper), c[u"filter"_s]);
        // The preview must be applied before the rows are bound, since the form prints what this
        // filter and order leave in the table. Requiring a row here keeps an empty report away
        // from the golden comparison.
        QVERIFY(selection.ApplyPreview(piece, range.lower, range.upper) > 0);

        TFmRelMedSep form(c[u"language"_s].toInt());
        // The drawings are moved before PrepareReport lays the form out, so that their places are
        // in the dump.
        MeasuresSelection::ArrangeDrawings(form, piece, hub);
        form.bindRows(measures);
        const DisplayList list = PrepareReport(form.qrMedSep);
        compareGolden(dumpDisplayList(list), folder + u"/expected.txt"_s);

        // The codes run in ascending order down the first column, then the next.
        QStringList codes;
        // Anchored at both ends: only a text item that is a code and nothing else counts, not a
        // code within a longer text.
        const QRegularExpression code(u"^(BD|HP)\\d{4}$"_s);
        std::vector<std::pair<float, float>> places;
        for (int p = 0; p < list.pageCount(); ++p) {
            for (const DisplayItem& item : list.page(p).items) {
                if (item.kind == ItemKind::Text && code.match(list.text(item)).hasMatch()) {
                    codes << list.text(item);
                    // A code must stand to the right of the one before it, or below it in the same
                    // column. Only the first page is checked, because a new page starts again at
                    // the first column and would break the rule.
                    if (!places.empty() && p == 0)
                        QVERIFY(item.x > places.back().first ||
                                (item.x == places.back().first && item.y > places.back().second));
                    places.emplace_back(item.x, item.y);
                }
            }
        }
        QStringList sorted = codes;
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            // BD is 90xxxx, HP 95xxxx: BD codes come first.
            return a < b;
        });
        QCOMPARE(codes, sorted);
        // With the order check above, this shows that no row is lost or printed twice where a
        // column or page breaks.
        QCOMPARE(codes.size(), measures.count());
        const int n = list.pageCount();
        for (int p = 0; p < n; ++p)
            QVERIFY(pageTexts(list, p).contains(u"%1/%2"_s.arg(p + 1).arg(n)));
    }

    void results_data() {
        QTest::addColumn<QString>("folder");
        const QString cases = dataFolder() + u"/results/cases"_s;
        // Each subfolder is one case, named after its folder, so a new case needs no change here.
        for (const QString& name : QDir(cases).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            QTest::newRow(qPrintable(name)) << cases + u'/' + name;
    }
    void results() {
        QFETCH(QString, folder);
        std::map<QString, QString> c = readCase(folder + u"/case.txt"_s);
        // Declared before the form, so the folder with the table files is removed only after the
        // form is gone.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::filesystem::path catalogue = QFile::encodeName(dir.path()).toStdString();
        const QString results = dataFolder() + u"/results"_s;
        // PrepareResultsForm gets a catalogue folder, not tables, so the fixtures are written
        // there under the file names from the schema.
        data::writeTableFile(catalogue / std::string(data::tables::applications.fileName),
                             csvData(results + u"/applications.csv"_s));
        data::writeTableFile(catalogue / std::string(data::tables::technical.fileName),
                             csvData(results + u"/technical.csv"_s));
        const std::unique_ptr<TFmRelAplica> form =
            PrepareResultsForm(2, catalogue, c[u"filter"_s], c[u"single"_s] == u"1"_s, c[u"code"_s]);
        // Checked before the comparison: when the golden files are being rewritten, an empty
        // result would otherwise be stored as the expected one.
        QVERIFY(!form->cdsRelAplica.isEmpty());
        const DisplayList list = PrepareReport(form->qrRelAplica);
        compareGolden(dumpDisplayList(list), folder + u"/expected.txt"_s);
    }

    void measuresCommand_data() {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("field");
        QTest::newRow("discs") << u"disc"_s << u"TH"_s;
        QTest::newRow("drums") << u"drum"_s << u"DIAM"_s;
    }
    void measuresCommand() {
        QFETCH(QString, piece);
        QFETCH(QString, field);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(u"catalogue"_s);
        QDir().mkpath(folder);
        kavrin::testsupport::writeDemoTableFiles(folder.toStdString(), kavrin::demo::Scale::Small);
        const QString pdf = dir.filePath(u"measures.pdf"_s);
        const QString qrp = dir.filePath(u"measures.qrp"_s);
        // No limits are passed, so the command has to find the range itself. The exact numbers
        // depend on the demo data, which is why the filter is matched by pattern below.
        const ToolRun run = runTool({u"report"_s, u"measures"_s, folder, u"--piece"_s, piece, u"--markets"_s,
                                     u"2"_s, u"--pdf"_s, pdf, u"--qrp"_s, qrp});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        const QStringList out = run.outText().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(out.size(), 2);
        // The pattern takes digits only for both limits. A range of 0 to 0 would give a lower
        // limit of -2 and fail here, so the match also shows that measures were found.
        QVERIFY2(out[0].contains(QRegularExpression(
                     u"^filter\t\\(DESENVOLVIDA = 1 OR DESENVOLVIDA = 6\\) AND  \\(CodMercado = 0  or "
                     u"CodMercado = 2\\) "
                     "AND TIPOPECA = %1 AND %2 >= \\d+ AND %2 <= \\d+$"_s.arg(piece == u"disc"_s ? 1 : 2)
                         .arg(field))),
                 qPrintable(out[0]));
        QVERIFY(out[1].startsWith(u"pages\t"_s));
        // The prefix, tab included, is 6 characters long; the rest is the page count, which must
        // agree with the pages read from the PDF.
        const int pages = out[1].mid(6).toInt();
        // The size is 0 for a missing file as well as for an empty one, so this covers both.
        QVERIFY(QFileInfo(qrp).size() > 0);
        const QStringList texts = pdfPages(pdf);
        QCOMPARE(texts.size(), pages);
        QStringList codes;
        const QRegularExpression code(u"\\b(?:BD|HP)\\d{4}\\b"_s);
        for (int k = 1; k <= pages; ++k) {
            QVERIFY2(texts[k - 1].contains(u"%1/%2"_s.arg(k).arg(pages)), qPrintable(u"page %1"_s.arg(k)));
            for (const QRegularExpressionMatch& m : code.globalMatch(texts[k - 1]))
                codes << m.captured(0);
        }
        // A list of fewer than two codes is sorted in any case, so the order check below would
        // prove nothing.
        QVERIFY(codes.size() >= 2);
        // This relies on the raw order of pdfPages, which reads down each column as the report
        // fills it; reading across the columns would mix the codes.
        QStringList sorted = codes;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(codes, sorted);
        // The legend of the other kind is not on the page.
        const QString other = piece == u"disc"_s ? u"Tambor de Freio"_s : u"Ø Max"_s;
        if (piece == u"disc"_s)
            QVERIFY(!texts[0].contains(other));
        else
            QVERIFY(texts[0].contains(u"Ø Max"_s));
    }

    void resultsCommand() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(u"catalogue"_s);
        QDir().mkpath(folder);
        kavrin::testsupport::writeDemoTableFiles(folder.toStdString(), kavrin::demo::Scale::Small);
        const QString pdf = dir.filePath(u"results.pdf"_s);
        // The search's own output gives the filter and the first code of the grid.
        QProcess search;
        // Search and report get the same kind and code. The first line of the search output must
        // then return after the tab in the report's filter line, which ties both commands to one
        // filter.
        search.start(QStringLiteral(KAVRIN_BIN_DIR "/kavrin-catalog"),
                     {u"search"_s, folder, u"--kind"_s, u"code"_s, u"--code"_s, u"BD0004"_s});
        QVERIFY(search.waitForFinished(120000));
        const QString filter = QString::fromUtf8(search.readAllStandardOutput()).section(u'\n', 0, 0);
        const ToolRun run = runTool({u"report"_s, u"results"_s, folder, u"--pdf"_s, pdf, u"--kind"_s,
                                     u"code"_s, u"--code"_s, u"BD0004"_s});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        const QStringList out = run.outText().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0], u"filter\t"_s + filter);
        const int pages = out[1].mid(6).toInt();
        const QStringList texts = pdfPages(pdf);
        QCOMPARE(texts.size(), pages);
        for (int k = 1; k <= pages; ++k)
            QVERIFY(texts[k - 1].contains(u"%1/%2"_s.arg(k).arg(pages)));
        QVERIFY(texts[0].contains(u"BD0004"_s));
        // A disc code: the drum legend has gone from the title.
        QVERIFY(!texts[0].contains(u"Tambor de Freio"_s));
    }

    // Exit code 1 goes with a valid request that finds no rows, 2 with a missing or wrong
    // argument. The message must name the option or repeat the wrong value, such as wheel; for an
    // empty result it follows the language.
    void commandFailures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("measures, no markets")
            << QStringList{u"measures"_s, u"--piece"_s, u"disc"_s, u"--markets"_s, u"none"_s} << 1
            << u"Nenhum registro foi encontrado!"_s;
        QTest::newRow("measures in English")
            << QStringList{u"measures"_s, u"--piece"_s,    u"drum"_s, u"--markets"_s,
                           u"none"_s,     u"--language"_s, u"3"_s}
            << 1 << u"No reference was found!"_s;
        QTest::newRow("measures without piece") << QStringList{u"measures"_s} << 2 << u"--piece"_s;
        QTest::newRow("measures, bad piece")
            << QStringList{u"measures"_s, u"--piece"_s, u"wheel"_s} << 2 << u"wheel"_s;
        QTest::newRow("measures, bad hub")
            << QStringList{u"measures"_s, u"--piece"_s, u"disc"_s, u"--hub"_s, u"maybe"_s} << 2 << u"maybe"_s;
        QTest::newRow("results, nothing found")
            << QStringList{u"results"_s, u"--kind"_s, u"code"_s, u"--code"_s, u"BD9999"_s} << 1
            << u"Nenhum registro foi encontrado!"_s;
        QTest::newRow("results without kind") << QStringList{u"results"_s} << 2 << u"--kind"_s;
    }
    void commandFailures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"catalogue"_s);
        QDir().mkpath(folder);
        kavrin::testsupport::writeDemoTableFiles(folder.toStdString(), kavrin::demo::Scale::Small);
        const QString pdf = dir.filePath(u"out.pdf"_s);
        // The report's name has to stand before the folder, so it is taken off the front and the
        // remaining arguments go last. For the bad piece this gives: report measures, the folder,
        // --pdf with its path, --piece wheel.
        QStringList all{u"report"_s, arguments.takeFirst(), folder, u"--pdf"_s, pdf};
        const ToolRun run = runTool(all + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
        // A failed run must not leave a PDF behind, not even an empty one.
        QVERIFY(!QFile::exists(pdf));
    }
};

// This test builds and lays out report forms, so it uses the main that picks the application class
// by the Qt modules linked, not the one without GUI.
QTEST_MAIN(TestSelectedReports)
#include "tst_selectedreports.moc"
