// Saved reports: a file written by hand after docs/report-format.md reads as documented and
// writes back to the same bytes; truncated and damaged files are refused with a reason.
#include "kavrin/reports/qrpformat.h"
#include "tests/support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>
#include <zlib.h>

using namespace kavrin::reports;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray smallFile() {
    return kavrin::testsupport::readAll(QStringLiteral(KAVRIN_SOURCE_DIR "/fuzz/reports/corpus/small.qrp"));
}

// The file with a new checksum over its changed body.
QByteArray sealed(QByteArray bytes) {
    bytes.chop(4);
    const auto crc =
        quint32(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.constData()), size_t(bytes.size())));
    for (int i = 0; i < 4; ++i)
        bytes.append(char((crc >> (8 * i)) & 0xFF));
    return bytes;
}

void putU32(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

void putF32(QByteArray& bytes, qsizetype at, float value) {
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    putU32(bytes, at, bits);
}

// Offsets in small.qrp (see the corpus script in the docs' layout): header 8, page size 8,
// title 4 + 16 bytes.
constexpr qsizetype kTitleLength = 16;
constexpr qsizetype kFontCount = kTitleLength + 4 + 16;
const qsizetype kFirstPageItems = smallFile().indexOf(QByteArray("\x05\x00\x00\x00\x01", 5));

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
        QCOMPARE(list->text(list->page(0).items[4]), u"Ø Max"_s);
        QCOMPARE(list->page(0).items[3].kind, ItemKind::Picture);
        QCOMPARE(list->page(1).items[0].kind, ItemKind::Rect);
        QCOMPARE(list->page(1).items[0].width, 700.0f);
    }

    void writesBackTheSameBytes() {
        const std::optional<DisplayList> list = readQrp(smallFile());
        QVERIFY(list);
        QCOMPARE(writeQrp(*list), smallFile());
    }

    void savesAndLoadsFiles() {
        QTemporaryDir dir;
        const std::optional<DisplayList> list = readQrp(smallFile());
        QVERIFY(list);
        const QString path = dir.filePath(u"report.qrp"_s);
        QCOMPARE(saveQrpFile(*list, path), QString());
        QString error;
        const std::optional<DisplayList> loaded = loadQrpFile(path, &error);
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(writeQrp(*loaded), smallFile());
        QVERIFY(!loadQrpFile(dir.filePath(u"missing.qrp"_s), &error));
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
                QVERIFY2(!readQrp(sealed(bytes.left(size) + QByteArray(4, '\0')), &error),
                         qPrintable(QString::number(size)));
                QVERIFY(!error.isEmpty());
            }
        }
    }

    void damagedFilesAreRefused_data() {
        QTest::addColumn<std::function<void(QByteArray&)>>("damage");
        QTest::addColumn<bool>("seal");
        QTest::addColumn<QString>("reason");
        using Damage = std::function<void(QByteArray&)>;
        QTest::newRow("magic") << Damage([](QByteArray& b) { b[0] = 'X'; }) << true << u"KQRP"_s;
        QTest::newRow("version") << Damage([](QByteArray& b) { b[4] = 2; }) << true << u"version 2"_s;
        QTest::newRow("checksum") << Damage([](QByteArray& b) { b[20] = char(b[20] ^ 1); }) << false
                                  << u"checksum"_s;
        QTest::newRow("font count beyond the file")
            << Damage([](QByteArray& b) { putU32(b, 16 + 4 + kTitleLength, 0x10000000); }) << true
            << u"fonts"_s;
        QTest::newRow("text length beyond the file")
            << Damage([](QByteArray& b) { putU32(b, 16, 0x7FFFFFFF); }) << true << u"title"_s;
        QTest::newRow("page width not a number")
            << Damage([](QByteArray& b) { putF32(b, 8, std::numeric_limits<float>::quiet_NaN()); }) << true
            << u"page width"_s;
        QTest::newRow("font size zero")
            << Damage([](QByteArray& b) { putF32(b, kFontCount + 4 + 4 + 5, 0); }) << true << u"font size"_s;
        QTest::newRow("item of unknown kind")
            << Damage([](QByteArray& b) { b[kFirstPageItems + 4] = 9; }) << true << u"unknown kind 9"_s;
        QTest::newRow("text reference beyond the texts")
            << Damage([](QByteArray& b) { putU32(b, kFirstPageItems + 4 + 23, 3); }) << true << u"refers"_s;
        QTest::newRow("font reference beyond the fonts")
            << Damage([](QByteArray& b) { b[kFirstPageItems + 4 + 1] = 2; }) << true << u"refers"_s;
        QTest::newRow("coordinate out of range")
            << Damage([](QByteArray& b) { putF32(b, kFirstPageItems + 4 + 7, 1e9f); }) << true
            << u"position"_s;
        QTest::newRow("bytes after the last page")
            << Damage([](QByteArray& b) { b.insert(b.size() - 4, "junk"); }) << true
            << u"after its last page"_s;
        QTest::newRow("invalid UTF-8 text") << Damage([](QByteArray& b) {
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
        if (seal)
            bytes = sealed(bytes);
        QString error;
        QVERIFY(!readQrp(bytes, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestQrpFormat)
#include "tst_qrpformat.moc"
