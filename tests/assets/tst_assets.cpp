/*
 * Checks the pictures, icons and movies that the catalogue program and the updater carry as
 * resources. Each SVG in the two asset lists is drawn and inspected, pictures drawn ahead are
 * compared with a fresh drawing, and the icon and movie parsers get good bytes as well as bytes
 * damaged in one place. The helpers below read resources and build test bytes; the _data slots
 * turn lists into rows that the slot of the same name fetches. Both initialize calls come first,
 * because tests and row builders alike read resources.
 */
#include "atualiza/assets/updaterassets.h"
#include "kavrin/assets/assets.h"
#include "kavrin/assets/fileformats.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

using namespace kavrin;

namespace {

struct SvgText {
    QString id;
    QString text;
};

// A missing resource and an empty one both give an empty array, so a test that must tell them
// apart checks for existence first.
QByteArray readResource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<SvgText> textsOf(const QByteArray& svg) {
    QList<SvgText> texts;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        // readElementText takes plain characters only. A nested element such as a tspan raises a
        // reader error, which makes atEnd true and ends the loop, so labels have to be flat text.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text")) {
            // The id is fetched before the text is read: readElementText moves the reader on to
            // the end tag, where the attributes are gone.
            const QString id = xml.attributes().value(QLatin1String("id")).toString();
            texts.append({id, xml.readElementText()});
        }
    }
    return texts;
}

// Gives the first title in document order, or an empty string when there is none.
QString titleOf(const QByteArray& svg) {
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("title"))
            return xml.readElementText();
    }
    return {};
}

// As a set, a letter drawn twice counts once and the order in the drawing does not matter.
QSet<QString> lettersOf(const QString& resource) {
    QSet<QString> letters;
    for (const SvgText& text : textsOf(readResource(resource)))
        letters.insert(text.text);
    return letters;
}

// The picture of every asset drawn at its size must show something: not one flat colour.
int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            colours.insert(image.pixel(x, y));
            // Counting stops at 17 colours, since the callers only ask whether there are more than
            // 2. Only every second pixel of every second row is sampled.
            if (colours.size() > 16)
                return int(colours.size());
        }
    }
    return int(colours.size());
}

struct PictureRow {
    QString resource;
    QSize size;
};

// Joins the lists of both programs and keeps the SVG entries only; icons and movies are listed too
// but have their own tests.
QList<PictureRow> allPictures() {
    QList<PictureRow> rows;
    for (const assets::Asset& asset : assets::catalogueAssets()) {
        if (asset.resource.endsWith(QLatin1String(".svg")))
            rows.append({asset.resource, asset.size});
    }
    for (const atualiza::assets::Asset& asset : atualiza::assets::updaterAssets()) {
        if (asset.resource.endsWith(QLatin1String(".svg")))
            rows.append({asset.resource, asset.size});
    }
    return rows;
}

// Writes the low byte first whatever the host's byte order, as the icon and movie formats require:
// 0x0102 becomes 02 01.
QByteArray le16(quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

QByteArray le32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

// A minimal valid movie: 10 x 10 pixel stage, one frame.
QByteArray tinyMovie(quint16 frames = 1, bool withEnd = true) {
    // The byte counts matter to the rows of swfRejects: 6 for the stage, 4 for rate and frame
    // count, 5 for the background tag, 2 for the frame tag and 2 for the end tag, 19 in all.
    QByteArray body;
    // The first five bits hold the field width, 9, so the rectangle takes 5 + 4 * 9 = 41 bits and
    // is padded to six bytes.
    body += QByteArray::fromHex("480190006400"); // RECT of 9-bit fields: 0, 200, 0, 200 twips
    // The frame rate is 8.8 fixed point, so 12 * 256 means 12 frames a second. The frame count is
    // written as given and may disagree with the single frame tag below, which one of the rejected
    // rows uses.
    body += le16(12 * 256) + le16(frames);
    // A tag header keeps the code in the upper ten bits and the length in the lower six: code 9
    // with three bytes of colour.
    body += le16((9 << 6) | 3) + QByteArray::fromHex("ffffff"); // SetBackgroundColor
    body += le16(1 << 6);                                       // ShowFrame
    if (withEnd)
        body += le16(0);
    // The length field counts the whole file including its own eight-byte header: 8 + 19 = 27 with
    // the end tag, 25 without.
    return QByteArray("FWS") + char(6) + le32(quint32(8 + body.size())) + body;
}

} // namespace

// Qt Test calls the private slots in the order declared here and runs a slot once for each row its
// _data partner adds. A test that is defined but not declared as a slot would not be run.
class TestAssets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPictureDrawsAtItsSize_data();
    void everyPictureDrawsAtItsSize();
    void textStaysInsidePicture_data();
    void textStaysInsidePicture();
    void languageNamesInsideHotSpots_data();
    void languageNamesInsideHotSpots();
    void drawingCodes();
    void drawingLetters_data();
    void drawingLetters();
    void listMatchesResources();
    void renderSvgKeepsProportions();
    void prerenderedPicturesMatchTheirSvg();
    void picturePixmapCopiesOrDraws_data();
    void picturePixmapCopiesOrDraws();
    void iconFiles_data();
    void iconFiles();
    void icoRoundTrip();
    void icoRejects_data();
    void icoRejects();
    void movies_data();
    void movies();
    void swfRejects_data();
    void swfRejects();
    void updaterWindowIcon();
    void artworkDocumentedAndLicensed();
};

// Qt Test runs this once before any test and its rows; iconFiles_data and icoRejects_data already
// need the resources.
void TestAssets::initTestCase() {
    assets::initialize();
    atualiza::assets::initialize();
}

void TestAssets::everyPictureDrawsAtItsSize_data() {
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QSize>("size");
    // The path serves as the row name, so a failure names the picture at fault.
    for (const PictureRow& row : allPictures())
        QTest::newRow(qPrintable(row.resource)) << row.resource << row.size;
}

void TestAssets::everyPictureDrawsAtItsSize() {
    QFETCH(QString, resource);
    QFETCH(QSize, size);
    QVERIFY2(QFile::exists(resource), "missing");
    QVERIFY2(!readResource(resource).isEmpty(), "empty");
    QSvgRenderer renderer(resource);
    QVERIFY2(renderer.isValid(), "not a readable SVG");
    // Drawn at the size it is used, the picture fills it: same proportions, within a pixel.
    const QSizeF view = renderer.viewBoxF().size();
    // Guards the two divisions that follow against a zero width or height.
    QVERIFY(!view.isEmpty());
    // The smaller ratio is the largest scale at which the picture still fits both ways. A 200 x
    // 100 view in 100 x 51 scales by 0.5 to 100 x 50, one pixel short, and passes; in 100 x 52 it
    // would fail.
    const double scale = qMin(size.width() / view.width(), size.height() / view.height());
    QVERIFY2(qAbs(view.width() * scale - size.width()) <= 1.0 &&
                 qAbs(view.height() * scale - size.height()) <= 1.0,
             qPrintable(QStringLiteral("view box %1 x %2 does not fit %3 x %4")
                            .arg(view.width())
                            .arg(view.height())
                            .arg(size.width())
                            .arg(size.height())));
    // Each program draws with its own function, so the path prefix decides which one is put to the
    // test.
    const QImage image = resource.startsWith(QLatin1String(":/atualiza/"))
                             ? atualiza::assets::picture(resource, size).toImage()
                             : assets::renderSvg(resource, size);
    QVERIFY2(!image.isNull(), "cannot be drawn");
    QCOMPARE(image.size(), size);
    // A flat fill fails, and so does a drawing that shows just one further colour in the sampled
    // pixels.
    QVERIFY2(distinctColours(image) > 2, "draws as a blank picture");
}

void TestAssets::textStaysInsidePicture_data() {
    QTest::addColumn<QString>("resource");
    for (const PictureRow& row : allPictures())
        QTest::newRow(qPrintable(row.resource)) << row.resource;
}

void TestAssets::textStaysInsidePicture() {
    // Letters and names cut off at the picture's edge are a common fault of hand-placed labels.
    QFETCH(QString, resource);
    QSvgRenderer renderer(resource);
    const QRectF view = renderer.viewBoxF();
    for (const SvgText& text : textsOf(readResource(resource))) {
        // The renderer can look up an element only by its id, so a label without one could not be
        // measured.
        QVERIFY2(!text.id.isEmpty(), qPrintable(QStringLiteral("text '%1' has no id").arg(text.text)));
        // boundsOnElement leaves out the transforms of the parent groups and transformForElement
        // supplies them; together they place the box in view box coordinates.
        const QRectF box = renderer.transformForElement(text.id).mapRect(renderer.boundsOnElement(text.id));
        QVERIFY2(!box.isEmpty(), qPrintable(text.id));
        // Half a unit of slack on each side, in view box units, lets glyph bounds touch the edge.
        QVERIFY2(view.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box),
                 qPrintable(QStringLiteral("'%1' (%2) lies outside the picture").arg(text.text, text.id)));
    }
}

// Each row ties the id of a text element to the name it must show and to its click area in screen
// pixels. Moving a label in the picture or an area on the screen means changing the other as well.
void TestAssets::languageNamesInsideHotSpots_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("hotSpot");
    // The invisible labels of the language screen, top to bottom.
    QTest::newRow("German") << "lang_de" << QStringLiteral("Deutsch") << QRect(624, 224, 57, 17);
    QTest::newRow("English") << "lang_en" << QStringLiteral("English") << QRect(624, 254, 57, 17);
    QTest::newRow("Spanish") << "lang_es" << QStringLiteral("Español") << QRect(624, 283, 72, 17);
    QTest::newRow("Portuguese") << "lang_pt" << QStringLiteral("Português") << QRect(624, 312, 79, 17);
    QTest::newRow("French") << "lang_fr" << QStringLiteral("Français") << QRect(624, 342, 65, 17);
    QTest::newRow("Italian") << "lang_it" << QStringLiteral("Italiano") << QRect(624, 371, 55, 17);
    QTest::newRow("Dutch") << "lang_nl" << QStringLiteral("Nederlands") << QRect(624, 399, 92, 17);
}

void TestAssets::languageNamesInsideHotSpots() {
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QRect, hotSpot);
    const QString resource = assets::kLanguagePicture;
    QSvgRenderer renderer(resource);
    QVERIFY(renderer.isValid());
    QVERIFY2(renderer.elementExists(id), qPrintable(id));
    bool found = false;
    // elementExists would accept any kind of element with this id; the loop insists that it is a
    // text element holding the expected name.
    for (const SvgText& text : textsOf(readResource(resource))) {
        if (text.id == id) {
            QCOMPARE(text.text, name);
            found = true;
        }
    }
    QVERIFY(found);
    // From the picture's own coordinates to the 813 x 461 pixels the screen shows.
    const QRectF view = renderer.viewBoxF();
    // QTransform applies the call made last to a point first, so the view's origin is removed
    // before scaling. With a view starting at x 10 and 1626 wide, x 30 becomes (30 - 10) * 0.5 =
    // 10.
    QTransform toScreen;
    toScreen.scale(813.0 / view.width(), 461.0 / view.height());
    toScreen.translate(-view.x(), -view.y());
    const QRectF box =
        toScreen.mapRect(renderer.transformForElement(id).mapRect(renderer.boundsOnElement(id)));
    // The whole name must lie within the area: for German, between x 624 and 681.
    QVERIFY2(QRectF(hotSpot).contains(box),
             qPrintable(QStringLiteral("%1 at %2,%3 %4 x %5 is not inside its hot spot")
                            .arg(name)
                            .arg(box.x())
                            .arg(box.y())
                            .arg(box.width())
                            .arg(box.height())));
    // A name filling too little of its spot would leave most of the click area blank.
    QVERIFY(box.width() >= hotSpot.width() * 0.6);
}

void TestAssets::drawingCodes() {
    QSet<QByteArray> contents;
    for (int code = 1; code <= assets::kDrawingCount; ++code) {
        const QString name = assets::drawingName(code);
        // The case of the first letter changes after code 18, and resource paths are case
        // sensitive. Numbers are padded to two digits: 5 gives "img05", 19 gives "Img19".
        QCOMPARE(name, (code <= 18 ? QStringLiteral("img%1") : QStringLiteral("Img%1"))
                           .arg(code, 2, 10, QLatin1Char('0')));
        const QString resource = assets::drawingResource(code);
        QCOMPARE(resource, QStringLiteral(":/kavrin/drawings/") + name + QStringLiteral(".svg"));
        const QByteArray bytes = readResource(resource);
        QVERIFY2(!bytes.isEmpty(), qPrintable(resource));
        // Hashing the contents shows up a file copied under a second code: the set would then be
        // one smaller than the number of codes.
        contents.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
    }
    QCOMPARE(contents.size(), assets::kDrawingCount); // 26 different drawings
    // 0 and 27 are the neighbours of the valid range; outside it both functions must return an
    // empty string rather than a path that does not exist.
    for (int code : {-1, 0, 27, 100}) {
        QVERIFY(assets::drawingResource(code).isEmpty());
        QVERIFY(assets::drawingName(code).isEmpty());
    }
}

void TestAssets::drawingLetters_data() {
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("titleStart");
    QTest::addColumn<QStringList>("letters");
    // The four lists are the letter sets of the piece kinds. With a hub, the single C is split
    // into C1 and C2; drums add D and the two diameter labels and have no thickness letters.
    const QStringList disc{QStringLiteral("A"), QStringLiteral("B"),  QStringLiteral("C"),
                           QStringLiteral("E"), QStringLiteral("TH"), QStringLiteral("Min TH")};
    const QStringList discHub{QStringLiteral("A"),     QStringLiteral("B"), QStringLiteral("C1"),
                              QStringLiteral("C2"),    QStringLiteral("E"), QStringLiteral("TH"),
                              QStringLiteral("Min TH")};
    const QStringList drum{QStringLiteral("A"),    QStringLiteral("B"), QStringLiteral("C"),
                           QStringLiteral("D"),    QStringLiteral("E"), QStringLiteral("Ø"),
                           QStringLiteral("Ø Max")};
    const QStringList drumHub{QStringLiteral("A"),  QStringLiteral("B"),    QStringLiteral("C1"),
                              QStringLiteral("C2"), QStringLiteral("D"),    QStringLiteral("E"),
                              QStringLiteral("Ø"),  QStringLiteral("Ø Max")};
    // The scheme of the drawing codes (docs/artwork.md); the first six rows are the codes the report
    // selection chooses by piece type, hub and track.
    struct Code {
        int code;
        const char* title;
        // Refers to one of the lists above without copying it, so those lists must outlive the
        // table.
        const QStringList& letters;
    };
    // Codes 1 to 26 each appear once, though out of order. Nothing here compares the table with
    // kDrawingCount, so a new code needs a row added by hand.
    const QList<Code> codes{
        {1, "ventilated disc without hub", disc},
        {3, "drum with hub", drumHub},
        {4, "solid disc without hub", disc},
        {6, "drum without hub", drum},
        {7, "ventilated disc with hub", discHub},
        {13, "solid disc with hub", discHub},
        {2, "ventilated disc without hub, drilled", disc},
        {5, "solid disc without hub, drilled", disc},
        {8, "ventilated disc with hub, drilled", discHub},
        {9, "drum with hub, bearings", drumHub},
        {10, "ventilated disc without hub, slotted", disc},
        {11, "solid disc without hub, slotted", disc},
        {12, "drum without hub, cooling fins", drum},
        {14, "solid disc with hub, hub painted", discHub},
        {15, "ventilated disc with hub, hub painted", discHub},
        {16, "ventilated disc without hub, hat painted", disc},
        {17, "solid disc without hub, deep hat", disc},
        {18, "ventilated disc without hub, deep hat", disc},
        {19, "solid disc with hub, bearings", discHub},
        {20, "ventilated disc with hub, bearings", discHub},
        {21, "drum with hub, ABS", drumHub},
        {22, "drum with hub, painted", drumHub},
        {23, "solid disc without hub, low", disc},
        {24, "ventilated disc without hub, drilled and slotted", disc},
        {25, "solid disc with hub, ABS", discHub},
        {26, "ventilated disc with hub, ABS", discHub},
    };
    for (const Code& code : codes) {
        // The expected title includes the number, as in "Drawing 7: ventilated disc with hub", so
        // two drawings swapped between codes are noticed even when they share their letters.
        QTest::addRow("code %d", code.code)
            << assets::drawingResource(code.code)
            << QStringLiteral("Drawing %1: %2").arg(code.code).arg(QLatin1String(code.title)) << code.letters;
    }
    QTest::newRow("sheet default") << QString(assets::kSheetDefaultDrawing)
                                   << QStringLiteral("Technical sheet default drawing: ventilated disc")
                                   << disc;
    using RD = assets::ReportDrawing;
    // This drawing has a letter set of its own: unlike discHub it carries D and has no B.
    QTest::newRow("report disc with hub")
        << assets::reportDrawingResource(RD::DiscHub) << QStringLiteral("Report drawing: disc with hub")
        << QStringList{QStringLiteral("A"),     QStringLiteral("C1"), QStringLiteral("C2"),
                       QStringLiteral("D"),     QStringLiteral("E"),  QStringLiteral("TH"),
                       QStringLiteral("Min TH")};
    QTest::newRow("report disc without hub") << assets::reportDrawingResource(RD::DiscNoHub)
                                             << QStringLiteral("Report drawing: disc without hub") << disc;
    QTest::newRow("report drum with hub") << assets::reportDrawingResource(RD::DrumHub)
                                          << QStringLiteral("Report drawing: drum with hub") << drumHub;
    QTest::newRow("report drum without hub") << assets::reportDrawingResource(RD::DrumNoHub)
                                             << QStringLiteral("Report drawing: drum without hub") << drum;
}

void TestAssets::drawingLetters() {
    // A drawing must carry exactly the measure letters of its kind, so the sheet's letters find theirs.
    QFETCH(QString, resource);
    QFETCH(QString, titleStart);
    QFETCH(QStringList, letters);
    const QByteArray svg = readResource(resource);
    // Only the start is compared, so a title may go on with further detail.
    QVERIFY2(titleOf(svg).startsWith(titleStart), qPrintable(titleOf(svg)));
    // Compared as sets, a missing letter and a surplus one both fail.
    const QSet<QString> expected(letters.cbegin(), letters.cend());
    QCOMPARE(lettersOf(resource), expected);
}

void TestAssets::listMatchesResources() {
    // Every compiled-in picture is in the asset list (so the gallery and the tests see it), and back.
    QSet<QString> listed;
    for (const assets::Asset& asset : assets::catalogueAssets())
        listed.insert(asset.resource);
    for (const atualiza::assets::Asset& asset : atualiza::assets::updaterAssets())
        listed.insert(asset.resource);
    QSet<QString> compiled;
    // These are the resource roots searched; a picture compiled in under another root would not be
    // noticed as unlisted.
    for (const QString& root :
         {QStringLiteral(":/kavrin"), QStringLiteral(":/exefile"), QStringLiteral(":/atualiza")}) {
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Pictures drawn ahead of time are copies of listed ones (checked below).
            if (!path.startsWith(QLatin1String(":/kavrin/prerendered/")))
                compiled.insert(path);
        }
    }
    // The first difference finds files compiled in but not listed, the second finds entries listed
    // without a file. subtract changes the set it is called on, hence the copies.
    QCOMPARE(QSet<QString>(compiled).subtract(listed), QSet<QString>());
    QCOMPARE(QSet<QString>(listed).subtract(compiled), QSet<QString>());
}

namespace {

// Everything here is derived from the file name, because the file itself holds bare pixels without
// a header.
struct Prerendered {
    QString resource;    // ":/kavrin/prerendered/..."
    QString relativeSvg; // below ":/kavrin/"
    QSize size;
    assets::PictureFit fit;
};

QList<Prerendered> prerenderedPictures() {
    // A name such as "splash/splash@640x500-white.argb32" below the folder yields
    // "splash/splash.svg", 640 x 500 and StretchOnWhite.
    static const QRegularExpression name(
        QStringLiteral("^:/kavrin/prerendered/(.+)@(\\d+)x(\\d+)-(white|clear)\\.argb32$"));
    QList<Prerendered> pictures;
    QDirIterator it(QStringLiteral(":/kavrin/prerendered"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QRegularExpressionMatch match = name.match(path);
        // A file whose name does not match is kept with an empty relativeSvg instead of being
        // skipped, so that the test fails on it.
        pictures.append({path, match.hasMatch() ? match.captured(1) + QStringLiteral(".svg") : QString(),
                         QSize(match.captured(2).toInt(), match.captured(3).toInt()),
                         match.captured(4) == QLatin1String("white")
                             ? assets::PictureFit::StretchOnWhite
                             : assets::PictureFit::CentreTransparent});
    }
    return pictures;
}

} // namespace

void TestAssets::prerenderedPicturesMatchTheirSvg() {
    // A picture drawn ahead of time must be what the program would draw from its SVG now: a
    // changed picture, font or drawing code that the build did not follow would show stale pixels.
    const QList<Prerendered> pictures = prerenderedPictures();
    // Without a lower bound, an empty folder would let the loop below pass without checking
    // anything.
    QVERIFY(pictures.size() >= 11);
    QSet<QString> listed;
    for (const assets::Asset& asset : assets::catalogueAssets())
        listed.insert(asset.resource);
    for (const Prerendered& picture : pictures) {
        QVERIFY2(!picture.relativeSvg.isEmpty(), qPrintable(picture.resource));
        const QString svg = QStringLiteral(":/kavrin/") + picture.relativeSvg;
        QVERIFY2(listed.contains(svg), qPrintable(svg));
        QFile file(picture.resource);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Four bytes a pixel and no padding: 640 x 500 needs 1280000 bytes. The check comes before
        // the image below is laid over the bytes, which would otherwise be read past their end.
        QCOMPARE(bytes.size(), qsizetype(picture.size.width()) * picture.size.height() * 4);
        // The image uses the bytes in place, so `bytes` has to live as long as `stored`. The pixel
        // format comes from the fit, as the file does not record it.
        const QImage stored(reinterpret_cast<const uchar*>(bytes.constData()), picture.size.width(),
                            picture.size.height(), assets::prerenderedFormat(picture.fit));
        const QImage drawn = assets::drawSvg(svg, picture.size, picture.fit);
        // Equal sizes keep the coordinates of the loop inside both images.
        QCOMPARE(drawn.size(), picture.size);
        // Antialiased edges may round apart by a step; the picture itself must be the same.
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = stored.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                    std::abs(qBlue(a) - qBlue(b)) > 2 || std::abs(qAlpha(a) - qAlpha(b)) > 2)
                    ++differing;
            }
        }
        // At most one pixel in 200 may differ: 11 of the 2250 in a 90 x 25 button, 1600 of the
        // 320000 in a 640 x 500 picture.
        QVERIFY2(differing <= drawn.width() * drawn.height() / 200,
                 qPrintable(picture.resource + QStringLiteral(": %1 pixels differ").arg(differing)));
    }
}

void TestAssets::picturePixmapCopiesOrDraws_data() {
    QTest::addColumn<QString>("relativeSvg");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("prerendered"); // drawn ahead at that size (used only at ratio 1)
    QTest::newRow("splash as the start shows it") << "splash/splash.svg" << QSize(640, 500) << 1.0 << true;
    QTest::newRow("button face") << "search/button.svg" << QSize(90, 25) << 1.0 << true;
    // The 90 x 25 file exists, but ratio 2 asks for 180 x 50 pixels, so the picture has to be
    // drawn.
    QTest::newRow("button face on a sharper screen") << "search/button.svg" << QSize(90, 25) << 2.0 << true;
    // A single pixel of extra width is enough to have no file drawn ahead.
    QTest::newRow("button face at another size") << "search/button.svg" << QSize(91, 25) << 1.0 << false;
    QTest::newRow("a picture never drawn ahead") << "report/col_car.svg" << QSize(100, 58) << 1.0 << false;
}

void TestAssets::picturePixmapCopiesOrDraws() {
    QFETCH(QString, relativeSvg);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(bool, prerendered);
    // The fit is part of the stored file's name, so a wrong choice here would look for a file that
    // does not exist.
    const assets::PictureFit fit = relativeSvg.startsWith(QLatin1String("splash/"))
                                       ? assets::PictureFit::StretchOnWhite
                                       : assets::PictureFit::CentreTransparent;
    // Confirms the row's own claim first; otherwise a file that went missing would quietly turn a
    // copying row into a drawing one.
    QCOMPARE(QFile::exists(QStringLiteral(":/kavrin/") + assets::prerenderedName(relativeSvg, size, fit)),
             prerendered);
    const QPixmap pixmap = assets::picturePixmap(relativeSvg, size, ratio, fit);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    // The pixmap is measured in device pixels: 90 x 25 at ratio 2 gives 180 x 50. The expected
    // picture is drawn at that size too.
    QCOMPARE(pixmap.size(), (QSizeF(size) * ratio).toSize());
    const QImage expected = assets::drawSvg(QStringLiteral(":/kavrin/") + relativeSvg, pixmap.size(), fit);
    // The same picture either way: compare a coarse grid of pixels.
    const QImage shown = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differing = 0;
    for (int y = 0; y < shown.height(); y += 3) {
        for (int x = 0; x < shown.width(); x += 3) {
            // Brightness and alpha are compared, each with a tolerance of 2, not the separate
            // colour channels.
            if (std::abs(qGray(shown.pixel(x, y)) - qGray(expected.pixel(x, y))) > 2 ||
                std::abs(qAlpha(shown.pixel(x, y)) - qAlpha(expected.pixel(x, y))) > 2)
                ++differing;
        }
    }
    // The bracketed product is the number of grid points, or slightly more, and one in a hundred
    // may differ: 214 * 167 = 35738 points for 640 x 500 allow 357, while 31 * 9 = 279 points for
    // 90 x 25 allow 2.
    QVERIFY2(differing <= (shown.width() / 3 + 1) * (shown.height() / 3 + 1) / 100,
             qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    // A picture drawn ahead is shown where the program carries it, not copied (an opaque one with
    // alpha would be copied to drop it).
    if (prerendered && ratio == 1.0) {
        QFile resource(QStringLiteral(":/kavrin/") + assets::prerenderedName(relativeSvg, size, fit));
        QVERIFY(resource.open(QIODevice::ReadOnly));
        // Equal addresses prove that the pixmap uses the program's own data. constBits is needed
        // because bits() would detach the image and so change the address.
        QCOMPARE(pixmap.toImage().constBits(), resource.map(0, resource.size()));
    }
    // Released pages come back from the program file: the picture is still whole afterwards.
    if (prerendered && ratio == 1.0) {
        // The earlier pixmap is still held, so the comparison also reads through it after the
        // release.
        assets::releasePicture(relativeSvg, size, fit);
        QCOMPARE(assets::picturePixmap(relativeSvg, size, ratio, fit).toImage(), pixmap.toImage());
    }
}

void TestAssets::renderSvgKeepsProportions() {
    // The logo is 146 x 62; drawn into a wider box it stays undistorted, centred, with clear sides.
    const QImage wide = assets::renderSvg(assets::kLogo, QSize(300, 62));
    QCOMPARE(wide.size(), QSize(300, 62));
    // A column counts as empty only when each of its pixels is fully transparent.
    auto columnEmpty = [&wide](int x) {
        for (int y = 0; y < wide.height(); ++y) {
            if (qAlpha(wide.pixel(x, y)) != 0)
                return false;
        }
        return true;
    };
    // At full height the logo is 146 wide, which leaves (300 - 146) / 2 = 77 clear columns on each
    // side. Columns 10 and 289 mirror each other, so an off-centre or stretched logo is likely to
    // touch one; 150 lies in the middle.
    QVERIFY(columnEmpty(10));
    QVERIFY(columnEmpty(289));
    QVERIFY(!columnEmpty(150));
    // Must stand before the call that causes the warning, and the test fails if the warning does
    // not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot open file")));
    QVERIFY(assets::renderSvg(QStringLiteral(":/kavrin/none.svg"), QSize(10, 10)).isNull());
    // A default QSize is invalid, with both sides -1, and must give a null image.
    QVERIFY(assets::renderSvg(assets::kLogo, QSize()).isNull());
    QVERIFY(assets::exeFileResource(QStringLiteral("NO_SUCH")).isEmpty());
}

void TestAssets::iconFiles_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("kavrin.ico") << assets::exeFileResource(assets::kProgramIcon);
    QTest::newRow("atualiza.ico") << readResource(atualiza::assets::kIconFile);
}

void TestAssets::iconFiles() {
    QFETCH(QByteArray, data);
    QString error;
    const auto images = assets::parseIco(data, &error);
    QVERIFY2(images, qPrintable(error));
    // A mismatch leaves the test here, before the loop reads three entries.
    QCOMPARE(images->size(), 3);
    const QList<int> sizes{16, 32, 48};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(images->at(i).width, sizes.at(i));
        QCOMPARE(images->at(i).height, sizes.at(i));
        QCOMPARE(images->at(i).bitCount, 32);
    }
    // The program's own parser has been checked by now; only the cross-check by Qt's reader
    // depends on the plugin.
    if (!QImageReader::supportedImageFormats().contains("ico"))
        QSKIP("Qt's icon reader is not installed");
    // The buffer works on `data` itself, not on a copy, so it must stay in place while the reader
    // is used.
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "ico");
    QCOMPARE(reader.imageCount(), 3);
    // Index 2 is the third image, the 48 x 48 one in the order checked above.
    const QImage large = [&reader] {
        reader.jumpToImage(2);
        return reader.read();
    }();
    QCOMPARE(large.size(), QSize(48, 48));
    QVERIFY(distinctColours(large) > 2);
}

void TestAssets::icoRoundTrip() {
    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(Qt::transparent);
    // One opaque pixel off the centre and off the diagonal reveals flipped rows or swapped axes:
    // turned upside down, it would land in row 11 instead of 4.
    small.setPixel(3, 4, qRgba(200, 10, 20, 255));
    // 256 is the largest side the format can express, and its size byte has a special value.
    QImage big(256, 256, QImage::Format_ARGB32);
    big.fill(qRgba(0, 0, 255, 128));
    const QByteArray ico = assets::writeIco({small, big});
    const auto images = assets::parseIco(ico);
    QVERIFY(images);
    QCOMPARE(images->size(), 2);
    QCOMPARE(images->at(1).width, 256); // stored as 0 in the directory
    if (!QImageReader::supportedImageFormats().contains("ico"))
        QSKIP("Qt's icon reader is not installed");
    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ico");
    // Without a jump the reader gives the first image, the small one.
    const QImage back = reader.read().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(back.pixel(3, 4), qRgba(200, 10, 20, 255));
    QCOMPARE(qAlpha(back.pixel(0, 0)), 0);
}

// Most rows take the valid program icon and damage one spot, so that each reaches a different
// check of the parser.
void TestAssets::icoRejects_data() {
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = assets::exeFileResource(assets::kProgramIcon);
    QTest::newRow("empty") << QByteArray();
    // The header is three 16-bit numbers: reserved, type and image count. Type 1 is an icon and
    // type 2 a cursor.
    QTest::newRow("cursor type") << QByteArray(le16(0) + le16(2) + le16(1));
    QTest::newRow("no image") << QByteArray(le16(0) + le16(1) + le16(0));
    // The header takes 6 bytes and each entry 16, so 20 bytes end inside the first entry, which
    // would need 22.
    QTest::newRow("directory cut off") << good.left(20);
    QTest::newRow("image data cut off") << good.left(good.size() - 10);
    QByteArray badOffset = good;
    // The last four bytes of a 16-byte entry hold the offset of its image. The file's own size is
    // the first offset that lies outside it.
    badOffset.replace(6 + 12, 4, le32(quint32(good.size())));
    QTest::newRow("offset past the end") << badOffset;
    QByteArray badHeader = good;
    // Follows the first entry to its image, whose first four bytes give the size of the bitmap
    // header. 12 is the size of the older core header, where 40 is usual.
    const quint32 first = qFromLittleEndian<quint32>(good.constData() + 6 + 12);
    badHeader.replace(first, 4, le32(12));
    QTest::newRow("bitmap header") << badHeader;
    QByteArray badSize = good;
    badSize[6] = char(20); // the directory says 20 pixels, the bitmap 16
    QTest::newRow("size mismatch") << badSize;
}

void TestAssets::icoRejects() {
    QFETCH(QByteArray, data);
    QString error;
    QVERIFY(!assets::parseIco(data, &error));
    // A refusal must also say why: an empty message counts as a failure.
    QVERIFY(!error.isEmpty());
}

void TestAssets::movies_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("stage");
    QTest::newRow("start.swf") << QString(assets::kStartMovie) << QSize(640, 500);
    QTest::newRow("menu_idioma.swf") << QString(assets::kLanguageMovie) << QSize(813, 461);
    QTest::newRow("logo.swf") << QString(assets::kLogoMovie) << QSize(146, 62);
}

void TestAssets::movies() {
    QFETCH(QString, name);
    QFETCH(QSize, stage);
    QString error;
    const auto info = assets::parseSwf(assets::exeFileResource(name), &error);
    QVERIFY2(info, qPrintable(error));
    QCOMPARE(info->version, 6);
    // The stage is measured in twips, 20 to a pixel: 640 x 500 becomes 12800 x 10000.
    QCOMPARE(info->frame, QRect(0, 0, stage.width() * 20, stage.height() * 20));
    QVERIFY(info->frameRate > 0);
    QVERIFY(info->frameCount >= 1);
    for (int code : {9, 2, 26, 1}) // background, shape, placement, frame
        QVERIFY2(info->tagCodes.contains(code), qPrintable(QString::number(code)));
    // The background colour has to come before anything is drawn, and the End tag, code 0, closes
    // the list.
    QCOMPARE(info->tagCodes.first(), 9);
    QCOMPARE(info->tagCodes.last(), 0);
}

void TestAssets::swfRejects_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    // Proves the unaltered movie valid, so that the rows below are refused for the damage done to
    // them and not for a fault in the builder.
    QVERIFY(assets::parseSwf(tinyMovie()));
    QTest::newRow("short") << QByteArray("FWS") << "shorter";
    QByteArray png("\x89PNG\r\n\x1a\n....");
    QTest::newRow("not a movie") << png << "signature";
    QByteArray compressed = tinyMovie();
    // "CWS" marks a movie whose body is zlib-compressed.
    compressed[0] = 'C';
    QTest::newRow("compressed") << compressed << "compressed";
    QByteArray longer = tinyMovie();
    // The file now has 28 bytes while its length field still says 27.
    longer.append('\0');
    QTest::newRow("length differs") << longer << "differs";
    // The length field is computed from the shorter body, so the missing End tag is the only
    // fault.
    const QByteArray noEnd = tinyMovie(1, false);
    QTest::newRow("no End tag") << noEnd << "End";
    QByteArray cut = tinyMovie();
    // Of 27 bytes 22 remain: 18 up to the first tag, 2 of its header and only 2 of the 3 colour
    // bytes.
    cut.chop(5); // into the background colour
    // The length field is corrected to the new size; otherwise the length check could refuse the
    // file before its tags are looked at.
    cut.replace(4, 4, le32(quint32(cut.size())));
    QTest::newRow("tag cut off") << cut << "past the end";
    QTest::newRow("frame count") << tinyMovie(2) << "frames";
}

void TestAssets::swfRejects() {
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!assets::parseSwf(data, &error));
    // Matching part of the message shows that the intended check refused the file and not some
    // other one.
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestAssets::updaterWindowIcon() {
    const QIcon icon = atualiza::assets::windowIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    // 24 is required as well, although atualiza.ico holds only 16, 32 and 48.
    for (int size : {16, 24, 32, 48})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    // A fully transparent pixel reads as 0, so the glyph must cover the centre of its box.
    QVERIFY(atualiza::assets::picture(atualiza::assets::kCancelGlyph, QSize(16, 16)).toImage().pixel(8, 8) !=
            0);
}

void TestAssets::artworkDocumentedAndLicensed() {
    // KAVRIN_SOURCE_DIR must be a string literal, as it is joined to the next one at compile time.
    // The test reads the source tree, which therefore has to be there when it runs.
    QFile doc(QStringLiteral(KAVRIN_SOURCE_DIR "/docs/artwork.md"));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    QStringList files;
    // Drops the first two parts of the path: ":/kavrin/drawings/img01.svg" becomes
    // "drawings/img01.svg", the form the document must contain.
    for (const assets::Asset& asset : assets::catalogueAssets())
        files.append(asset.resource.section(QLatin1Char('/'), 2));
    for (const atualiza::assets::Asset& asset : atualiza::assets::updaterAssets())
        files.append(asset.resource.section(QLatin1Char('/'), 2));
    for (const QString& file : files)
        QVERIFY2(text.contains(file),
                 qPrintable(file + QStringLiteral(" is not described in docs/artwork.md")));
    for (const char* licence : {"/kavrin/assets/README.md", "/kavrin/assets/fonts/LICENSE-Apache-2.0.txt",
                                "/atualiza/assets/README.md"})
        QVERIFY2(QFile::exists(QStringLiteral(KAVRIN_SOURCE_DIR) + QLatin1String(licence)), licence);
}

// Supplies main and the application object, which has to exist before any QPixmap is made. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
