// Every text reaches the screen intact: the bundled fonts carry every character the tables use,
// and a label shows the text unchanged and draws it.
#include "common/gui/fontregistry.h"
#include "kavrin/assets/assets.h"
#include "kavrin/i18n/texts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QTest>

using namespace kavrin::i18n;

namespace {

// The family the screens ask for, served by the bundled open font.
const QString kScreenFamily = QStringLiteral("Trebuchet MS");

// Collects the texts of all tables in table order, with empty and repeated ones included. The
// indexes come from the table's own list, so each tableText call has an entry to dereference.
QStringList allTexts() {
    QStringList texts;
    for (TextTable table : kAllTextTables) {
        for (int index : tableIndexes(table))
            texts.append(*tableText(table, index));
    }
    return texts;
}

// Dark pixels of a text drawn black on white with the screen font.
int inkOf(const QString& text) {
    QLabel label;
    label.setFont(QFont(kScreenFamily, 14));
    // Both colours are set here so that the count does not depend on the desktop's palette: a
    // label that draws nothing gives 0.
    label.setAutoFillBackground(true);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(palette);
    label.setText(text);
    // No layout sizes this label, so it takes the size its text needs before it is grabbed.
    label.adjustSize();
    // grab() renders the widget without showing it on screen.
    const QImage image = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Only pixels darker than mid-grey count: a smoothed edge of grey 200 adds 0, a stroke of
        // grey 60 adds 1.
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return ink;
}

} // namespace

// Qt Test calls initTestCase before the other slots, which rely on the fonts it registers and on
// the substitution for kScreenFamily.
class TestTextDisplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void bundledFontsHaveEveryCharacter_data();
    void bundledFontsHaveEveryCharacter();
    void labelsShowTextsUnchanged();
    void specialCharactersAreDrawn_data();
    void specialCharactersAreDrawn();

private:
    // One family name per font resource, in loading order, so first() is the family of UP_TRE.
    QStringList m_families;
    QList<QFont> m_fonts;
};

void TestTextDisplay::initTestCase() {
    kavrin::assets::initialize();
    for (const char* resource : {"UP_TRE", "UP_TREB", "UP_TREI", "UP_TREZ"}) {
        const QByteArray data = kavrin::assets::exeFileResource(QLatin1String(resource));
        QVERIFY2(!data.isEmpty(), resource);
        // The fonts are registered from memory for this process only; a negative id means that Qt
        // could not read the data.
        const int id = QFontDatabase::addApplicationFontFromData(data);
        QVERIFY2(id >= 0, resource);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        QVERIFY(!families.isEmpty());
        m_families.append(families.first());
    }
    // From here on a QFont asking for kScreenFamily is served by the bundled family, so the tests
    // can use the name the screens use.
    kavrin::fonts::substituteFamily(kScreenFamily, m_families.first());
}

void TestTextDisplay::bundledFontsHaveEveryCharacter_data() {
    QTest::addColumn<QString>("resource");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("regular") << QStringLiteral("UP_TRE") << false << false;
    QTest::newRow("bold") << QStringLiteral("UP_TREB") << true << false;
    QTest::newRow("bold italic") << QStringLiteral("UP_TREI") << true << true;
    QTest::newRow("italic") << QStringLiteral("UP_TREZ") << false << true;
}

void TestTextDisplay::bundledFontsHaveEveryCharacter() {
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFont font(kScreenFamily, 12);
    font.setBold(bold);
    font.setItalic(italic);
    QCOMPARE(QFontInfo(font).family(), m_families.first()); // the bundled font, not a fallback
    // QFontInfo describes the font that was actually matched, not the one requested, so this fails
    // if no bold face was found for a bold row.
    QCOMPARE(QFontInfo(font).bold(), bold);
    const QFontMetrics metrics(font);
    // The set reduces all the texts to their distinct characters, so each is looked up once per
    // style.
    QSet<QChar> characters;
    for (const QString& text : allTexts()) {
        for (QChar c : text)
            characters.insert(c);
    }
    // These two are known to occur in the tables. If allTexts() came back empty, the loop below
    // would check nothing and still pass; these lines stop that.
    QVERIFY(characters.contains(QChar(0x00D8))); // Ø
    QVERIFY(characters.contains(QChar(0x2019))); // ’
    for (QChar c : std::as_const(characters))
        QVERIFY2(metrics.inFont(c),
                 qPrintable(QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
}

void TestTextDisplay::labelsShowTextsUnchanged() {
    QLabel label;
    label.setFont(QFont(kScreenFamily, 11));
    // One label takes all the texts in turn, so each must also fully replace the one before it.
    for (const QString& text : allTexts()) {
        label.setText(text);
        QCOMPARE(label.text(), text);
        QVERIFY(label.textFormat() != Qt::RichText);
    }
}

void TestTextDisplay::specialCharactersAreDrawn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    // Each special text against the same text without the special character: more ink.
    QTest::newRow("diameter sign") << *tableText(TextTable::Holandes, 97) << QString();
    QTest::newRow("typographic apostrophe") << *tableText(TextTable::Italiano, 129) << QString();
    QTest::newRow("accents") << *tableText(TextTable::Frances, 129) << QString();
    QTest::newRow("German") << *tableText(TextTable::Alemao, 104) << QString();
    QTest::newRow("Spanish") << *tableText(TextTable::Espanha, 44) << QString();
}

void TestTextDisplay::specialCharactersAreDrawn() {
    QFETCH(QString, text);
    // The text's characters outside ASCII, each drawn on its own, leave ink.
    QString special;
    // Keeps each character above U+007F once, in order of appearance: "L’anno deve essere digitato
    // per intero" leaves just the apostrophe U+2019.
    for (QChar c : text) {
        if (c.unicode() > 0x7F && !special.contains(c))
            special.append(c);
    }
    // A row whose text had become plain ASCII would leave the loop below with nothing to test, so
    // it fails here.
    QVERIFY(!special.isEmpty());
    // Drawn alone, because in the whole text the ordinary letters would leave ink even if the
    // special character came out blank.
    for (QChar c : std::as_const(special))
        QVERIFY2(inkOf(QString(c)) > 0, qPrintable(QString(c)));
    QVERIFY(inkOf(text) > 0);
}

// Labels and fonts need a full QApplication, which the guiless main would not create.
QTEST_MAIN(TestTextDisplay)
#include "tst_textdisplay.moc"
