// The technical sheet's content without widgets: the lines and measure rows of both layouts for
// every piece type, hub and track, empty and zero measures, the drawing codes and the texts in
// several languages; the product code check; the table loaded afresh for each opening; and the
// outcomes and messages when no sheet can be shown.
#include "kavrin/data/numberformat.h"
#include "kavrin/data/table.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/search/productsheet.h"
#include "sheetfixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin::search;
using namespace sheetfixtures;

namespace {

// The language number of the English texts, which the lookups here pass on. Other rows write their
// numbers directly, such as 2 for Portuguese and 4 for German.
constexpr int kEnglish = 3;

// Lines written with "|" between the cells, for readable tables.
QStringList lines(std::initializer_list<const char*> texts) {
    // Every "|" becomes a tab, the separator describe() puts between cells, so no expected cell
    // may contain a "|" itself. A trailing one matters: "row|E|Lochzahl|" stands for a row whose
    // value cell is empty.
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text).replace(QLatin1Char('|'), QLatin1Char('\t'));
    return out;
}

} // namespace

// Qt Test runs initTestCase first, then the other private slots in the order declared, calling
// each test once per row of its _data partner. Most tests write a small technical table into a
// folder of their own, look a code up there and compare the result. They share the decimal
// separator, which applies to the whole process: initTestCase sets a comma, and sheetLines changes
// it for its rows, so a new test that expects formatted numbers depends on it.
class TestProductSheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sheetLines_data();
    void sheetLines();
    void descriptionTags_data();
    void descriptionTags();
    void drawingCodes_data();
    void drawingCodes();
    void productCodeText_data();
    void productCodeText();
    void lookUpOutcomes_data();
    void lookUpOutcomes();
    void tableIsLoadedAfreshWithOrWithoutDataTag();
    void firstRowOfADoubleCode();
    void messages_data();
    void messages();

private:
    // Writes the parts as a technical table into a new folder and returns that folder's path.
    // Tests that need a broken or changed file alter it there afterwards.
    QString writeFolder(const QList<Part>& parts, bool withTag = true);
    // Parent of all table folders. QTemporaryDir removes the directory and its content when the
    // test object is destroyed.
    QTemporaryDir m_root;
    // Number of the folder last handed out. It is raised before use, so the first folder is "1"
    // and no table of an earlier row is left where a later one is written.
    int m_folders = 0;
};

// When a check fails here, Qt Test skips the test functions, so none of them runs without a folder
// to write to.
void TestProductSheet::initTestCase() {
    QVERIFY(m_root.isValid());
    // Needed by the tests that do not set a separator themselves, such as the one expecting "8,0"
    // for a drum's hole count.
    kavrin::data::setDecimalSeparator(',');
}

QString TestProductSheet::writeFolder(const QList<Part>& parts, bool withTag) {
    const QString folder = m_root.filePath(QString::number(++m_folders));
    // QVERIFY leaves the function by a plain return, which does not fit a function that returns a
    // QString, so a failure here ends the program instead.
    if (!QDir().mkpath(folder))
        qFatal("cannot create %s", qPrintable(folder));
    writeTechnicalTable(folder, parts, withTag);
    return folder;
}

// The values 999 mark fields the layout must not show: a disc has no row for Diam or LargD, so a
// 999 in the output would mean a wrong field was read. The display code is made of letters and the
// last four digits: 900123 gives BD0123 and 950007 gives HP0007.
void TestProductSheet::sheetLines_data() {
    // The columns must be declared before the first row, and each row must stream its values in
    // this order and with exactly these types, or Qt Test stops the run.
    QTest::addColumn<Part>("part");
    QTest::addColumn<int>("language");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QStringList>("expected");

    // Rounding on the decimal digits: 18.25 gives 18.3, 16.349 is cut to 16.34 first, 9.96 gives 10.0.
    QTest::newRow("solid disc with hub, Portuguese")
        << part({{"CodKavrin", "900123"},
                 {"TipoPeca", "1"},
                 {"Cubo", "1"},
                 {"TipoPista", "1"},
                 {"DiamA", "240"},
                 {"TH", "18.25"},
                 {"thMin", "16.349"},
                 {"AltB", "40"},
                 {"DiamC1", "60.05"},
                 {"DiamC2", "55"},
                 {"QtdeE", "5"},
                 {"CodDesenho", "13"},
                 {"Diam", "999"},
                 {"LargD", "999"}})
        << 2 << QChar(u',')
        << lines({"code|BD0123", "type|Tipo: Disco de Freio", "track|Tipo Pista: Sólido",
                  "hub|Cubo: Com Cubo", "row|A|Diâmetro Externo|240,0 mm",
                  "row|TH|Espessura da Pista|18,3 mm", "row|Min TH|Espessura Mínima|16,3 mm",
                  "row|B|Altura Total|40,0 mm", "row|C|Diâmetro Furo Central|60,1 - 55,0 mm",
                  "row|E|Quantidade de Furos|5", "drawing|13"});
    // With Cubo 2 only the first centre hole is printed, so the 99 in DiamC2 must not appear. A
    // stored zero and a blank differ: TH 0 gives "0.0 mm", while the unnamed thMin gives "- mm".
    // On rounding, 12.345 is cut to 12.34 and gives 12.3, but 12.35 gives 12.4.
    QTest::newRow("ventilated disc without hub, English, zero and empty measures")
        << part({{"CodKavrin", "950007"},
                 {"TipoPeca", "1"},
                 {"Cubo", "2"},
                 {"TipoPista", "2"},
                 {"DiamA", "9.96"},
                 {"TH", "0"},
                 {"AltB", "12.345"},
                 {"DiamC1", "12.35"},
                 {"DiamC2", "99"},
                 {"QtdeE", "10"},
                 {"CodDesenho", "1"}})
        << kEnglish << QChar(u'.')
        << lines({"code|HP0007", "type|Type: Brake Disc", "track|Braking Surface: Vented",
                  "hub|Hub: Without Hub", "row|A|External Diameter|10.0 mm",
                  "row|TH|Braking Thickness|0.0 mm", "row|Min TH|Minimun Thickness|- mm",
                  "row|B|Height|12.3 mm", "row|C|Central Hole Diameter|12.4 mm",
                  "row|E|Qty of Fitment Holes|10", "drawing|1"});
    // With a hub both centre holes are printed around " - ", and each blank one becomes a dash,
    // hence "- - - mm". In the disc rows a blank hole count stays an empty cell rather than a
    // dash. Piece type 3 takes the same rows as type 1.
    QTest::newRow("tuning disc, German, no hole count, both centre holes empty")
        << part({{"CodKavrin", "950100"},
                 {"TipoPeca", "3"},
                 {"Cubo", "1"},
                 {"TipoPista", "1"},
                 {"DiamA", "330"},
                 {"TH", "32"},
                 {"thMin", "30"},
                 {"AltB", "51.5"},
                 {"CodDesenho", "26"}})
        << 4 << QChar(u',')
        << lines({"code|HP0100", "type|Typ: Tuning", "track|Bauart: Massiv", "hub|Nabe: Mit Nabe",
                  "row|A|Außendurchmesser|330,0 mm", "row|TH|Scheibendicke|32,0 mm",
                  "row|Min TH|Mindestdicke|30,0 mm", "row|B|Gesamthöhe|51,5 mm",
                  "row|C|Zentrierdurchmesser|- - - mm", "row|E|Lochzahl|", "drawing|26"});
    // Zeros in Cubo and TipoPista give the texts for no hub and a ventilated track. The zero hole
    // count is printed as "0", without decimals, whereas the zero in DiamC1 is formatted as a
    // measure, "0,0 mm".
    QTest::newRow("tuning disc, Portuguese, zero hole count as stored")
        << part({{"CodKavrin", "900101"},
                 {"TipoPeca", "3"},
                 {"Cubo", "0"},
                 {"TipoPista", "0"},
                 {"QtdeE", "0"},
                 {"DiamC1", "0"}})
        << 2 << QChar(u',')
        << lines({"code|BD0101", "type|Tipo: Tuning", "track|Tipo Pista: Ventilado", "hub|Cubo: Sem Cubo",
                  "row|A|Diâmetro Externo|- mm", "row|TH|Espessura da Pista|- mm",
                  "row|Min TH|Espessura Mínima|- mm", "row|B|Altura Total|- mm",
                  "row|C|Diâmetro Furo Central|0,0 mm", "row|E|Quantidade de Furos|0", "drawing|0"});
    // A drum has no track line and no thickness rows, so TipoPista and the two 999 values must
    // leave no trace. Its hole count goes through the measure format without the unit: 5 gives
    // "5,0", where a disc prints "5".
    QTest::newRow("drum with hub, Latin-American Spanish")
        << part({{"CodKavrin", "900004"},
                 {"TipoPeca", "2"},
                 {"Cubo", "1"},
                 {"DiamA", "235.9"},
                 {"AltB", "81.9"},
                 {"CodDesenho", "3"},
                 {"DiamC1", "75.4"},
                 {"DiamC2", "60.4"},
                 {"LargD", "64.6"},
                 {"QtdeE", "5"},
                 {"Diam", "196"},
                 {"DiamMax", "197.5"},
                 {"TH", "999"},
                 {"thMin", "999"},
                 {"TipoPista", "1"}})
        << 1 << QChar(u',')
        << lines({"code|BD0004", "type|Tipo: Campana de Freno", "hub|Cubo: Con Cubo",
                  "row|Ø|Diámetro Interior|196,0 mm", "row|Ø Max|Diámetro Máximo|197,5 mm",
                  "row|A|Diámetro Exterior|235,9 mm", "row|B|Altura Total|81,9 mm",
                  "row|C|Diámetro Agujero Central|75,4 - 60,4 mm", "row|D|Ancho de la Pista|64,6 mm",
                  "row|E|Cantidad de Agujeros|5,0", "drawing|3"});
    // A drum's blank hole count is a dash, unlike the empty cell of a disc. Drawing code 27 comes
    // out as 0, as in drawingCodes.
    QTest::newRow("drum without hub, English, every measure empty")
        << part({{"CodKavrin", "900005"}, {"TipoPeca", "2"}, {"Cubo", "0"}, {"CodDesenho", "27"}}) << kEnglish
        << QChar(u'.')
        << lines({"code|BD0005", "type|Type: Brake Drum", "hub|Hub: Without Hub",
                  "row|Ø|Internal Diameter|- mm", "row|Ø Max|Maximum Diameter|- mm",
                  "row|A|External Diameter|- mm", "row|B|Height|- mm", "row|C|Central Hole Diameter|- mm",
                  "row|D|Width Beaking|- mm", "row|E|Qty of Fitment Holes|-", "drawing|0"});
    // An unknown piece type keeps the design captions of the type and track lines and takes the
    // drum rows; the hole count is formatted.
    QTest::newRow("unknown piece type 4, English")
        << part({{"CodKavrin", "900201"},
                 {"TipoPeca", "4"},
                 {"Cubo", "1"},
                 {"TipoPista", "1"},
                 {"Diam", "200"},
                 {"DiamMax", "0"},
                 {"DiamA", "210.04"},
                 {"AltB", "55"},
                 {"DiamC2", "57"},
                 {"LargD", "38.95"},
                 {"QtdeE", "0"},
                 {"CodDesenho", "0"}})
        << kEnglish << QChar(u'.')
        << lines({"code|BD0201", "type|Tipo: Tambor de Freio", "track|Tipo de Pista: Ventilado",
                  "hub|Hub: With Hub", "row|Ø|Internal Diameter|200.0 mm",
                  "row|Ø Max|Maximum Diameter|0.0 mm", "row|A|External Diameter|210.0 mm",
                  "row|B|Height|55.0 mm", "row|C|Central Hole Diameter|- - 57.0 mm",
                  "row|D|Width Beaking|39.0 mm", "row|E|Qty of Fitment Holes|0.0", "drawing|0"});
    // A short code is filled up with zeros to four digits: 42 gives BD0042. A blank piece type is
    // treated like the unknown type 4 above, and a blank Cubo reads as without hub.
    QTest::newRow("blank piece type, Portuguese")
        << part({{"CodKavrin", "42"}, {"QtdeE", "6"}}) << 2 << QChar(u',')
        << lines({"code|BD0042", "type|Tipo: Tambor de Freio", "track|Tipo de Pista: Ventilado",
                  "hub|Cubo: Sem Cubo", "row|Ø|Diâmetro Interno|- mm", "row|Ø Max|Diâmetro Máximo|- mm",
                  "row|A|Diâmetro Externo|- mm", "row|B|Altura Total|- mm",
                  "row|C|Diâmetro Furo Central|- mm", "row|D|Largura da Pista|- mm",
                  "row|E|Quantidade de Furos|6,0", "drawing|0"});
}

void TestProductSheet::sheetLines() {
    QFETCH(Part, part);
    QFETCH(int, language);
    QFETCH(QChar, separator);
    QFETCH(QStringList, expected);
    // Must come before the lookup: describe() only joins finished strings, so the numbers are
    // already formatted when LookUpProductSheet returns.
    kavrin::data::setDecimalSeparator(char(separator.unicode()));
    const QString folder = writeFolder({part});
    // The code is taken from the part itself, so each row looks up the one part it has written.
    const SheetLookupResult found =
        LookUpProductSheet(toPath(folder), part.value(QStringLiteral("CodKavrin")), language);
    // The outcome is compared as a number so that a failure prints both values, and it is checked
    // before the optional sheet is read below.
    QCOMPARE(int(found.outcome), int(SheetLookup::Found));
    QVERIFY(found.sheet);
    // The whole list is compared, so a missing, extra or reordered line fails too. Captions must
    // match letter for letter; a change to a translated text used here needs the same change in
    // the expected lines.
    QCOMPARE(describe(*found.sheet), expected);
    // Gives the later tests back the comma that initTestCase has set.
    kavrin::data::setDecimalSeparator(',');
}

// The tags the description labels carry when the sheet is shown: the form walk fills them in,
// so a tag left on a label whose caption the sheet set would overwrite it.
void TestProductSheet::descriptionTags_data() {
    QTest::addColumn<QString>("pieceType");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QList<int>>("tags");
    QTest::addColumn<QList<bool>>("visible");
    // One tag per row slot, from top to bottom; 0 means the caption does not come from a tag. In
    // both layouts the external diameter has 0, and so has the drum's width row. Height, centre
    // hole and hole count share 53, 54 and 55, though the hole count sits in slot 5 for a disc and
    // slot 6 for a drum.
    const QList<int> disc{0, 51, 52, 53, 54, 55, 55};
    const QList<int> drum{93, 50, 0, 53, 54, 0, 55};
    // A disc fills six of the seven slots. The last is hidden but still carries tag 55, so the tag
    // list above has an entry for it as well.
    const QList<bool> six{true, true, true, true, true, true, false};
    const QList<bool> seven{true, true, true, true, true, true, true};
    QTest::newRow("disc") << QStringLiteral("1") << int(SheetLayout::Disc) << disc << six;
    QTest::newRow("drum") << QStringLiteral("2") << int(SheetLayout::Drum) << drum << seven;
    QTest::newRow("tuning") << QStringLiteral("3") << int(SheetLayout::Disc) << disc << six;
    QTest::newRow("unknown") << QStringLiteral("9") << int(SheetLayout::Drum) << drum << seven;
}

void TestProductSheet::descriptionTags() {
    QFETCH(QString, pieceType);
    QFETCH(int, layout);
    QFETCH(QList<int>, tags);
    QFETCH(QList<bool>, visible);
    // Only the code and the piece type are filled in, since tags and visibility are expected to
    // follow from the piece type alone.
    const QString folder =
        writeFolder({part({{"CodKavrin", "900001"}, {"TipoPeca", qPrintable(pieceType)}})});
    const SheetLookupResult found = LookUpProductSheet(toPath(folder), QStringLiteral("900001"), kEnglish);
    QVERIFY(found.sheet);
    QCOMPARE(int(found.sheet->layout), layout);
    // The expected lists are indexed by slot, so each needs kSheetRowCount entries; a further slot
    // in the sheet means extending all four lists.
    for (int row = 0; row < kSheetRowCount; ++row) {
        const SheetMeasureRow& r = found.sheet->rows[std::size_t(row)];
        QCOMPARE(r.descriptionTag, tags[row]);
        QCOMPARE(r.visible, visible[row]);
        // A tag of 0 has no text to look up; the captions of those rows are covered by sheetLines.
        // For the others the caption must already equal the tag's text, so that filling it in
        // again changes nothing.
        if (r.descriptionTag != 0)
            QCOMPARE(r.description, kavrin::i18n::GetTranslatedText(r.descriptionTag, kEnglish));
    }
}

// The codes tried from 1 to 26 come through unchanged. A blank, a negative code and 27, the first
// above that range, all give 0.
void TestProductSheet::drawingCodes_data() {
    QTest::addColumn<QString>("codDesenho");
    QTest::addColumn<int>("drawing");
    QTest::newRow("blank") << QString() << 0;
    QTest::newRow("0, the sheet's own drawing") << QStringLiteral("0") << 0;
    QTest::newRow("1") << QStringLiteral("1") << 1;
    QTest::newRow("18") << QStringLiteral("18") << 18;
    QTest::newRow("19") << QStringLiteral("19") << 19;
    QTest::newRow("26") << QStringLiteral("26") << 26;
    QTest::newRow("27") << QStringLiteral("27") << 0;
    QTest::newRow("-1") << QStringLiteral("-1") << 0;
}

void TestProductSheet::drawingCodes() {
    QFETCH(QString, codDesenho);
    QFETCH(int, drawing);
    // The blank row passes an empty string, which technicalCsv writes as the same empty cell as a
    // field not named at all.
    const QString folder = writeFolder(
        {part({{"CodKavrin", "900001"}, {"TipoPeca", "1"}, {"CodDesenho", qPrintable(codDesenho)}})});
    const SheetLookupResult found = LookUpProductSheet(toPath(folder), QStringLiteral("900001"), kEnglish);
    QVERIFY(found.sheet);
    QCOMPARE(found.sheet->drawing, drawing);
}

void TestProductSheet::productCodeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code"); // empty: no product code
    QTest::newRow("six digits") << QStringLiteral("900123") << QStringLiteral("900123");
    // Leading zeros are dropped, so the code returned is the plain number and not the text as
    // typed.
    QTest::newRow("leading zeros") << QStringLiteral("000950123") << QStringLiteral("950123");
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0");
    // 2147483647 is the largest signed 32-bit value, and the next row, one higher, must be
    // refused.
    QTest::newRow("largest code") << QStringLiteral("2147483647") << QStringLiteral("2147483647");
    QTest::newRow("too large") << QStringLiteral("2147483648") << QString();
    // These 23 digits do not fit a 64-bit integer either, so a conversion that wraps around or
    // stops early would be noticed.
    QTest::newRow("far too large") << QStringLiteral("99999999999999999999999") << QString();
    QTest::newRow("empty: a line without a part") << QString() << QString();
    QTest::newRow("display code") << QStringLiteral("BD0123") << QString();
    QTest::newRow("letters from a display code") << QStringLiteral("90AB12") << QString();
    QTest::newRow("blank") << QStringLiteral(" 900123") << QString();
    QTest::newRow("negative") << QStringLiteral("-1") << QString();
    // The code ends up in the table's filter, as "CODKAVRIN = 900001" in firstRowOfADoubleCode
    // shows, so text that would extend the condition must not count as a code.
    QTest::newRow("filter text") << QStringLiteral("1 OR CODKAVRIN > 0") << QString();
    // Unicode counts these characters as digits, and QChar::isDigit accepts them; only 0 to 9 may
    // pass.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("٩٠٠١٢٣") << QString();
}

void TestProductSheet::productCodeText() {
    QFETCH(QString, text);
    QFETCH(QString, code);
    // The qualified name is required: inside the class, productCodeText means the test slot, which
    // hides the function under test.
    const std::optional<QString> result = kavrin::search::productCodeText(text);
    QCOMPARE(result.value_or(QString()), code);
    // value_or turns a missing result into an empty string, so the comparison above cannot tell it
    // from a code that is empty. This one can.
    QCOMPARE(result.has_value(), !code.isEmpty());
}

void TestProductSheet::lookUpOutcomes_data() {
    QTest::addColumn<QString>("fileContent"); // "table", "missing", "garbage", "no CodDesenho"
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("outcome");
    QTest::newRow("found") << QStringLiteral("table") << QStringLiteral("900001") << int(SheetLookup::Found);
    // The zero is dropped by the code check, so 0900001 finds the row of 900001.
    QTest::newRow("leading zero") << QStringLiteral("table") << QStringLiteral("0900001")
                                  << int(SheetLookup::Found);
    QTest::newRow("no row") << QStringLiteral("table") << QStringLiteral("900002") << int(SheetLookup::NoRow);
    QTest::newRow("no part on the line")
        << QStringLiteral("table") << QString() << int(SheetLookup::NoProductCode);
    QTest::newRow("not a code") << QStringLiteral("table") << QStringLiteral("9000 OR 1 = 1")
                                << int(SheetLookup::NoProductCode);
    // Ten nines are all digits but exceed the 32-bit range, so the outcome is a missing product
    // code and not a missing row.
    QTest::newRow("too large for the field")
        << QStringLiteral("table") << QStringLiteral("9999999999") << int(SheetLookup::NoProductCode);
    QTest::newRow("no table file") << QStringLiteral("missing") << QStringLiteral("900001")
                                   << int(SheetLookup::TableNotLoaded);
    QTest::newRow("not a table file")
        << QStringLiteral("garbage") << QStringLiteral("900001") << int(SheetLookup::TableNotLoaded);
    QTest::newRow("a field the sheet reads is missing")
        << QStringLiteral("no CodDesenho") << QStringLiteral("900001") << int(SheetLookup::TableNotLoaded);
    QTest::newRow("no code field") << QStringLiteral("no CodKavrin") << QStringLiteral("900001")
                                   << int(SheetLookup::TableNotLoaded);
}

void TestProductSheet::lookUpOutcomes() {
    QFETCH(QString, fileContent);
    QFETCH(QString, code);
    QFETCH(int, outcome);
    // Each row starts from a good table with the single part 900001; fileContent then decides
    // whether that file is kept, removed or overwritten.
    const QString folder = writeFolder({part({{"CodKavrin", "900001"}, {"TipoPeca", "1"}})});
    const QString file =
        QDir(folder).filePath(QString::fromLatin1(kavrin::data::tables::technical.fileName.data()));
    if (fileContent == QLatin1String("missing")) {
        // The removal is checked because a file left in place would turn this row into a normal,
        // successful lookup.
        QVERIFY(QFile::remove(file));
    } else if (fileContent == QLatin1String("garbage")) {
        // The end of this block closes the file and so writes out its buffer before the lookup
        // reads it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write("not a table file at all");
    } else if (fileContent != QLatin1String("table")) {
        // Both replacements are well-formed tables that hold a row for the part, so what fails is
        // the set of fields: the first has the code but lacks fields the sheet reads, the second
        // names the code field Codigo.
        const std::string csv = fileContent == QLatin1String("no CodDesenho")
                                    ? "CodKavrin:int32,TipoPeca:int16\n900001,1\n"
                                    : "Codigo:int32,TipoPeca:int16\n900001,1\n";
        kavrin::data::writeTableFile(toPath(file), kavrin::data::readCsvTable(csv, "fixture"));
    }
    const SheetLookupResult found = LookUpProductSheet(toPath(folder), code, kEnglish);
    QCOMPARE(int(found.outcome), outcome);
    // A sheet is present exactly when the outcome is Found, and the error text is filled exactly
    // when the table could not be loaded. Callers can rely on either pairing.
    QCOMPARE(found.sheet.has_value(), outcome == int(SheetLookup::Found));
    QCOMPARE(found.error.isEmpty(), outcome != int(SheetLookup::TableNotLoaded));
    // For the tables with missing fields it is enough that the error is not empty; the fixed text
    // is expected only when the file is absent or is no table.
    if (fileContent == QLatin1String("missing") || fileContent == QLatin1String("garbage"))
        QVERIFY2(found.error.contains(QLatin1String("1f28492e09e367c0572e75f8456ce65f")),
                 qPrintable(found.error));
}

// Each opening reads the file as it stands, whether the file opens with the data tag or not.
void TestProductSheet::tableIsLoadedAfreshWithOrWithoutDataTag() {
    const QString folder = writeFolder({part({{"CodKavrin", "900001"}, {"TipoPeca", "1"}, {"QtdeE", "4"}})});
    SheetLookupResult found = LookUpProductSheet(toPath(folder), QStringLiteral("900001"), kEnglish);
    QVERIFY(found.sheet);
    QCOMPARE(found.sheet->rows[5].value, QStringLiteral("4"));
    // Overwrites the same file with another piece type and hole count, this time without the tag.
    // A table kept from the first lookup would still give the disc layout and "4".
    writeTechnicalTable(folder, {part({{"CodKavrin", "900001"}, {"TipoPeca", "2"}, {"QtdeE", "8"}})}, false);
    found = LookUpProductSheet(toPath(folder), QStringLiteral("900001"), kEnglish);
    QVERIFY(found.sheet);
    QCOMPARE(int(found.sheet->layout), int(SheetLayout::Drum));
    // The hole count has moved from slot 5 to slot 6 with the change to the drum layout, and is
    // now formatted with the comma set in initTestCase.
    QCOMPARE(found.sheet->rows[6].value, QStringLiteral("8,0"));
}

void TestProductSheet::firstRowOfADoubleCode() {
    // The wanted code is stored twice, after a row with another code. The hole counts 4 and 6 tell
    // which of the two the sheet was built from.
    const QString folder = writeFolder({part({{"CodKavrin", "900002"}, {"TipoPeca", "2"}}),
                                        part({{"CodKavrin", "900001"}, {"TipoPeca", "1"}, {"QtdeE", "4"}}),
                                        part({{"CodKavrin", "900001"}, {"TipoPeca", "1"}, {"QtdeE", "6"}})});
    kavrin::data::Table table;
    QVERIFY(LoadTechnicalRow(table, toPath(folder), QStringLiteral("900001")));
    QCOMPARE(table.filter(), std::string("CODKAVRIN = 900001"));
    QVERIFY(table.filtered());
    // Counts the rows that pass the filter, two of the three stored.
    QCOMPARE(table.count(), 2);
    // BuildProductSheet reads the row on which LoadTechnicalRow has left the table, so the two
    // must be called in this order. The value 4 belongs to the first match.
    QCOMPARE(BuildProductSheet(table, QStringLiteral("900001"), kEnglish).rows[5].value, QStringLiteral("4"));
    // A text that is no code never reaches the filter.
    kavrin::data::Table untouched;
    // The folder holds a readable table, so only the text can be the cause of the refusal; the
    // table staying closed shows that the code is checked before the file is opened.
    QVERIFY(!LoadTechnicalRow(untouched, toPath(folder), QStringLiteral("1 OR 1 = 1")));
    QVERIFY(!untouched.isOpen());
}

void TestProductSheet::messages_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("no part, English")
        << int(SheetLookup::NoProductCode) << kEnglish << QStringLiteral("No reference was found!");
    QTest::newRow("no row, Portuguese")
        << int(SheetLookup::NoRow) << 2 << QStringLiteral("Nenhum registro foi encontrado!");
    QTest::newRow("no row, Spanish") << int(SheetLookup::NoRow) << 9
                                     << QStringLiteral("¡No se encontró ningún registro!");
    // Language 0 falls back to the English text.
    QTest::newRow("no row, no language")
        << int(SheetLookup::NoRow) << 0 << QStringLiteral("No reference was found!");
    // Portuguese is asked for, yet the text is English: this message is not translated. The reason
    // from the lookup follows on a line of its own.
    QTest::newRow("table not loaded")
        << int(SheetLookup::TableNotLoaded) << 2
        << QStringLiteral(
               "The technical sheet cannot be shown: the technical table cannot be read.\nthe reason");
}

void TestProductSheet::messages() {
    QFETCH(int, outcome);
    QFETCH(int, language);
    QFETCH(QString, message);
    SheetLookupResult result;
    // The result is put together by hand, so the messages are tested without a table file. The
    // error is filled only for TableNotLoaded, as lookUpOutcomes expects of a real lookup.
    result.outcome = SheetLookup(outcome);
    if (result.outcome == SheetLookup::TableNotLoaded)
        result.error = QStringLiteral("the reason");
    QCOMPARE(SheetLookupMessage(result, language), message);
    QCOMPARE(QString::fromLatin1(kSheetMessageCaption), QStringLiteral("Kavrin"));
}

// The guiless main creates a QCoreApplication, which is enough because no widget is used, so the
// test runs without a display. The moc file has to be included below since the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestProductSheet)
#include "tst_productsheet.moc"
