// The technical sheet window with real widgets (offscreen): opening from the search screen's grid
// by double click and by Enter, one sheet at a time, the content and look of the window, the
// closing gestures and the clicks that do not close, the message boxes when no sheet can be
// shown, the drawing's sharpness, and kavrin-catalog sheet --png rendering the same window.
#include "common/gui/usermessages.h"
#include "kavrin/assets/assets.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/search/gui/fmconscdfr.h"
#include "kavrin/search/gui/fmmenu.h"
#include "kavrin/search/gui/svgpicture.h"
#include "kavrin/search/gui/technicalsheets.h"
#include "kavrin/search/productsheet.h"
#include "tests/sheet/sheetfixtures.h"
#include "tests/support/crossreferencesamples.h"
#include "tests/support/democatalogue_fixture.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/toolrun.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin;
using namespace kavrin::search;
using namespace sheetfixtures;

namespace {

// Drives the technical sheet window with mouse and key events and compares its labels, lists and
// drawing with a lookup made beside it. For each test row init builds a new search screen and
// sheet opener and links them: a request from the grid ends in the opener's Open, which reads the
// folder in m_programFolder, and cross references are asked back from the screen. Tests switch
// tables by changing m_programFolder between openings. Messages are recorded instead of shown, so
// their number and text can be checked. The window and the expected texts share the language
// number below.
constexpr int kLanguage = 3; // English

using testsupport::RecordingMessages;

// Counts hidden windows too, because allWidgets lists every widget that still exists. A sheet that
// was closed but not freed is therefore found, which is what the one-sheet checks rely on.
QList<TFmConsCdFr*> liveSheets() {
    QList<TFmConsCdFr*> sheets;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* sheet = qobject_cast<TFmConsCdFr*>(widget))
            sheets << sheet;
    }
    return sheets;
}

// Share of pixels whose colour differs by more than a small tolerance in any channel.
double differingShare(const QImage& a, const QImage& b) {
    // Images of different sizes count as wholly different, which also keeps the loops below from
    // reading past the smaller one.
    if (a.size() != b.size())
        return 1.0;
    // Both images are brought to one 32-bit format, so that a scan line can be read as QRgb values
    // and premultiplied colours are not compared with plain ones.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            // A channel may differ by up to 24 of 255, which lets small rounding and smoothing
            // differences pass; 25 counts. A pixel is counted once, however many of its channels
            // differ.
            if (std::abs(qRed(p[column]) - qRed(q[column])) > 24 ||
                std::abs(qGreen(p[column]) - qGreen(q[column])) > 24 ||
                std::abs(qBlue(p[column]) - qBlue(q[column])) > 24 ||
                std::abs(qAlpha(p[column]) - qAlpha(q[column])) > 24)
                ++differing;
        }
    }
    // The product is taken in 64 bits. Two empty images give 0/0, which is not a number and so
    // fails the comparisons the tests make with it.
    return double(differing) / double(qint64(x.width()) * x.height());
}

} // namespace

class TestFmConsCdFr : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensByDoubleClickAndEnter();
    void windowLook();
    void sheetShowsThePartsContent_data();
    void sheetShowsThePartsContent();
    void closingGestures_data();
    void closingGestures();
    void clicksThatDoNotClose_data();
    void clicksThatDoNotClose();
    void messageForALineWithoutAPart();
    void messageWhenTheTableHasNoRowOrCannotBeRead_data();
    void messageWhenTheTableHasNoRowOrCannotBeRead();
    void drawingIsSharpAtAnyPixelDensity();
    void commandRendersTheSameWindow();
    void crossReferences_data();
    void crossReferences();

private:
    // A missing name ends the whole test program, so callers use the result without checking it.
    // The parent must not be null.
    template <class T> T* widget(QWidget* parent, const char* name) const {
        T* found = parent->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    // Looks in the sheet the opener holds at the moment of the call, so after another opening the
    // same name leads to the new window's label. A sheet must have been opened before.
    QLabel* label(const char* name) const { return widget<QLabel>(m_sheets->sheet(), name); }
    QTableView* grid() const { return widget<QTableView>(m_screen.get(), "strgrdDados"); }
    void searchEverything();
    void doubleClickRow(int row);
    int applicationRow(int from, const QString& otherThan = {}) const;
    TFmConsCdFr* openShown(const QString& code);

    QTemporaryDir m_dir;
    QString m_folder;      // the small demo catalogue
    QString m_handFolder;  // a hand-made technical table
    QString m_emptyFolder; // no tables at all
    QString m_programFolder;
    // Loaded once in initTestCase and then shared by the search screens of all tests.
    data::CatalogueTables m_tables;
    // Handed to UserMessages by address and emptied in init, so each test row counts its messages
    // from 0.
    RecordingMessages m_messages;
    // Shared, because the screen's callback for opening a sheet holds a reference of its own.
    std::shared_ptr<TechnicalSheets> m_sheets;
    std::unique_ptr<TFmMenu> m_screen;
};

void TestFmConsCdFr::initTestCase() {
    QVERIFY(m_dir.isValid());
    data::setDecimalSeparator('.');
    m_folder = m_dir.filePath(QStringLiteral("demo"));
    m_handFolder = m_dir.filePath(QStringLiteral("hand"));
    m_emptyFolder = m_dir.filePath(QStringLiteral("empty"));
    // The third folder is created but gets no table, which gives the case of a technical table
    // that cannot be read.
    for (const QString& folder : {m_folder, m_handFolder, m_emptyFolder})
        QVERIFY(QDir().mkpath(folder));
    testsupport::writeDemoTableFiles(toPath(m_folder), demo::Scale::Small);
    data::LoadTables(m_tables, toPath(m_folder));
    // Three rows with known drawing codes: 0 leads to the default drawing, 26 to Img26.svg and 1
    // to img01.svg. The last row has piece type 7, which the tests use as an unknown type.
    writeTechnicalTable(
        m_handFolder,
        {part({{"CodKavrin", "900001"}, {"TipoPeca", "1"}, {"Cubo", "1"}, {"CodDesenho", "0"}}),
         part({{"CodKavrin", "950002"}, {"TipoPeca", "2"}, {"QtdeE", "5"}, {"CodDesenho", "26"}}),
         part({{"CodKavrin", "900003"}, {"TipoPeca", "7"}, {"CodDesenho", "1"}})});
    UserMessages::setInstance(&m_messages);
    // The screens' font, as the catalogue's start-up and kavrin-catalog sheet --png provide it.
    assets::initialize();
    // The substitution is registered only where the font is missing. QFont::family() still returns
    // the requested name then, so the font check in windowLook holds on either kind of machine.
    if (!QFontDatabase::families().contains(QStringLiteral("Trebuchet MS"), Qt::CaseInsensitive))
        QFont::insertSubstitution(QStringLiteral("Trebuchet MS"), QStringLiteral("Open Sans"));
}

void TestFmConsCdFr::init() {
    m_messages.shown.clear();
    // A test may have pointed this at another folder, so each test row starts again from the demo
    // catalogue.
    m_programFolder = m_folder;
    // The callbacks read the members when they are called, not here. A later change of
    // m_programFolder thus takes effect at the next opening, and m_screen may still be empty now
    // as long as no sheet is opened before it is made.
    m_sheets = std::make_shared<TechnicalSheets>(TechnicalSheets::Context{
        .programFolder = [this] { return toPath(m_programFolder); },
        .languageNumber = [] { return kLanguage; },
        .crossReferences =
            [this](int productCode) { return m_screen->crossReference().NumbersOfPart(productCode); }});
    SearchScreenContext context{
        .tables = m_tables,
        .runSettings =
            [] {
                return SearchScreenContext::RunSettings{
                    .languageNumber = kLanguage, .marketNumber = 0, .versionLabel = {}, .dataStamp = {}};
            },
        .settings = nullptr,
        .createLanguageScreen = {},
        .openReportSelection = {},
        .printResults = {},
        .openTechnicalSheet = [sheets = m_sheets](const QString& code) { sheets->Open(code); }};
    // The two objects need each other: the screen's context already carries the opener, so the
    // opener must exist first and learns of the screen only afterwards.
    m_screen = std::make_unique<TFmMenu>(std::move(context));
    m_sheets->setSearchScreen(m_screen.get());
    // A place away from the origin, so that the later comparison of the sheet's position with the
    // screen's does not hold merely because both are at 0, 0.
    m_screen->move(40, 30);
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

void TestFmConsCdFr::cleanup() {
    // The screen goes first and with it the callback's reference to the opener; the second reset
    // then drops the test's own. After both no sheet may exist, not even a closed one.
    m_screen.reset();
    m_sheets.reset();
    QCOMPARE(liveSheets().size(), 0);
}

// The code search with an empty box over every market: every application, grouped by market.
void TestFmConsCdFr::searchEverything() {
    m_screen->Image8Click();
    // Callers index into these lines and look for further parts and headings, so a nearly empty
    // result is stopped here.
    QVERIFY(m_screen->logic().lines().size() > 10);
}

void TestFmConsCdFr::doubleClickRow(int row) {
    QTableView* view = grid();
    // The row must be scrolled into view before its rectangle is asked for: the rectangle is in
    // viewport coordinates, and a row outside the view cannot be clicked. For the same reason the
    // event goes to the viewport and not to the table view.
    view->scrollTo(view->model()->index(row, 0));
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QVERIFY(cell.isValid());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Gives the first application line at or after the starting row whose cell 6 differs from the
// given text, or -1. Cell 6 holds the code that the sheet shows in lblVlrCodKavrin. With the
// default argument, lines with an empty cell 6 are passed over, since a null QString equals an
// empty one.
int TestFmConsCdFr::applicationRow(int from, const QString& otherThan) const {
    const auto& lines = m_screen->logic().lines();
    for (int row = from; row < int(lines.size()); ++row) {
        if (lines[std::size_t(row)].kind == GridLine::Kind::Application &&
            lines[std::size_t(row)].cells[6] != otherThan)
            return row;
    }
    return -1;
}

// Null means either that no sheet was opened or that its window did not appear in time. Callers
// check for it before they send events or ask whether labels are visible.
TFmConsCdFr* TestFmConsCdFr::openShown(const QString& code) {
    TFmConsCdFr* sheet = m_sheets->Open(code);
    if (sheet && !QTest::qWaitForWindowExposed(sheet))
        return nullptr;
    return sheet;
}

void TestFmConsCdFr::opensByDoubleClickAndEnter() {
    searchEverything();
    const auto& lines = m_screen->logic().lines();
    const int first = applicationRow(2);
    QVERIFY(first > 0);
    doubleClickRow(first);
    // The guarded pointer turns null when the window is deleted, which is how the steps below can
    // tell a replaced sheet from a reused one.
    QPointer<TFmConsCdFr> firstSheet = m_sheets->sheet();
    QVERIFY(firstSheet);
    QTRY_VERIFY_WITH_TIMEOUT(firstSheet->isVisible(), 10000);
    QCOMPARE(label("lblVlrCodKavrin")->text(), lines[std::size_t(first)].cells[6]);
    QCOMPARE(firstSheet->pos(), m_screen->pos());
    QVERIFY(!firstSheet->isModal());
    QVERIFY(m_messages.shown.isEmpty());

    // Enter on a line of another part replaces the sheet.
    const int second = applicationRow(first + 1, lines[std::size_t(first)].cells[6]);
    QVERIFY(second > 0);
    grid()->scrollTo(grid()->model()->index(second, 0));
    // The single click only makes the line current; Enter then acts on the current row, so the row
    // is checked before the key is sent.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                      grid()->visualRect(grid()->model()->index(second, 1)).center());
    QCOMPARE(m_screen->CurrentRow(), second);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Return);
    // Checked without waiting: the old sheet has to be gone by the time the key event returns.
    QVERIFY(firstSheet.isNull());
    QVERIFY(m_sheets->sheet());
    QTRY_VERIFY_WITH_TIMEOUT(m_sheets->sheet()->isVisible(), 10000);
    QCOMPARE(label("lblVlrCodKavrin")->text(), lines[std::size_t(second)].cells[6]);
    QCOMPARE(liveSheets().size(), 1);

    // The same part again by double click: still one sheet, a new one.
    QPointer<TFmConsCdFr> secondSheet = m_sheets->sheet();
    doubleClickRow(second);
    // Even for the same part the old window is deleted and a new one made, not brought to the
    // front again.
    QVERIFY(secondSheet.isNull());
    QCOMPARE(liveSheets().size(), 1);
    QVERIFY(m_messages.shown.isEmpty());
    // The search screen stays usable under the sheet.
    QVERIFY(m_screen->isVisible() && m_screen->isEnabled());
}

void TestFmConsCdFr::windowLook() {
    TFmConsCdFr* sheet = openShown(QStringLiteral("900001"));
    QVERIFY(sheet);
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Kavrin Brakes"));
    QCOMPARE(sheet->size(), QSize(806, 622));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(sheet->minimumSize(), sheet->maximumSize());
    QVERIFY(!(sheet->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(sheet->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(sheet->font().family(), QStringLiteral("Trebuchet MS"));
    QCOMPARE(sheet->font().pixelSize(), 11);

    struct Look {
        const char* name;
        int tag;
        int pixels;
        // An invalid colour means that the row does not check the colour, as for Label7.
        QColor colour;
    };
    const Look looks[] = {{"lblCodKavrin", 7, 20, QColor(83, 83, 83)},
                          {"lblVlrCodKavrin", 0, 20, QColor(255, 102, 0)},
                          {"Label7", 19, 12, QColor()},
                          {"lblPropriedades", 47, 16, QColor(83, 83, 83)}};
    for (const Look& look : looks) {
        QLabel* l = label(look.name);
        QCOMPARE(l->property("tag").toInt(), look.tag);
        QCOMPARE(l->font().pixelSize(), look.pixels);
        if (look.colour.isValid())
            QCOMPARE(l->palette().color(QPalette::WindowText), look.colour);
    }
    QVERIFY(label("Label7")->font().bold());
    QVERIFY(label("lblCodKavrin")->alignment() & Qt::AlignRight);
    QVERIFY(label("lblCubo")->alignment() & Qt::AlignRight);
    // The label's tag is the number of its text: tag 7 in the list above, text 7 here.
    QCOMPARE(label("lblCodKavrin")->text(), i18n::GetTranslatedText(7, kLanguage));
    QCOMPARE(label("Label7")->text(), QStringLiteral("Return"));
    QCOMPARE(label("lblPropriedades")->text(), QStringLiteral("Especifications"));
    // The return command: its label over the button picture, which has the tooltip.
    QLabel* image1 = label("Image1");
    QCOMPARE(image1->property("tag").toInt(), 127);
    QCOMPARE(image1->toolTip(), QStringLiteral("Clear/Delete"));
    QVERIFY(!image1->pixmap().isNull());
    QCOMPARE(label("Label7")->geometry(), image1->geometry());
    // Label and picture cover the same area, and childAt returns the topmost widget. A click on
    // the button therefore reaches the label, which is the widget that closingGestures clicks.
    QCOMPARE(sheet->childAt(image1->geometry().center()), label("Label7"));
    QCOMPARE(label("Label7")->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(widget<QFrame>(sheet, "Bevel1")->frameShape() == QFrame::HLine);
    // Descriptions centred, 244 pixels wide; values right-aligned.
    for (int row = 0; row < kSheetRowCount; ++row) {
        QCOMPARE(label(sheetRowLabels(row).description)->width(), 244);
        QVERIFY(label(sheetRowLabels(row).description)->alignment() & Qt::AlignHCenter);
        QVERIFY(label(sheetRowLabels(row).value)->alignment() & Qt::AlignRight);
    }
    // The drawing: 633 x 313, centred.
    TSvgPicture* drawing = sheet->drawing();
    QCOMPARE(drawing->objectName(), QStringLiteral("imgPrincipal"));
    QCOMPARE(drawing->size(), QSize(633, 313));
    // In whole pixels the window's centre is 805 / 2 = 402, and a drawing 633 wide has its centre
    // 316 from its left edge. The check thus fixes the left edge at 86, leaving 86 pixels on the
    // left and 87 on the right.
    QCOMPARE(drawing->geometry().center().x(), sheet->rect().center().x());
    QVERIFY(drawing->geometry().bottom() < sheet->height());
}

// Every line of the window shows the logic's content, after the form walk.
void TestFmConsCdFr::sheetShowsThePartsContent_data() {
    QTest::addColumn<QString>("folder"); // "demo" or "hand"
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("drawing");
    QTest::newRow("disc with hub, drawing code 0")
        << QStringLiteral("hand") << QStringLiteral("900001") << QString(assets::kSheetDefaultDrawing);
    QTest::newRow("drum, drawing code 26") << QStringLiteral("hand") << QStringLiteral("950002")
                                           << QStringLiteral(":/kavrin/drawings/Img26.svg");
    QTest::newRow("unknown piece type, drawing code 1") << QStringLiteral("hand") << QStringLiteral("900003")
                                                        << QStringLiteral(":/kavrin/drawings/img01.svg");
    // The empty drawing name means that no fixed path is expected; the drawing is still compared
    // with the one the lookup gives.
    QTest::newRow("a part of the demo catalogue")
        << QStringLiteral("demo") << QStringLiteral("900001") << QString();
}

void TestFmConsCdFr::sheetShowsThePartsContent() {
    QFETCH(QString, folder);
    QFETCH(QString, code);
    QFETCH(QString, drawing);
    // Set before both the lookup and the opening, so that the expected content and the window come
    // from the same table.
    m_programFolder = folder == QLatin1String("hand") ? m_handFolder : m_folder;
    const SheetLookupResult found = LookUpProductSheet(toPath(m_programFolder), code, kLanguage);
    QVERIFY(found.sheet);
    const ProductSheet& expected = *found.sheet;
    TFmConsCdFr* sheet = openShown(code);
    QVERIFY(sheet);
    QCOMPARE(label("lblVlrCodKavrin")->text(), expected.displayCode);
    QCOMPARE(label("lblTipo")->text(), expected.typeLine);
    // isVisible is true only if the window itself is shown, so these checks depend on openShown
    // having waited for it.
    QCOMPARE(label("lblTipoPista")->isVisible(), expected.trackLineVisible);
    if (expected.trackLineVisible)
        QCOMPARE(label("lblTipoPista")->text(), expected.trackLine);
    QCOMPARE(label("lblCubo")->text(), expected.hubLine);
    for (int row = 0; row < kSheetRowCount; ++row) {
        const SheetRowLabels& names = sheetRowLabels(row);
        const SheetMeasureRow& r = expected.rows[std::size_t(row)];
        QCOMPARE(label(names.letter)->isVisible(), r.visible);
        QCOMPARE(label(names.description)->isVisible(), r.visible);
        QCOMPARE(label(names.value)->isVisible(), r.visible);
        // For a hidden row only the visibility of its three labels counts; their texts are not
        // compared.
        if (!r.visible)
            continue;
        QCOMPARE(label(names.letter)->text(), r.letter);
        QCOMPARE(label(names.description)->text(), r.description);
        QCOMPARE(label(names.description)->property("tag").toInt(), r.descriptionTag);
        QCOMPARE(label(names.value)->text(), r.value);
    }
    // The path written in the data row is checked first, so that an error shared by the window and
    // the lookup does not go unnoticed.
    if (!drawing.isEmpty())
        QCOMPARE(sheet->drawingResource(), drawing);
    // A drawing value that tests false stands for the default drawing, as in the row with drawing
    // code 0.
    QCOMPARE(sheet->drawingResource(), expected.drawing ? assets::drawingResource(expected.drawing)
                                                        : QString(assets::kSheetDefaultDrawing));
    QVERIFY(sheet->drawing()->hasPicture());
}

void TestFmConsCdFr::closingGestures_data() {
    QTest::addColumn<QString>("gesture");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("click on the background") << QStringLiteral("background");
    QTest::newRow("click on the return label") << QStringLiteral("return");
}

void TestFmConsCdFr::closingGestures() {
    QFETCH(QString, gesture);
    QPointer<TFmConsCdFr> sheet = openShown(QStringLiteral("900001"));
    QVERIFY(sheet);
    if (gesture == QLatin1String("escape")) {
        QTest::keyClick(sheet, Qt::Key_Escape);
    } else if (gesture == QLatin1String("background")) {
        const QPoint background(40, 600);
        // Makes sure that the point is bare background. If a later layout put a widget there, the
        // click would no longer test the window's own handling.
        QCOMPARE(sheet->childAt(background), nullptr);
        QTest::mouseClick(sheet, Qt::LeftButton, {}, background);
    } else {
        QTest::mouseClick(label("Label7"), Qt::LeftButton, {}, label("Label7")->rect().center());
    }
    // Waits for the window to be hidden, since closing need not be finished when the event
    // returns.
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), 10000);
    // Closed, not freed: the next opening frees it.
    QVERIFY(sheet);
    // The opener keeps pointing to the closed window, so code that asks it for the sheet must not
    // take an answer as a visible window.
    QCOMPARE(m_sheets->sheet(), sheet.data());
    QVERIFY(openShown(QStringLiteral("900001")));
    QVERIFY(sheet.isNull());
}

void TestFmConsCdFr::clicksThatDoNotClose_data() {
    QTest::addColumn<QString>("name");
    // The object name serves as the row's name too, so a failure tells which widget closed the
    // sheet.
    for (const char* name : {"lblTipo", "lblCubo", "lblVlrCodKavrin", "lblCodKavrin", "lblPropriedades",
                             "lblA", "lblDiamExterno", "lblSimbolomm", "imgPrincipal"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestFmConsCdFr::clicksThatDoNotClose() {
    QFETCH(QString, name);
    TFmConsCdFr* sheet = openShown(QStringLiteral("900001"));
    QVERIFY(sheet);
    QWidget* target = sheet->findChild<QWidget*>(name);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->rect().center());
    // A press on a text that ends on the background is no click either.
    QTest::mousePress(target, Qt::LeftButton, {}, target->rect().center());
    // The release lands on the same background point that closes the window in closingGestures.
    // There the press was on the background as well; a release alone must not be enough.
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, QPoint(40, 600));
    // Lets a close that was only queued take effect, which would otherwise slip past the check on
    // the next line.
    QApplication::processEvents();
    QVERIFY(sheet->isVisible());
    QCOMPARE(m_sheets->sheet(), sheet);
}

// A double click on a market heading with a manufacturer heading under it finds no part.
void TestFmConsCdFr::messageForALineWithoutAPart() {
    searchEverything();
    const auto& lines = m_screen->logic().lines();
    int heading = -1;
    // Starts at 1 to pass over the first line, so the heading found belongs to a later market. If
    // the result has only one market, heading stays -1 and the check after the loop reports it.
    for (int row = 1; row < int(lines.size()); ++row) {
        if (lines[std::size_t(row)].kind == GridLine::Kind::Market) {
            heading = row;
            break;
        }
    }
    QVERIFY2(heading > 0, "the search shows two markets");
    // An open sheet stays as it is.
    QPointer<TFmConsCdFr> sheet = openShown(QStringLiteral("900001"));
    QVERIFY(sheet);
    // The sheet was opened over the search screen, so the screen is brought back before its grid
    // is clicked.
    m_screen->activateWindow();
    doubleClickRow(heading);
    QCOMPARE(m_messages.shown.size(), 1);
    QCOMPARE(m_messages.shown[0].caption, QStringLiteral("Kavrin"));
    QCOMPARE(m_messages.shown[0].text, QStringLiteral("No reference was found!"));
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    // BD0001 is the display code of product code 900001: the open sheet still shows its own part
    // after the failed request.
    QCOMPARE(label("lblVlrCodKavrin")->text(), QStringLiteral("BD0001"));
    QCOMPARE(liveSheets().size(), 1);
}

void TestFmConsCdFr::messageWhenTheTableHasNoRowOrCannotBeRead_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no row") << QStringLiteral("hand") << QStringLiteral("900123")
                            << QStringLiteral("No reference was found!");
    // The expected text ends with a line break and is compared only as a beginning, so details of
    // the read error may follow it.
    QTest::newRow("no technical table")
        << QStringLiteral("empty") << QStringLiteral("900001")
        << QStringLiteral("The technical sheet cannot be shown: the technical table cannot be read.\n");
}

void TestFmConsCdFr::messageWhenTheTableHasNoRowOrCannotBeRead() {
    QFETCH(QString, folder);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QPointer<TFmConsCdFr> sheet = openShown(QStringLiteral("900001"));
    QVERIFY(sheet);
    // Switched only after the first sheet was opened from the demo catalogue, so that the failing
    // request meets a sheet already on screen.
    m_programFolder = folder == QLatin1String("hand") ? m_handFolder : m_emptyFolder;
    QCOMPARE(m_sheets->Open(code), nullptr);
    QCOMPARE(m_messages.shown.size(), 1);
    QCOMPARE(m_messages.shown[0].caption, QStringLiteral("Kavrin"));
    QCOMPARE(int(m_messages.shown[0].icon), int(UserMessages::Icon::Warning));
    QVERIFY2(m_messages.shown[0].text.startsWith(message), qPrintable(m_messages.shown[0].text));
    // A failed opening leaves the earlier sheet alone: the lookup has to succeed before the old
    // window may be replaced.
    QVERIFY(sheet && sheet->isVisible());
    QCOMPARE(liveSheets().size(), 1);
}

// The drawing is painted from its vector source: at twice the pixel density it matches the
// drawing rendered at twice the size, not an enlarged picture.
void TestFmConsCdFr::drawingIsSharpAtAnyPixelDensity() {
    TSvgPicture picture;
    picture.resize(633, 313);
    picture.setResource(assets::drawingResource(7));
    QVERIFY(picture.hasPicture());
    // 1266 x 626 pixels. With the ratio of 2 set next, the painter sees a surface of 633 x 313,
    // the widget's own size, so the widget fills the image.
    QImage painted(QSize(633, 313) * 2, QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(2);
    painted.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so pixels outside the drawing stay
    // transparent as in the images it is compared with.
    picture.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    painted.setDevicePixelRatio(1);
    const QImage sharp = assets::renderSvg(assets::drawingResource(7), QSize(633, 313) * 2);
    // What a blurred result would look like: the drawing rendered at 633 x 313 and then enlarged
    // to twice the size.
    const QImage enlarged = assets::renderSvg(assets::drawingResource(7), QSize(633, 313))
                                .scaled(QSize(633, 313) * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double toSharp = differingShare(painted, sharp);
    const double toEnlarged = differingShare(painted, enlarged);
    QVERIFY2(toSharp < 0.01, qPrintable(QString::number(toSharp)));
    // Shows that the comparison can tell the two apart. If the painted image differs from the
    // sharp one in 0.004 of its pixels, it must differ from the enlarged one in more than 0.008;
    // at 0 some difference is still required.
    QVERIFY2(toEnlarged > 2 * toSharp, qPrintable(QString::number(toEnlarged)));

    // Must come before the call that causes the warning. Qt Test also fails the test if the
    // announced message never arrives.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("Cannot open file.*no/such/picture")));
    picture.setResource(QStringLiteral(":/no/such/picture.svg"));
    // The widget had drawing 7 before, so this also checks that a failed load drops the earlier
    // picture instead of keeping it.
    QVERIFY(!picture.hasPicture());
}

void TestFmConsCdFr::commandRendersTheSameWindow() {
    const QString image = m_dir.filePath(QStringLiteral("sheet.png"));
    const testsupport::ToolRun run = testsupport::runCatalogTool(
        {QStringLiteral("sheet"), m_handFolder, QStringLiteral("950002"), QStringLiteral("--language"),
         QString::number(kLanguage), QStringLiteral("--png"), image},
        testsupport::environmentWithLocale(QStringLiteral("C")));
    QCOMPARE(run.exitCode, 0);
    // Asking for an image does not replace the text output: the sheet's lines are still printed,
    // beginning with the display code.
    QVERIFY(run.out.startsWith("code\tHP0002\n"));
    const QImage rendered(image);
    QCOMPARE(rendered.size(), QSize(806, 622));

    // The window has to read the same hand-made table as the command did, otherwise the images
    // would show different parts.
    m_programFolder = m_handFolder;
    TFmConsCdFr* sheet = openShown(QStringLiteral("950002"));
    QVERIFY(sheet);
    const QImage grabbed = sheet->grab().toImage();
    // The window has 806 x 622 = 501332 pixels, so at most 501 of them may differ beyond the
    // colour tolerance.
    QVERIFY2(differingShare(rendered, grabbed) < 0.001,
             qPrintable(QString::number(differingShare(rendered, grabbed))));
}

// The part's numbers in other catalogues: original numbers by maker, the competitors' numbers by
// competitor (only those the catalogue may name), and the note under the drawing.
void TestFmConsCdFr::crossReferences_data() {
    QTest::addColumn<QString>("sample");
    QTest::newRow("a part with an original number") << QStringLiteral("original");
    QTest::newRow("a part with a competitor's number") << QStringLiteral("competitor");
    QTest::newRow("a part with a hidden competitor's number") << QStringLiteral("hidden competitor");
}

void TestFmConsCdFr::crossReferences() {
    QFETCH(QString, sample);
    const std::optional<testsupport::SampleNumber> number =
        sample == QLatin1String("original")     ? testsupport::originalNumber(m_tables)
        : sample == QLatin1String("competitor") ? testsupport::visibleCompetitorNumber(m_tables)
                                                : testsupport::hiddenCompetitorNumber(m_tables);
    // An empty sample means that the demo data has no such case. The test then fails instead of
    // passing without having checked anything.
    QVERIFY2(number, "the demo catalogue has such a number");
    const QString code = QString::number(number->productCode);
    TFmConsCdFr* sheet = openShown(code);
    QVERIFY(sheet);

    // Turns list items back into lines the logic's result can be compared with: bold type marks a
    // heading, and spaces around the text are dropped.
    const auto texts = [](const QListWidget* list) {
        QList<SheetCrossLine> lines;
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem* item = list->item(row);
            lines.append({item->font().bold(), item->text().trimmed()});
        }
        return lines;
    };
    const QList<SheetCrossLine> originals = texts(widget<QListWidget>(sheet, "originalNumbersList"));
    const QList<SheetCrossLine> competitors = texts(widget<QListWidget>(sheet, "competitorNumbersList"));
    // The expected lines come from the same cross reference data that the opener's callback hands
    // to the sheet, so the comparison covers order and headings as well as the numbers.
    const SheetCrossReferences expected =
        SheetCrossReferenceLines(m_screen->crossReference().NumbersOfPart(number->productCode));
    QCOMPARE(originals, QList<SheetCrossLine>(expected.originals.begin(), expected.originals.end()));
    QCOMPARE(competitors, QList<SheetCrossLine>(expected.competitors.begin(), expected.competitors.end()));

    const SheetCrossLine heading{true, number->source};
    const SheetCrossLine line{false, number->number};
    if (sample == QLatin1String("original")) {
        QVERIFY(originals.contains(heading));
        // indexOf gives -1 for a missing line, and the heading is known to be present at 0 or
        // later. The comparison thus proves both that the number is there and that it comes after
        // its maker, for example 1 > 0.
        QVERIFY(originals.indexOf(line) > originals.indexOf(heading));
    } else if (sample == QLatin1String("competitor")) {
        QVERIFY(competitors.contains(heading));
        QVERIFY(competitors.indexOf(line) > competitors.indexOf(heading));
    } else {
        // A competitor the maker does not name appears nowhere, by name or by number.
        QVERIFY(!competitors.contains(heading));
        // Both lists are searched, since the number could also turn up among the original numbers.
        // Headings are left out here because only the number is compared.
        for (const SheetCrossLine& each : competitors + originals)
            QVERIFY2(each.heading || each.text != number->number, qPrintable(each.text));
    }
    QCOMPARE(label("originalNumbersLabel")->text(), i18n::GetTranslatedText(60, kLanguage));
    QCOMPARE(label("competitorNumbersLabel")->text(), i18n::GetTranslatedText(11, kLanguage));
    // In English the note is text 64 word for word.
    QCOMPARE(label("referenceNoticeLabel")->text(), i18n::GetTranslatedText(64, kLanguage));
    QVERIFY(label("referenceNoticeLabel")->isVisible());
}

// Unlike a test without a GUI, this one needs a QApplication, because it creates widgets.
QTEST_MAIN(TestFmConsCdFr)
#include "tst_fmconscdfr.moc"
