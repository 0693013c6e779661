// The banded engine on small synthetic reports whose heights make every page break countable:
// a 200-pixel page without margins, a 30-pixel title, a 20-pixel column header, a 10-pixel
// footer and 10-pixel lines (14 lines on page 1, 17 on the others).
#include "kavrin/reports/displaydump.h"
#include "kavrin/reports/pdfexport.h"
#include "kavrin/reports/report.h"
#include "kavrin/reports/reportrun.h"
#include "kavrin/reports/textmeasure.h"

#include <QBuffer>
#include <QTest>

using namespace kavrin::reports;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Rows {
    QStringList keys;     // group key per row
    QList<int> stretched; // rows whose text wraps to two lines
};

const FontSpec kFont{u"Arial"_s, 5}; // one line is less than 10 pixels high

Element text(const QString& name, double width = 50) {
    Element e;
    e.name = name;
    e.kind = ElementKind::Field;
    e.width = width;
    e.height = 10;
    e.font = kFont;
    return e;
}

// The long text of a stretched row: two words that do not fit the 50-pixel width together.
const QString kLongText = u"WWWWWW WWWWWW"_s;

struct Fixture {
    Report report;
    Rows rows;
    int current = -1;

    Fixture(Rows r, bool groups, bool summaryOnNewPage, int columns = 1) : rows(std::move(r)) {
        report.page.widthPx = 400;
        report.page.heightPx = 200;
        report.page.topMm = report.page.bottomMm = report.page.leftMm = report.page.rightMm = 0;
        report.page.columns = columns;
        report.columnHeaderEveryColumn = columns > 1;
        Band title;
        title.name = u"title"_s;
        title.kind = BandKind::Title;
        title.height = 30;
        report.addBand(std::move(title));
        Band header;
        header.name = u"header"_s;
        header.kind = BandKind::ColumnHeader;
        header.height = 20;
        header.background = 0xFFE9E9E9;
        report.addBand(std::move(header));
        if (groups) {
            Band group;
            group.name = u"group"_s;
            group.kind = BandKind::GroupHeader;
            group.height = 10;
            group.groupKey = [this] { return rows.keys[current]; };
            Element caption = text(u"caption"_s);
            caption.value = [this]() -> QString { return u"group "_s + rows.keys[current]; };
            group.add(caption);
            report.addBand(std::move(group));
        }
        Band detail;
        detail.name = u"detail"_s;
        detail.kind = BandKind::Detail;
        detail.height = 10;
        Element line = text(u"line"_s);
        line.wordWrap = true;
        line.value = [this]() -> QString {
            return rows.stretched.contains(current) ? kLongText : u"row%1"_s.arg(current);
        };
        detail.add(line);
        report.addBand(std::move(detail));
        Band footer;
        footer.name = u"footer"_s;
        footer.kind = BandKind::PageFooter;
        footer.height = 10;
        Element expression = text(u"QRExpr1"_s);
        expression.kind = ElementKind::Expression;
        expression.text = u"PAGENUMBER"_s;
        footer.add(expression);
        report.addBand(std::move(footer));
        if (summaryOnNewPage) {
            Band summary;
            summary.name = u"summary"_s;
            summary.kind = BandKind::Summary;
            summary.height = 10;
            summary.forceNewPage = true;
            report.addBand(std::move(summary));
        }
        report.setRows(int(rows.keys.size()), [this](int row) { current = row; });
    }
};

// The page (1-based) of each text, and the texts of each page.
int pageOf(const DisplayList& list, const QString& text) {
    for (int p = 0; p < list.pageCount(); ++p) {
        for (const DisplayItem& item : list.page(p).items) {
            if (item.kind == ItemKind::Text && list.text(item) == text)
                return p + 1;
        }
    }
    return 0;
}

QStringList textsOf(const DisplayList& list, int page) {
    QStringList texts;
    for (const DisplayItem& item : list.page(page - 1).items) {
        if (item.kind == ItemKind::Text)
            texts << list.text(item);
    }
    return texts;
}

Rows plainRows(int count, const QString& key = u"a"_s) {
    Rows rows;
    for (int i = 0; i < count; ++i)
        rows.keys << key;
    return rows;
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ensureReportFonts(); }

    void pageBreaks_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("stretched");
        QTest::addColumn<bool>("groups");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<QList<int>>("pageOfRow"); // the page of each row's line
        QTest::addColumn<int>("pages");

        const auto same = [](int n, int page) { return QList<int>(n, page); };
        QTest::newRow("first page exactly full")
            << plainRows(14).keys << QList<int>{} << false << false << same(14, 1) << 1;
        QTest::newRow("one line over the first page")
            << plainRows(15).keys << QList<int>{} << false << false << same(14, 1) + same(1, 2) << 2;
        QTest::newRow("last page exactly full")
            << plainRows(31).keys << QList<int>{} << false << false << same(14, 1) + same(17, 2) << 2;
        QTest::newRow("one line over the last page") << plainRows(32).keys << QList<int>{} << false << false
                                                     << same(14, 1) + same(17, 2) + same(1, 3) << 3;
        // Header a and 12 lines fill 130 of 140 pixels; header b would end the page: it moves on
        // with its line.
        QTest::newRow("group header that would end a page")
            << plainRows(12).keys + QStringList{u"b"_s, u"b"_s} << QList<int>{} << true << false
            << same(12, 1) + same(2, 2) << 2;
        // Header a and 11 lines leave 20 pixels: header b and its line fit exactly.
        QTest::newRow("group header and line end a page exactly")
            << plainRows(11).keys + QStringList{u"b"_s, u"b"_s} << QList<int>{} << true << false
            << same(12, 1) + same(1, 2) << 2;
        // 13 lines leave 10 pixels; a line of two rows does not fit and is not split.
        QTest::newRow("stretched line at the foot of a page")
            << plainRows(14).keys << QList<int>{13} << false << false << same(13, 1) + same(1, 2) << 2;
        QTest::newRow("stretched line that fits")
            << plainRows(13).keys << QList<int>{0} << false << false << same(13, 1) << 1;
        QTest::newRow("summary on a page of its own counts")
            << plainRows(14).keys << QList<int>{} << false << true << same(14, 1) << 2;
        QTest::newRow("no rows") << QStringList{} << QList<int>{} << false << true << QList<int>{} << 2;
    }

    void pageBreaks() {
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, stretched);
        QFETCH(bool, groups);
        QFETCH(bool, summary);
        QFETCH(QList<int>, pageOfRow);
        QFETCH(int, pages);

        Fixture f({keys, stretched}, groups, summary);
        const DisplayList list = PrepareReport(f.report);
        QCOMPARE(list.pageCount(), pages);
        QCOMPARE(f.report.pageCount(), pages);
        for (int row = 0; row < keys.size(); ++row) {
            const QString line = stretched.contains(row) ? u"WWWWWW"_s : u"row%1"_s.arg(row);
            if (!stretched.contains(row)) {
                QVERIFY2(pageOf(list, line) == pageOfRow[row], qPrintable(u"row %1"_s.arg(row)));
            }
        }
        for (int row : stretched) {
            // Both lines of a stretched row on the same page, the expected one.
            int count = 0;
            for (const DisplayItem& item : list.page(pageOfRow[row] - 1).items)
                count += item.kind == ItemKind::Text && list.text(item) == u"WWWWWW"_s;
            QCOMPARE(count, 2);
        }
        // Every page's footer reads k/N, N the page count; nothing lies below the footer's top.
        for (int p = 1; p <= pages; ++p) {
            QVERIFY2(textsOf(list, p).contains(u"%1/%2"_s.arg(p).arg(pages)),
                     qPrintable(u"page %1"_s.arg(p)));
            for (const DisplayItem& item : list.page(p - 1).items) {
                if (item.kind == ItemKind::Text && !list.text(item).contains(u'/'))
                    QVERIFY(item.y + 10 <= 190 + 0.01);
            }
        }
        // A group header is never the last thing of a page.
        if (groups) {
            for (int p = 1; p <= pages; ++p) {
                const QStringList texts = textsOf(list, p);
                QStringList body;
                for (const QString& t : texts) {
                    if (!t.contains(u'/'))
                        body << t;
                }
                if (!body.isEmpty())
                    QVERIFY2(!body.constLast().startsWith(u"group"_s), qPrintable(body.join(u',')));
            }
        }
    }

    void outerGroupChangeReprintsInnerHeaders() {
        Report report;
        report.page.heightPx = 1000;
        QStringList outer{u"x"_s, u"x"_s, u"y"_s};
        QStringList inner{u"1"_s, u"1"_s, u"1"_s};
        int current = 0;
        for (int level = 0; level < 2; ++level) {
            Band group;
            group.name = u"g%1"_s.arg(level);
            group.kind = BandKind::GroupHeader;
            group.height = 10;
            QStringList* keys = level == 0 ? &outer : &inner;
            group.groupKey = [keys, &current] { return (*keys)[current]; };
            Element caption = text(u"c"_s);
            caption.value = [keys, &current, level]() -> QString {
                return u"h%1 "_s.arg(level) + (*keys)[current];
            };
            group.add(caption);
            report.addBand(std::move(group));
        }
        Band detail;
        detail.kind = BandKind::Detail;
        detail.height = 10;
        report.addBand(std::move(detail));
        report.setRows(3, [&current](int row) { current = row; });
        const DisplayList list = report.prepare();
        QCOMPARE(textsOf(list, 1), (QStringList{u"h0 x"_s, u"h1 1"_s, u"h0 y"_s, u"h1 1"_s}));
    }

    void columnsFillTopToBottom() {
        // Two columns with a header in each: 14 lines per column on page 1 after the title, 17 after.
        Fixture f(plainRows(60), false, false, 2);
        const DisplayList list = PrepareReport(f.report);
        QCOMPARE(list.pageCount(), 2);
        const auto xOf = [&list](const QString& t) {
            for (int p = 0; p < list.pageCount(); ++p)
                for (const DisplayItem& item : list.page(p).items)
                    if (item.kind == ItemKind::Text && list.text(item) == t)
                        return item.x;
            return -1.0f;
        };
        QCOMPARE(xOf(u"row0"_s), 0.0f);
        QCOMPARE(xOf(u"row13"_s), 0.0f);
        QCOMPARE(xOf(u"row14"_s), 200.0f);
        QCOMPARE(pageOf(list, u"row27"_s), 1);
        QCOMPARE(pageOf(list, u"row28"_s), 2);
        QCOMPARE(xOf(u"row28"_s), 0.0f);
        QCOMPARE(xOf(u"row45"_s), 200.0f);
        QCOMPARE(pageOf(list, u"row45"_s), 2);
        // The column header's background in both columns of page 2.
        int headers = 0;
        for (const DisplayItem& item : list.page(1).items)
            headers += item.kind == ItemKind::Rect && item.color == 0xFFE9E9E9;
        QCOMPARE(headers, 2);
    }

    void beforePrintChangesLabel() {
        Report report;
        Band detail;
        detail.kind = BandKind::Detail;
        detail.height = 10;
        Element label = text(u"label"_s);
        label.kind = ElementKind::Label;
        label.text = u"design"_s;
        detail.add(label);
        int current = 0;
        detail.beforePrint = [&current](Band& band) {
            Element* e = band.element(u"label"_s);
            if (current == 1) {
                e->text = u"changed"_s;
                e->color = 0xFFFF0000;
                e->x = 100;
            }
            if (current == 2)
                band.print = false;
        };
        report.addBand(std::move(detail));
        report.setRows(4, [&current](int row) { current = row; });
        const DisplayList list = report.prepare();
        const QStringList texts = textsOf(list, 1);
        // Row 2 does not print; the change of row 1 stays for the rows after it.
        QCOMPARE(texts, (QStringList{u"design"_s, u"changed"_s, u"changed"_s}));
        QCOMPARE(list.page(0).items[1].color, 0xFFFF0000u);
        QCOMPARE(list.page(0).items[1].x, float(report.page.left() + 100));
    }

    void headersSeeTheirRow() {
        // Two columns of 17 lines on a page without a title: each column header shows the row
        // that opens its column, the first one the first row.
        Report report;
        report.page.widthPx = 400;
        report.page.heightPx = 200;
        report.page.topMm = report.page.bottomMm = report.page.leftMm = report.page.rightMm = 0;
        report.page.columns = 2;
        report.columnHeaderEveryColumn = true;
        int current = -1;
        Band header;
        header.kind = BandKind::ColumnHeader;
        header.height = 20;
        header.add(text(u"caption"_s));
        header.beforePrint = [&current](Band& band) {
            band.element(u"caption"_s)->text = u"from %1"_s.arg(current);
        };
        report.addBand(std::move(header));
        Band detail;
        detail.kind = BandKind::Detail;
        detail.height = 10;
        report.addBand(std::move(detail));
        report.setRows(40, [&current](int row) { current = row; });
        const DisplayList list = report.prepare();
        QCOMPARE(textsOf(list, 1), (QStringList{u"from 0"_s, u"from 18"_s}));
        QCOMPARE(textsOf(list, 2), (QStringList{u"from 36"_s}));
    }

    void expressions_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("expected");
        QTest::newRow("total") << u"PAGENUMBER + '/58'"_s << 3 << u"3/58"_s;
        QTest::newRow("page alone") << u"PAGENUMBER"_s << 12 << u"12"_s;
        QTest::newRow("texts only") << u"'a' + 'b'"_s << 1 << u"ab"_s;
        QTest::newRow("lower case") << u"pagenumber+'/2'"_s << 2 << u"2/2"_s;
    }
    void expressions() {
        QFETCH(QString, expression);
        QFETCH(int, page);
        QFETCH(QString, expected);
        QCOMPARE(Report::evaluateExpression(expression, page), expected);
    }

    void columnBarsOfConsecutiveLinesJoin() {
        Report report;
        Band detail;
        detail.kind = BandKind::Detail;
        detail.height = 13;
        Element bar;
        bar.kind = ElementKind::Shape;
        bar.x = 100;
        bar.y = -2;
        bar.width = 2;
        bar.height = 30;
        detail.add(bar);
        report.addBand(std::move(detail));
        report.setRows(5, [](int) {});
        const DisplayList list = report.prepare();
        QCOMPARE(list.page(0).items.size(), std::size_t(1));
        // From 2 above the first line to the foot of the last.
        QCOMPARE(list.page(0).items[0].height, float(2 + 5 * 13));
    }

    // The largest page a saved report may have, filled by a drawing on every page: the PDF holds
    // it once, as an image within the pixel budget, and is written as usual.
    void pdfOfTheLargestPageWithAPictureOnEveryPage() {
        DisplayList list;
        list.pageSize = QSizeF(5000, 5000);
        const std::uint32_t drawing = list.addPicture({u"box.svg"_s, PictureFormat::Svg,
                                                       "<svg xmlns='http://www.w3.org/2000/svg' width='10' "
                                                       "height='10'><rect width='10' height='5'/></svg>"});
        for (int page = 0; page < 2; ++page)
            list.addPictureItem(list.addPage(), QRectF(0, 0, 5000, 5000), drawing);
        QByteArray pdf;
        QBuffer buffer(&pdf);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QCOMPARE(writePdf(list, &buffer), QString());
        QVERIFY(pdf.startsWith("%PDF"));
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
