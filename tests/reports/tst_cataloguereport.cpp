// The application catalogue: golden display lists of small fixture catalogues (a layout change
// shows as a readable diff; KAVRIN_UPDATE_GOLDEN=1 rewrites them), and kavrin-catalog report
// catalogue on the small demo catalogue, read back with pdftotext.
#include "kavrin/data/csvtable.h"
#include "kavrin/data/loadtable.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/reports/displaydump.h"
#include "kavrin/reports/qrpformat.h"
#include "kavrin/reports/relaplica.h"
#include "kavrin/reports/reportrun.h"
#include "kavrin/search/searchlogic.h"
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

// Table file inside the demo folder that commandLine() loads itself, so the expected codes come
// from the data and not from the tool's output.
const char kApplicationsFile[] = "8eb5a853d124022269c09d74266cc5cd";

// KAVRIN_TEST_DATA_DIR must be defined by the build as a quoted string, because it is joined to
// "/golden" at compile time.
QString goldenFolder() {
    return QStringLiteral(KAVRIN_TEST_DATA_DIR "/golden");
}

// The "-" argument sends the text to standard output, with a form feed at the end of each page. If
// pdftotext cannot start, the result is empty and the page count check in commandLine() fails.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Captions of the column header as the last page shows them.
const QStringList kHeaderCaptions{u"Aplicações"_s, u"Ano"_s,         u"Eixo"_s,
                                  u"Código"_s,     u"Informações"_s, u"Dimensões"_s};

} // namespace

// The golden cases prepare the form in process and compare display lists; the command line tests
// start the tool through runTool() and judge its exit code, its output and the files it leaves.
class TestCatalogueReport : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test function, so every case formats numbers with
    // the same separator.
    void initTestCase() { data::setDecimalSeparator('.'); }

    void golden_data() {
        QTest::addColumn<QString>("folder");
        // Each subfolder is one case named after the folder, so a new case needs no new code here.
        const QStringList cases =
            QDir(goldenFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // A missing or empty golden folder would give no rows and compare nothing, so it has to
        // fail here.
        QVERIFY(!cases.isEmpty());
        for (const QString& name : cases)
            QTest::newRow(qPrintable(name)) << goldenFolder() + u'/' + name;
    }
    void golden() {
        QFETCH(QString, folder);
        std::map<QString, QString> c = readCase(folder + u"/case.txt"_s);
        // A case without a language entry runs in language 2. The map is not const because
        // operator[] adds a missing key, which makes an absent filter read as an empty string.
        const int language = c.count(u"language"_s) ? c[u"language"_s].toInt() : 2;
        const QString filter = c[u"filter"_s];
        TFmRelAplica form(language);
        // Checked first so that a missing or empty fixture fails here, before csvData() parses it.
        QVERIFY(!kavrin::testsupport::readAll(folder + u"/applications.csv"_s).isEmpty());
        form.cdsRelAplica.loadFromData(
            std::make_shared<const data::TableData>(csvData(folder + u"/applications.csv"_s)));
        // Filter and sort are set before bindRows(), so that the report is prepared from the
        // selected rows in the catalogue order.
        form.cdsRelAplica.setFilter(filter.toStdString());
        form.cdsRelAplica.setFiltered(true);
        form.cdsRelAplica.setSortFields(TFmRelAplica::kCatalogueOrder);
        QVERIFY(!form.cdsRelAplica.isEmpty());
        form.bindRows();
        const DisplayList list = PrepareReport(form.qrRelAplica);
        const QString dump = dumpDisplayList(list);
        compareGolden(dump, folder + u"/expected.txt"_s);
        // Saved and loaded, the report shows the same pages.
        const std::optional<DisplayList> loaded = readQrp(writeQrp(list));
        // QVERIFY leaves the function on failure, so the optional is not dereferenced when loading
        // failed.
        QVERIFY(loaded);
        QCOMPARE(dumpDisplayList(*loaded), dump);

        // The last page holds only the column header and the footer k/N.
        const int n = list.pageCount();
        // A copy, so that the footer can be taken out and the header texts remain. One arg() call
        // fills both %1, so three pages give "3/3", which must occur exactly once.
        QStringList last = pageTexts(list, n - 1);
        QVERIFY(last.removeAll(u"%1/%1"_s.arg(n)) == 1);
        for (const QString& text : last)
            QVERIFY2(pageTexts(list, 0).contains(text) && !text.isEmpty(), qPrintable(text));
        // Six is the number of column captions, the same as in kHeaderCaptions.
        QCOMPARE(last.size(), 6);
    }

    void commandLine() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(u"catalogue"_s);
        QDir().mkpath(folder);
        kavrin::testsupport::writeDemoTableFiles(folder.toStdString(), kavrin::demo::Scale::Small);
        const QString pdf = dir.filePath(u"catalogue.pdf"_s);
        const QString qrp = dir.filePath(u"catalogue.qrp"_s);

        const ToolRun run = runTool(
            {u"report"_s, u"catalogue"_s, folder, u"--pdf"_s, pdf, u"--qrp"_s, qrp, u"--markets"_s, u"2"_s});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        // The output ends its lines with a newline; skipping empty parts leaves the filter line
        // and the pages line.
        const QStringList out = run.outText().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(out.size(), 2);
        // Compared character by character, so the leading, double and trailing blanks count.
        // Market 2 also selects rows of market 0. The same text later filters the table and builds
        // the pattern for the second run.
        const QString filter =
            u" (CodMercado = 0  or CodMercado = 2) AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) "_s;
        QCOMPARE(out[0], u"filter\t"_s + filter);
        QVERIFY(out[1].startsWith(u"pages\t"_s));
        // Skips the six characters of "pages" and the tab. Text that is no number gives 0, which
        // the next check rejects.
        const int pages = out[1].mid(6).toInt();
        QVERIFY(pages > 2);
        QCOMPARE(pdfPageCount(pdf), pages);
        QVERIFY(QFileInfo(qrp).size() > 0);

        // Every page's footer reads k/N; the last page holds the column header and the footer only.
        const QString text = pdfText(pdf);
        // The form feed after the last page leaves an empty piece at the end, which would make the
        // page count one too high.
        QStringList pageTextsOfPdf = text.split(u'\f');
        if (pageTextsOfPdf.constLast().trimmed().isEmpty())
            pageTextsOfPdf.removeLast();
        QCOMPARE(pageTextsOfPdf.size(), pages);
        for (int k = 1; k <= pages; ++k)
            QVERIFY2(pageTextsOfPdf[k - 1].contains(u"%1/%2"_s.arg(k).arg(pages)),
                     qPrintable(u"page %1"_s.arg(k)));
        // simplified() turns line breaks and runs of blanks into single blanks. The captions are
        // single words, so after the footer is removed each remaining word can be looked up by
        // itself.
        QStringList lastWords = pageTextsOfPdf.constLast().simplified().split(u' ');
        QVERIFY(lastWords.removeAll(u"%1/%1"_s.arg(pages)) == 1);
        for (const QString& word : lastWords)
            QVERIFY2(kHeaderCaptions.contains(word), qPrintable(word));

        // Every detail line in order: the codes down the pages are those of the table's rows in
        // the report's order.
        data::Table table;
        // Reads the table the tool has read and applies the printed filter and the report's sort,
        // giving the expected rows without going through the report.
        data::LoadTable(table, QString(folder + u'/' + QLatin1String(kApplicationsFile)).toStdString());
        table.setFilter(filter.toStdString());
        table.setFiltered(true);
        table.setSortFields(TFmRelAplica::kCatalogueOrder);
        QStringList expectedCodes;
        // The report prints display codes, so the stored codes are converted before comparing; for
        // example 900123 is shown as BD0123.
        for (table.first(); !table.eof(); table.next())
            expectedCodes << kavrin::search::DisplayCode(QString::fromStdString(table.text("CodKavrin")));
        QStringList codes;
        // The word boundaries accept BD or HP with exactly four digits, so longer numbers in the
        // text are not taken for codes.
        const QRegularExpression code(u"\\b(?:BD|HP)\\d{4}\\b"_s);
        for (const QRegularExpressionMatch& m : code.globalMatch(text))
            codes << m.captured(0);
        // Comparing the counts first makes a lost or repeated line show as two plain numbers.
        QCOMPARE(codes.size(), expectedCodes.size());
        QCOMPARE(codes, expectedCodes);

        // One manufacturer, vehicle and model: the first row's.
        table.first();
        const QString maker = QString::fromStdString(table.text("Montadora"));
        const QString vehicle = QString::fromStdString(table.text("Veiculo"));
        const QString model = QString::fromStdString(table.text("Modelo"));
        const ToolRun one =
            runTool({u"report"_s, u"catalogue"_s, folder, u"--pdf"_s, pdf, u"--markets"_s, u"2"_s,
                     u"--manufacturer"_s, maker, u"--vehicle"_s, vehicle, u"--model"_s, model});
        QVERIFY2(one.exitCode == 0, qPrintable(one.errText()));
        // The filter contains parentheses, so it is escaped to match literally. Vehicle and model
        // may be lists of quoted codes separated by commas, while the manufacturer is a single
        // number.
        QVERIFY2(one.outText().contains(
                     QRegularExpression(u"^filter\t"_s + QRegularExpression::escape(filter) +
                                        u" AND CODMONTADORA = \\d+ AND CODVEICULO = [0-9',]+ AND "
                                        "CODMODELO = [0-9',]+\n"_s)),
                 qPrintable(one.outText()));
    }

    // Exit code 1 stands for a well-formed request that finds nothing, 2 for arguments the tool
    // refuses. The message is a part of the error text, either the translated notice or the
    // offending name or option.
    void commandLineFailures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty selection")
            << QStringList{u"--markets"_s, u"none"_s} << 1 << u"Nenhum registro foi encontrado!"_s;
        QTest::newRow("empty selection in English")
            << QStringList{u"--markets"_s, u"none"_s, u"--language"_s, u"3"_s} << 1
            << u"No reference was found!"_s;
        QTest::newRow("unknown manufacturer")
            << QStringList{u"--manufacturer"_s, u"Nobody"_s} << 1 << u"Nobody"_s;
        // A vehicle needs its manufacturer, so the message names the option that is absent, not
        // the one given.
        QTest::newRow("vehicle without manufacturer")
            << QStringList{u"--vehicle"_s, u"X"_s} << 2 << u"--manufacturer"_s;
        QTest::newRow("bad markets") << QStringList{u"--markets"_s, u"9"_s} << 2 << u"--markets"_s;
        QTest::newRow("unknown option") << QStringList{u"--colour"_s, u"red"_s} << 2 << u"--colour"_s;
    }
    void commandLineFailures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"catalogue"_s);
        QDir().mkpath(folder);
        kavrin::testsupport::writeDemoTableFiles(folder.toStdString(), kavrin::demo::Scale::Small);
        const QString pdf = dir.filePath(u"out.pdf"_s);
        // The row's arguments follow an otherwise complete call on a valid folder, so they alone
        // cause the failure.
        const ToolRun run =
            runTool(QStringList{u"report"_s, u"catalogue"_s, folder, u"--pdf"_s, pdf} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
        // A refused or empty report must not leave a PDF behind.
        QVERIFY(!QFile::exists(pdf));
    }

    void commandLineWithoutPdf() {
        // The folder does not exist either, yet the error must be about the required option.
        const ToolRun run = runTool({u"report"_s, u"catalogue"_s, u"somewhere"_s});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.errText().contains(u"--pdf"_s));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestCatalogueReport)
#include "tst_cataloguereport.moc"
