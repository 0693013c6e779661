// Saved reports: a file written by hand after docs/report-format.md reads as documented and
// writes back to the same bytes; truncated and damaged files are refused with a reason.
#include "kavrin/reports/displaypainter.h"
#include "kavrin/reports/qrpformat.h"
#include "tests/support/testfiles.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>
#include <zlib.h>

using namespace kavrin::reports;
using namespace Qt::Literals::StringLiterals;

namespace {

// Read afresh on each call, so a test may damage its copy without touching what the others see.
QByteArray smallFile() {
    return kavrin::testsupport::readAll(QStringLiteral(KAVRIN_SOURCE_DIR "/fuzz/reports/corpus/small.qrp"));
}

// The file with a new checksum over its changed body.
QByteArray sealed(QByteArray bytes) {
    // The last four bytes are taken to be the old checksum and are dropped, so the input must
    // already end in four bytes that may go. The CRC-32 of the rest is appended with its lowest
    // byte first.
    bytes.chop(4);
    const auto crc =
        quint32(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.constData()), size_t(bytes.size())));
    for (int i = 0; i < 4; ++i)
        bytes.append(char((crc >> (8 * i)) & 0xFF));
    return bytes;
}

// Overwrites four bytes in place, lowest first, and leaves the length alone: 0x10000000 becomes 00
// 00 00 10. All four must already lie inside the array.
void putU32(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

void putF32(QByteArray& bytes, qsizetype at, float value) {
    quint32 bits;
    // Copies the bit pattern instead of converting the value, so a NaN or a negative number
    // reaches the file as it is: -1 is 0xBF800000, stored as 00 00 80 BF.
    std::memcpy(&bits, &value, 4);
    putU32(bytes, at, bits);
}

// A small PNG whose header then claims width x height pixels (its header checksum fixed).
QByteArray pngClaiming(quint32 width, quint32 height) {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // A width of 0 asks for the untouched 2 x 2 picture, the control case of the decoding test.
    if (width == 0)
        return bytes;
    // Signature (8), IHDR length (4) and type (4), then width and height, big-endian.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = char((width >> (8 * (3 - i))) & 0xFF);
        bytes[20 + i] = char((height >> (8 * (3 - i))) & 0xFF);
    }
    // A PNG chunk's checksum covers its type and data but not its length: 4 + 13 bytes from offset
    // 12, stored at 29. Left stale, it could get the picture refused as corrupt before its claimed
    // size matters.
    const auto crc = quint32(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.constData()) + 12, 4 + 13));
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = char((crc >> (8 * (3 - i))) & 0xFF);
    return bytes;
}

// Offsets in small.qrp (see the corpus script in the docs' layout): header 8, page size 8,
// title 4 + 16 bytes.
constexpr qsizetype kTitleLength = 16;
// Comes to 36. The title has 15 characters but 16 bytes, as the á takes two in UTF-8.
constexpr qsizetype kFontCount = kTitleLength + 4 + 16;
// Looks for the item count, 5 in four bytes, followed by the first item's kind, 1. The length is
// passed because the pattern holds zero bytes. A file without it gives -1, which
// damagedFilesAreRefused checks before using the offsets.
const qsizetype kFirstPageItems = smallFile().indexOf(QByteArray("\x05\x00\x00\x00\x01", 5));
// Where the width of item `index` of the first page stands (its height follows).
qsizetype itemWidthAt(int index) {
    // Four bytes of count come first, then 27 bytes per item with the width 15 bytes in. For item
    // 3 that is 4 + 81 + 15 = 100 bytes after kFirstPageItems.
    return kFirstPageItems + 4 + index * 27 + 15;
}

} // namespace

class TestQrpFormat : public QObject {
    Q_OBJECT
private slots:
    void readsTheDocumentedLayout() {
        QString error;
        const std::optional<DisplayList> list = readQrp(smallFile(), &error);
        QVERIFY2(list, qPrintable(error));
        QCOMPARE(list->title, u"Catálogo Kavrin"_s);
        QCOMPARE(list->pageSize, QSizeF(794, 1123));
        QCOMPARE(list->fonts().size(), std::size_t(2));
        QCOMPARE(list->fonts()[0].family, u"Arial"_s);
        QVERIFY(list->fonts()[0].bold && !list->fonts()[0].italic);
        QVERIFY(list->fonts()[1].italic);
        QCOMPARE(list->fonts()[1].pointSize, 7.0);
        QCOMPARE(list->pictures().size(), std::size_t(1));
        QCOMPARE(list->pictures()[0].name, u"box.svg"_s);
        QCOMPARE(list->pageCount(), 2);
        const DisplayItem& code = list->page(0).items[1];
        QCOMPARE(code.kind, ItemKind::Text);
        QCOMPARE(list->text(code), u"BD0123"_s);
        QCOMPARE(code.color, 0xFFD20000u);
        QCOMPARE(code.x, 340.0f);
        // Like the title above, this text has a letter outside ASCII, so it only matches if the
        // bytes are read as UTF-8.
        QCOMPARE(list->text(list->page(0).items[4]), u"Ø Max"_s);
        QCOMPARE(list->page(0).items[3].kind, ItemKind::Picture);
        QCOMPARE(list->page(1).items[0].kind, ItemKind::Rect);
        QCOMPARE(list->page(1).items[0].width, 700.0f);
    }

    void writesBackTheSameBytes() {
        const std::optional<DisplayList> list = readQrp(smallFile());
        QVERIFY(list);
        // Equal bytes mean that fonts, pictures, texts and items keep their order and that nothing
        // is lost or added between reading and writing.
        QCOMPARE(writeQrp(*list), smallFile());
    }

    void savesAndLoadsFiles() {
        QTemporaryDir dir;
        const std::optional<DisplayList> list = readQrp(smallFile());
        QVERIFY(list);
        const QString path = dir.filePath(u"report.qrp"_s);
        // An empty text means the file was saved; anything else is the reason it was not.
        QCOMPARE(saveQrpFile(*list, path), QString());
        QString error;
        const std::optional<DisplayList> loaded = loadQrpFile(path, &error);
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(writeQrp(*loaded), smallFile());
        QVERIFY(!loadQrpFile(dir.filePath(u"missing.qrp"_s), &error));
        // The reason has to name the file that could not be opened, not only say that loading
        // failed.
        QVERIFY(error.contains(u"missing.qrp"_s));
        // A folder that does not exist: nothing written, a reason given.
        QVERIFY(!saveQrpFile(*list, dir.filePath(u"no/such/folder/x.qrp"_s)).isEmpty());
    }

    void everyTruncationIsRefused() {
        const QByteArray bytes = smallFile();
        for (qsizetype size = 0; size < bytes.size(); ++size) {
            QString error;
            QVERIFY2(!readQrp(bytes.left(size), &error), qPrintable(QString::number(size)));
            QVERIFY(!error.isEmpty());
            // Cut and sealed: the checks behind the checksum see the short body.
            if (size >= 12 && size < bytes.size() - 4) {
                // sealed drops four bytes, so four zeros are added for it to take and the cut body
                // stays whole. The size stops short of the full body because sealing that would
                // rebuild the valid file, which is rightly accepted.
                QVERIFY2(!readQrp(sealed(bytes.left(size) + QByteArray(4, '\0')), &error),
                         qPrintable(QString::number(size)));
                QVERIFY(!error.isEmpty());
            }
        }
    }

    void damagedFilesAreRefused_data() {
        // Each row carries a function that changes the bytes. The lambdas are wrapped in Damage
        // because a data row must supply exactly the type of its column.
        QTest::addColumn<std::function<void(QByteArray&)>>("damage");
        QTest::addColumn<bool>("seal");
        QTest::addColumn<QString>("reason");
        using Damage = std::function<void(QByteArray&)>;
        QTest::newRow("magic") << Damage([](QByteArray& b) { b[0] = 'X'; }) << true << u"KQRP"_s;
        QTest::newRow("version") << Damage([](QByteArray& b) { b[4] = 2; }) << true << u"version 2"_s;
        // Byte 20 is the first letter of the title; flipping its lowest bit turns C into B. The
        // file stays well formed, so only the checksum, left as it was, can give the change away.
        QTest::newRow("checksum") << Damage([](QByteArray& b) { b[20] = char(b[20] ^ 1); }) << false
                                  << u"checksum"_s;
        QTest::newRow("font count beyond the file")
            << Damage([](QByteArray& b) { putU32(b, 16 + 4 + kTitleLength, 0x10000000); }) << true
            << u"fonts"_s;
        QTest::newRow("text length beyond the file")
            << Damage([](QByteArray& b) { putU32(b, 16, 0x7FFFFFFF); }) << true << u"title"_s;
        // NaN compares false with every bound, so a check that only asks for too small or too
        // large would let it pass.
        QTest::newRow("page width not a number")
            << Damage([](QByteArray& b) { putF32(b, 8, std::numeric_limits<float>::quiet_NaN()); }) << true
            << u"page width"_s;
        // Past the font count (4), the length of the first family name (4) and the five letters of
        // Arial stands its size, at offset 49.
        QTest::newRow("font size zero")
            << Damage([](QByteArray& b) { putF32(b, kFontCount + 4 + 4 + 5, 0); }) << true << u"font size"_s;
        QTest::newRow("item of unknown kind")
            << Damage([](QByteArray& b) { b[kFirstPageItems + 4] = 9; }) << true << u"unknown kind 9"_s;
        QTest::newRow("text reference beyond the texts")
            << Damage([](QByteArray& b) { putU32(b, kFirstPageItems + 4 + 23, 3); }) << true << u"refers"_s;
        // The file has two fonts, 0 and 1, so 2 is the first number that refers to none.
        QTest::newRow("font reference beyond the fonts")
            << Damage([](QByteArray& b) { b[kFirstPageItems + 4 + 1] = 2; }) << true << u"refers"_s;
        QTest::newRow("coordinate out of range")
            << Damage([](QByteArray& b) { putF32(b, kFirstPageItems + 4 + 7, 1e9f); }) << true
            << u"position"_s;
        // Nothing is larger than its page: a picture of a million pixels a side would cost
        // gigabytes to draw.
        QTest::newRow("picture a million pixels a side") << Damage([](QByteArray& b) {
            // Item 3 is the picture of the first page. Its width and height are neighbouring
            // floats, four bytes apart.
            putF32(b, itemWidthAt(3), 1e6f);
            putF32(b, itemWidthAt(3) + 4, 1e6f);
        }) << true << u"larger than the page"_s;
        // The page is 794 wide, so this is the smallest whole width that must be refused.
        QTest::newRow("picture a pixel wider than the page")
            << Damage([](QByteArray& b) { putF32(b, itemWidthAt(3), 795); }) << true
            << u"larger than the page"_s;
        QTest::newRow("item of negative height")
            << Damage([](QByteArray& b) { putF32(b, itemWidthAt(0) + 4, -1); }) << true
            << u"larger than the page"_s;
        QTest::newRow("page wider than any paper")
            << Damage([](QByteArray& b) { putF32(b, 8, 6000); }) << true << u"page size"_s;
        // The extra bytes go in front of the stored checksum, so sealing replaces that checksum
        // and counts them as part of the body.
        QTest::newRow("bytes after the last page")
            << Damage([](QByteArray& b) { b.insert(b.size() - 4, "junk"); }) << true
            << u"after its last page"_s;
        QTest::newRow("invalid UTF-8 text") << Damage([](QByteArray& b) {
            // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte. The title keeps
            // its length of 16, so its content alone is at fault.
            b[16 + 4] = char(0xC3);
            b[16 + 5] = char(0x28);
        }) << true << u"UTF-8"_s;
    }
    void damagedFilesAreRefused() {
        QFETCH(std::function<void(QByteArray&)>, damage);
        QFETCH(bool, seal);
        QFETCH(QString, reason);
        QVERIFY(kFirstPageItems > 0);
        QByteArray bytes = smallFile();
        damage(bytes);
        // Without a new checksum every damaged file would be refused for its checksum, and the
        // check a row is meant for would not be reached.
        if (seal)
            bytes = sealed(bytes);
        QString error;
        QVERIFY(!readQrp(bytes, &error));
        // Being refused is not enough: the reason must be the one of the row, so a file turned
        // away by some other check fails here.
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Whatever a file asks for, a picture's image stays within the fixed pixel budget.
    void pictureImagesStayWithinTheBudget_data() {
        QTest::addColumn<QSizeF>("pagePixels");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QSize>("expected"); // empty: lowered to the budget
        // Page pixels are 1/96 inch, so 300 dpi multiplies by 3.125: 146 x 62 becomes 456.25 x
        // 193.75, and the fractions are cut.
        QTest::newRow("column header picture at 300 dpi") << QSizeF(146, 62) << 300.0 << QSize(456, 193);
        // Unlimited, this would be about 2481 x 3509, or 8.7 million pixels, which is over the
        // budget.
        QTest::newRow("whole A4 page at 300 dpi") << QSizeF(794, 1123) << 300.0 << QSize();
        QTest::newRow("largest page at 1200 dpi") << QSizeF(5000, 5000) << 1200.0 << QSize();
        QTest::newRow("a million pixels a side") << QSizeF(1e6, 1e6) << 300.0 << QSize();
        // The height comes to 0.03 pixels and is raised to 1, since an image without height could
        // not be made.
        QTest::newRow("a line one pixel high") << QSizeF(5000, 0.01) << 300.0 << QSize(15625, 1);
    }
    void pictureImagesStayWithinTheBudget() {
        QFETCH(QSizeF, pagePixels);
        QFETCH(double, dpi);
        QFETCH(QSize, expected);
        const QSize size = pictureImageSize(pagePixels.width(), pagePixels.height(), dpi);
        // Widened to 64 bits before multiplying: a size that escaped the limit could overflow an
        // int and seem to fit.
        QVERIFY(qint64(size.width()) * size.height() <= kPictureBudgetPixels);
        if (!expected.isEmpty()) {
            QCOMPARE(size, expected);
        } else {
            // Lowered, not cut: the picture keeps its shape and most of the budget.
            QVERIFY(qint64(size.width()) * size.height() > kPictureBudgetPixels * 9 / 10);
            // The proportions may differ a little because both sides are whole pixels.
            QVERIFY(qAbs(size.width() / double(size.height()) - pagePixels.width() / pagePixels.height()) <
                    0.01);
        }
        // The image itself can be made (under the sanitizer's limit on one allocation).
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!image.isNull());
    }

    // A PNG picture whose header asks for more pixels than the budget is never decoded.
    void oversizedPngPictureDrawsNothing_data() {
        QTest::addColumn<quint32>("side"); // 0: the picture as it is, 2 x 2
        QTest::addColumn<bool>("decoded");
        // Shows that the picture does decode when left alone, so the null images of the other rows
        // come from the claimed size.
        QTest::newRow("small picture") << 0u << true;
        QTest::newRow("5000 pixels a side (100 MB)") << 5000u << false;
        QTest::newRow("a million pixels a side") << 1000000u << false;
    }
    void oversizedPngPictureDrawsNothing() {
        QFETCH(quint32, side);
        QFETCH(bool, decoded);
        const QImage image = decodePngPicture(pngClaiming(side, side));
        QCOMPARE(!image.isNull(), decoded);
        if (decoded)
            QCOMPARE(image.size(), QSize(2, 2));
    }
};

// No GUI application object is created here, so what these tests call has to work without one, as
// QImage does.
QTEST_GUILESS_MAIN(TestQrpFormat)
#include "tst_qrpformat.moc"
