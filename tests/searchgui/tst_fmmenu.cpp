// The search screen over the small demo catalogue, driven through its real widgets: the start
// state, the modes, the clear commands, the piece-type layouts, the market selector, a search of
// each kind, the year message, the results grid's drawing, click rule, double click and Enter, and
// the menu commands.
#include "common/appconfig.h"
#include "common/gui/usermessages.h"
#include "common/platform.h"
#include "common/processstarter.h"
#include "common/settingsstore.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/search/crossref.h"
#include "kavrin/search/crossreferencedisplay.h"
#include "kavrin/search/gui/checkedcombobox.h"
#include "kavrin/search/gui/fmmenu.h"
#include "kavrin/search/gui/nearestpartsdialog.h"
#include "kavrin/search/gui/numberlistdialog.h"
#include "kavrin/search/gui/resultsgrid.h"
#include "kavrin/search/nearestlist.h"
#include "kavrin/search/numberlist.h"
#include "kavrin/search/searchlogic.h"
#include "tests/support/crossreferencesamples.h"
#include "tests/support/democatalogue_fixture.h"
#include "tests/support/recordingmessages.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kavrin;
using namespace kavrin::search;
using i18n::GetTranslatedText;

namespace {

// The run settings of the screen under test. text() looks up expected captions in this language,
// and kBrazilClause fits this market: Brazil is position 2 of the selector and number 2 in
// CodMercado.
constexpr int kLanguage = 3; // English
constexpr int kMarket = 2;   // Brazil

// Filters are compared character by character, blanks included. A filter is put together as the
// market clause, this clause, and then whatever the mode's search adds.
const QString kDeveloped = QStringLiteral(" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) ");
const QString kBrazilClause = QStringLiteral(" (CodMercado = 0  or CodMercado = 2)");
// CodMercado = 0 stands here twice. The first is in every market clause, even with nothing
// checked; the second comes with the checked "all" entry and is missing when the four markets are
// checked by hand, as marketSelectorAllEntry() shows.
const QString kAllClause =
    QStringLiteral(" (CodMercado = 0  or CodMercado = 0 or CodMercado = 1 or CodMercado = 2 "
                   "or CodMercado = 3 or CodMercado = 4 or CodMercado = 5)");
// What a clear command or a reset adds. It has a blank at its end, while the original number
// search writes " AND CODKAVRIN = -1" without one when it finds nothing, so the two filters do not
// compare equal.
const QString kClearClause = QStringLiteral(" AND CODKAVRIN = -1 ");

// Expected captions are named by their text number and not by English words, so a changed
// translation does not break a test.
QString text(int index) {
    return GetTranslatedText(index, kLanguage);
}

using kavrin::testsupport::RecordingMessages;

// Takes the place of the real process starter, so that the updater and mail commands start nothing
// on the machine that runs the tests. Both methods answer true, which lets the screen go on as
// after a successful start.
class RecordingStarter : public ProcessStarter {
public:
    bool startProgram(const QString& program, const QStringList& arguments, const QString& folder) override {
        // Kept as program|arguments|folder with the arguments joined by blanks, so one string
        // comparison covers all three, for example "atualiza.exe|1|" followed by the folder.
        started.append(program + QLatin1Char('|') + arguments.join(QLatin1Char(' ')) + QLatin1Char('|') +
                       folder);
        return true;
    }
    bool shellOpen(const QString& file, const QString&, const QString&) override {
        // Only the file or link is kept; the other two arguments are not recorded, so no test can
        // check them.
        opened.append(file);
        return true;
    }
    QStringList started;
    QStringList opened;
};

const QColor kInactive(145, 145, 145);

// Reads the palette, so a colour set only by a style sheet would not be seen here.
QColor textColour(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

} // namespace

// The tables are written and loaded once by initTestCase(); init() then builds a new screen for
// each test and for each data row, and cleanup() destroys it. The tests find widgets by object
// name and act on them by mouse, keys or signals. They then compare the grid, the last filter and
// the calls recorded in the members below. A slot whose name ends in _data supplies the rows for
// the slot of the same name.
class TestFmMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void textsFollowTheTags();
    void statusBarShowsVersionAndDataStamp();
    void modeCommands_data();
    void modeCommands();
    void modeChangeEmptiesResultsButKeepsAnEmptyGridsFilter();
    void originalNumberModeHidesTheMarketsUntilTheNextMode();
    void clearCommands_data();
    void clearCommands();
    void pieceTypeLayouts_data();
    void pieceTypeLayouts();
    void pieceTypeSwitchEmptiesTheBoxesItDisables();
    void marketSelectorStartsWithTheStoredMarket_data();
    void marketSelectorStartsWithTheStoredMarket();
    void marketSelectorAllEntry();
    void noMarketCheckedFindsNothing();
    void codeSearch();
    void codeBoxTurnsLettersIntoCapitals();
    void vehicleSearch();
    void vehicleSearchWithoutManufacturerDoesNothing();
    void originalNumberSearch();
    void dimensionSearch();
    void productPhotoRunsTheDimensionSearch();
    void yearMessage_data();
    void yearMessage();
    void gridShowsTheLogicsLinesWithTheirHeights();
    void gridLetsGoOfTheLinesBeforeASearchReplacesThem();
    void gridDrawing();
    void gridClickRule();
    void keyboardMovesCurrentRow();
    void doubleClickAndEnter();
    void doubleClickOnAnEmptyGridOpensNothing();
    void updaterCommand();
    void mailCommand_data();
    void mailCommand();
    void languageCommandHidesTheScreen();
    void reportCommandsWaitForTheirScreens();
    void escapeDoesNotCloseTheWindow();
    void formCreateRunsAgainByName();
    void hiddenPanelsBuiltLater_data();
    void hiddenPanelsBuiltLater();

    // The cross reference: the number mode, its suggestions, the list window, the nearest parts.
    void numberSuggestions_data();
    void numberSuggestions();
    void suggestionPickedWithTheKeyboard();
    void numberSearchByEnter_data();
    void numberSearchByEnter();
    void numberListWindowReadsPastedLists_data();
    void numberListWindowReadsPastedLists();
    void numberListWindowSavesAndCopies();
    void nearestPartsAfterAnEmptyDimensionSearch();
    void nearestPartsCommand();

private:
    // Looks up by object name and type together. An unknown name ends the whole test program, so
    // callers use the result without a null check. A test that expects a widget to be absent must
    // call findChild() itself, as hiddenPanelsBuiltLater() does.
    template <class T> T* widget(const char* name) const {
        T* found = m_screen->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    QTableView* grid() const { return widget<QTableView>("strgrdDados"); }
    QLabel* label(const char* name) const { return widget<QLabel>(name); }
    QComboBox* combo(const char* name) const { return widget<QComboBox>(name); }
    QLineEdit* edit(const char* name) const { return widget<QLineEdit>(name); }
    TCheckedComboBox* markets() const { return widget<TCheckedComboBox>("Escolhe_Mercado"); }
    // QTest hands the event straight to the label, so this also works while the screen is not
    // shown or the label's panel is hidden. A click that succeeds is therefore no proof that the
    // label is visible.
    void click(const char* name) const { QTest::mouseClick(label(name), Qt::LeftButton); }
    // The user's choice of an entry in a drop-down list.
    void choose(const char* name, int position) const {
        // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex().
        // The helper sends it itself, after the index is set, so that a handler reads the new
        // entry. It is sent even if the entry was current already.
        QComboBox* box = combo(name);
        box->setCurrentIndex(position);
        emit box->activated(position);
    }
    // Position 0 is the "all" entry, and checking it checks the other four too. The expected
    // market clause is then kAllClause and no longer kBrazilClause.
    void checkAllMarkets() const { markets()->setChecked(0, true); }
    void showScreen();
    void clickRow(int row, bool doubleClick = false);
    // A number of the demo catalogue for a kind of sample: "kavrin", "original", "competitor",
    // "hidden competitor", or any other text as it is.
    QString sampleNumber(const QString& kind) const;
    QAbstractItemView* suggestionList() const { return m_screen->findChild<QCompleter*>()->popup(); }
    // The common start of the cross reference tests: the window is active, so keys and the
    // suggestion list work, every market is checked, and the number mode is on.
    void openNumberMode() {
        showScreen();
        checkAllMarkets();
        click("crossReferenceModeLabel");
    }
    NumberListDialog* openNumberList(const QString& pasted);
    std::unique_ptr<TFmMenu> makeScreen(int marketNumber = kMarket, bool hiddenPanelsLater = false);
    // Fits only a screen with the stored market alone checked. After checkAllMarkets() the clear
    // filter begins with kAllClause.
    QString clearFilter() const { return kBrazilClause + kDeveloped + kClearClause; }
    // An empty result is one blank line and not a list without lines, so the model still has one
    // row. A size of 1 alone would not do as a test, hence the look at the first cell.
    bool gridIsEmpty() const {
        const auto& lines = m_screen->logic().lines();
        return lines.size() == 1 && lines.front().cells[0].isEmpty();
    }

    QTemporaryDir m_folder;
    data::CatalogueTables m_tables;
    SettingsStore m_settingsStore;
    RecordingMessages m_messages;
    RecordingStarter m_starter;
    // The screen is given a pointer to the settings store and callbacks that write to this object,
    // so it must not outlive them. cleanup() destroys it after each test, while they all still
    // exist.
    std::unique_ptr<TFmMenu> m_screen;
    // The codes handed to openTechnicalSheet, in the order of the calls; a test reads both the
    // count and the last one.
    QStringList m_sheets;
    // One list for three callbacks: the report selection adds its mode number, the product range
    // adds 63 and the cross reference 61. The shared list also shows the order of the commands.
    QList<int> m_reports;
    int m_prints = 0;
    // Does not own the dialog. The factory in makeScreen() hands ownership to its caller and
    // leaves the address here; init() sets it back to null.
    QDialog* m_languageScreen = nullptr;
};

void TestFmMenu::initTestCase() {
    QVERIFY(m_folder.isValid());
    // The comma is the decimal sign for the whole run. nearestPartsCommand() types "280,5", and
    // the deviations in the nearest parts table are expected with a comma.
    data::setDecimalSeparator(',');
    // encodeName() turns the path into the bytes the file system uses, so a temporary folder with
    // other than ASCII letters in its name still works.
    const std::filesystem::path folder = QFile::encodeName(m_folder.path()).toStdString();
    // The files must be written before LoadTables() reads them. The screens of all tests then work
    // on these loaded tables.
    testsupport::writeDemoTableFiles(folder, demo::Scale::Small);
    data::LoadTables(m_tables, folder);
    // Both recorders are members, so they live as long as the tests run. With them in place a
    // warning is recorded and no message box waits for a user.
    UserMessages::setInstance(&m_messages);
    ProcessStarter::setInstance(&m_starter);
}

// Builds a screen whose callbacks to other parts of the program only record the call. A
// marketNumber of 0 means that no market was chosen yet. With hiddenPanelsLater the panels of the
// other modes are missing at first, so most lookups through widget() must wait until they are
// built.
std::unique_ptr<TFmMenu> TestFmMenu::makeScreen(int marketNumber, bool hiddenPanelsLater) {
    SearchScreenContext context{
        .tables = m_tables,
        .runSettings =
            [marketNumber] {
                // marketNumber is captured by value because the screen keeps this function and can
                // call it after makeScreen() has returned.
                return SearchScreenContext::RunSettings{.languageNumber = kLanguage,
                                                        .marketNumber = marketNumber,
                                                        .versionLabel = QStringLiteral("2009.12"),
                                                        .dataStamp = QStringLiteral("15/12/2009")};
            },
        .settings = &m_settingsStore,
        .createLanguageScreen =
            [this] {
                auto screen = std::make_unique<QDialog>();
                screen->setObjectName(QStringLiteral("FmIdioma"));
                (new QPushButton(QStringLiteral("English"), screen.get()))->setGeometry(10, 10, 80, 24);
                // The address is noted before the return gives the dialog away; from then on the
                // test only looks at it.
                m_languageScreen = screen.get();
                return screen;
            },
        .openReportSelection = [this](int mode) { m_reports.append(mode); },
        .printResults = [this] { ++m_prints; },
        .showProductRange = [this] { m_reports.append(63); },
        .showCrossReference = [this] { m_reports.append(61); },
        .openTechnicalSheet = [this](const QString& code) { m_sheets.append(code); },
        .buildHiddenPanelsLater = hiddenPanelsLater};
    return std::make_unique<TFmMenu>(std::move(context));
}

void TestFmMenu::init() {
    m_messages.shown.clear();
    m_starter.started.clear();
    m_starter.opened.clear();
    m_sheets.clear();
    m_reports.clear();
    m_prints = 0;
    m_languageScreen = nullptr;
    // mailCommand() writes this setting into the store that all tests share. Without the removal,
    // the next data row or test would find the address of the one before.
    m_settingsStore.deleteValue(appconfig::kConfigKey, appconfig::kSupportEmailName);
    // The screen is built but not shown. Tests that look at isVisible() or the keyboard focus call
    // showScreen() first.
    m_screen = makeScreen();
}

void TestFmMenu::cleanup() {
    m_screen.reset();
}

void TestFmMenu::showScreen() {
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    // QApplication::focusWidget() gives a widget only while a window of the program is active, so
    // the focus tests need the wait for activation and not just for exposure.
    m_screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
}

// Sends a click or a double click to a row of the results grid by its number, counting headings as
// rows too.
void TestFmMenu::clickRow(int row, bool doubleClick) {
    QTableView* view = grid();
    // Scrolling comes first: visualRect() gives the place after the current scroll position, and a
    // row outside the viewport could not be hit.
    view->scrollTo(view->model()->index(row, 0));
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QVERIFY(cell.isValid());
    if (doubleClick)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    else
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// ---------------------------------------------------------------------------------------------

void TestFmMenu::startState() {
    QCOMPARE(m_screen->windowTitle(), QStringLiteral("Kavrin Brakes"));
    QCOMPARE(m_screen->size(), QSize(771, 553));
    // Equal limits mean that the window cannot be resized.
    QCOMPARE(m_screen->minimumSize(), m_screen->maximumSize());

    // The Kavrin code mode.
    QVERIFY(!widget<QWidget>("Panel2")->isHidden());
    QVERIFY(!widget<QWidget>("Panel5")->isHidden());
    // isHidden() asks about the panel itself. isVisible() would be false for every panel here,
    // since the window has not been shown yet.
    for (const char* hidden : {"Panel4", "Panel8", "Panel1", "Panel7"})
        QVERIFY2(widget<QWidget>(hidden)->isHidden(), hidden);
    QVERIFY(label("lblCodigoKavrin")->font().bold());
    // At the start the active mode's caption has the normal text colour. After a mode command it
    // is expected to be black instead, see modeCommands().
    QCOMPARE(textColour(label("lblCodigoKavrin")), QColor(51, 51, 51));
    for (const char* name : {"lblMenuVeiculo", "lblMenuNumOriginal", "lblMenuMedidas"}) {
        QVERIFY2(!label(name)->font().bold(), name);
        QCOMPARE(textColour(label(name)), kInactive);
    }

    // An empty code box over the code list, which holds each developed part of Brazil once.
    QComboBox* code = combo("cbCodKavrin");
    QCOMPARE(code->currentText(), QString());
    // No entry is chosen although the list is filled, so a search from this state has an empty
    // code and lists every application of the checked markets.
    QCOMPARE(code->currentIndex(), -1);
    QVERIFY(code->isEditable());
    QVERIFY(code->count() > 0);
    QSet<QString> codes;
    for (int i = 0; i < code->count(); ++i) {
        QVERIFY(code->itemText(i).startsWith(QLatin1String("BD")));
        QVERIFY(!codes.contains(code->itemText(i)));
        codes.insert(code->itemText(i));
    }

    // The lists.
    SearchLogic fresh(m_tables, kLanguage);
    // The expected names come from a second logic over the same tables and with the same market,
    // so the test holds no names of the demo data and goes on working if those change.
    fresh.SetUpMarkets(kMarket);
    const QStringList manufacturers = fresh.FillManufacturerList();
    QVERIFY(!manufacturers.isEmpty());
    QComboBox* makers = combo("cbMontadora");
    QCOMPARE(makers->count(), manufacturers.size());
    for (int i = 0; i < makers->count(); ++i)
        QCOMPARE(makers->itemText(i), manufacturers[i]);
    QCOMPARE(makers->currentIndex(), -1);
    // Vehicles are listed only after a manufacturer has been chosen.
    QCOMPARE(combo("cbVeiculo")->count(), 0);
    QCOMPARE(combo("cbEixo")->count(), 3);
    QCOMPARE(combo("cbEixo")->currentIndex(), -1);
    QCOMPARE(combo("cbEixo")->itemText(1), text(62));
    QCOMPARE(combo("cbTipoPeca")->count(), 2);
    QCOMPARE(combo("cbTipoPeca")->currentIndex(), 0);
    QCOMPARE(combo("cbTipoPeca")->itemText(1), text(46));
    QCOMPARE(combo("cbCubo")->currentIndex(), 0);
    QCOMPARE(combo("cbCubo")->itemText(2), text(34));
    QCOMPARE(combo("Tipo_Pista")->currentIndex(), 0);
    QCOMPARE(combo("Tipo_Pista")->itemText(2), text(38));
    QCOMPARE(edit("edtAno")->maxLength(), 4);
    QCOMPARE(edit("edtTH")->maxLength(), 8);

    // The clear search: one empty line, the clear filter.
    QCOMPARE(grid()->model()->rowCount(), 1);
    // Together with the row count of 1 this is the blank line that stands for an empty result,
    // checked here through the model and over all eight columns.
    for (int column = 0; column < 8; ++column)
        QCOMPARE(grid()->model()->index(0, column).data().toString(), QString());
    QCOMPARE(m_screen->LastSearchFilter(), clearFilter());
    QCOMPARE(m_screen->CurrentRow(), 0);
}

void TestFmMenu::textsFollowTheTags() {
    // Labels show the text of their tag; pictures take it as their tooltip.
    QCOMPARE(label("Label1")->text(), text(1));
    QCOMPARE(label("lblCodigoKavrin")->text(), text(7));
    QCOMPARE(label("lblMenuMedidas")->text(), text(77));
    QCOMPARE(label("Label3")->text(), text(14));
    QCOMPARE(label("Label13")->text(), text(147));
    QCOMPARE(label("lblModelo")->text(), text(27));
    QCOMPARE(label("Label12")->text(), text(58));
    QCOMPARE(label("lblVisualizarImpressao")->text(), text(72));
    QCOMPARE(label("lblVisualizarImpressao")->toolTip(), QStringLiteral("F2"));
    QCOMPARE(label("crossReferenceModeLabel")->text(), text(2));
    QCOMPARE(label("numberLabel")->text(), text(i18n::kNumberBoxText));
    QCOMPARE(label("numberListLabel")->text(), text(i18n::kListCommandText));
    QCOMPARE(label("nearestPartsLabel")->text(), text(i18n::kNearestPartsText));
    // The first four are the search captions of the code, vehicle, original number and dimension
    // modes, and the last that of the cross reference. They share text 126, as the clear captions
    // below share text 127.
    for (const char* caption : {"Label7", "Label2", "Label5", "Label9", "numberSearchLabel"})
        QCOMPARE(label(caption)->text(), text(126));
    for (const char* caption : {"Label8", "Label4", "Label6", "Label10", "numberClearLabel"})
        QCOMPARE(label(caption)->text(), text(127));
    // One picture more than there are modes: Image10 is the product photo, which runs the
    // dimension search from wherever it is clicked.
    for (const char* picture : {"Image8", "Image5", "Image4", "Image3", "Image10", "numberSearchImage"}) {
        QVERIFY2(!label(picture)->pixmap().isNull(), picture);
        QCOMPARE(label(picture)->toolTip(), text(126));
        // A QLabel shows either a text or a picture, and setting a text would drop the picture.
        // That is why the caption has to go to the tooltip here.
        QCOMPARE(label(picture)->text(), QString());
    }
    QCOMPARE(label("Image2")->toolTip(), text(72));
    QCOMPARE(label("lblTH")->text(), QStringLiteral("TH"));
    QCOMPARE(label("lblSimbMax")->text(), QStringLiteral("\u00d8 Max."));
    // Menu bar.
    QCOMPARE(widget<QMenu>("CustomItem6")->title(), text(18));
    QCOMPARE(widget<QMenu>("CustomItem2")->title(), text(123));
    QCOMPARE(widget<QMenu>("CustomItem3")->title(), text(124));
    QCOMPARE(widget<QAction>("CustomItem7")->text(), text(74));
    QCOMPARE(widget<QAction>("CustomItem8")->text(), text(128));
    QCOMPARE(widget<QAction>("actProductRange")->text(), text(63));
    QCOMPARE(widget<QAction>("actCrossReference")->text(), text(61));
    QCOMPARE(widget<QMenu>("CustomItem6")->actions().size(), 4);
    QCOMPARE(widget<QAction>("CustomItem1")->text(), text(4));
    QCOMPARE(widget<QAction>("CustomItem5")->text(), text(100));
    QCOMPARE(widget<QAction>("CustomItem4")->text(), text(125));
}

void TestFmMenu::statusBarShowsVersionAndDataStamp() {
    QCOMPARE(label("StatusPanel0")->text(), TFmMenu::kStatusNotice);
    QCOMPARE(label("StatusPanel0")->width(), 420);
    // Four blanks after the version label, five at the end.
    QCOMPARE(label("StatusPanel1")->text(),
             text(76) + QStringLiteral(": 2009.12    ") + text(148) + QStringLiteral(" 15/12/2009     "));
    // A bit test, because the alignment can hold a vertical flag next to the horizontal one.
    QVERIFY(label("StatusPanel1")->alignment() & Qt::AlignRight);
}

// Each row names the caption to click, the one input panel that must then show, whether the market
// selector stays, and the widget that must have the keyboard. An empty last column means that the
// focus is not checked.
void TestFmMenu::modeCommands_data() {
    QTest::addColumn<QString>("modeLabel");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("marketsShown");
    QTest::addColumn<QString>("focused");
    QTest::newRow("code") << "lblCodigoKavrin"
                          << "Panel2" << true << "cbCodKavrin";
    QTest::newRow("vehicle") << "lblMenuVeiculo"
                             << "Panel4" << true << "cbMontadora";
    QTest::newRow("original number") << "lblMenuNumOriginal"
                                     << "Panel8" << false << "";
    QTest::newRow("dimensions") << "lblMenuMedidas"
                                << "Panel1" << true << "cbTipoPeca";
    QTest::newRow("cross reference") << "crossReferenceModeLabel"
                                     << "crossReferencePanel" << true << "numberEdit";
}

// Fills inputs of every mode, switches once, and expects every input at its start whichever mode
// was chosen. In the row for the original number the clicked mode is already the active one, and
// the reset must happen all the same.
void TestFmMenu::modeCommands() {
    QFETCH(QString, modeLabel);
    QFETCH(QString, panel);
    QFETCH(bool, marketsShown);
    QFETCH(QString, focused);
    showScreen();
    // Start from another mode with inputs filled in everywhere.
    click("lblMenuNumOriginal");
    edit("edtNumeroOriginal")->setText(QStringLiteral("ABC"));
    edit("edtAno")->setText(QStringLiteral("2001"));
    edit("M6")->setText(QStringLiteral("12"));
    combo("cbCodKavrin")->setEditText(QStringLiteral("BD0001"));
    // This also fills the vehicle list, so the checks further down can tell a reset choice from an
    // emptied list.
    choose("cbMontadora", 0);
    choose("cbEixo", 2);
    choose("cbTipoPeca", 1);
    choose("cbCubo", 2);
    edit("numberEdit")->setText(QStringLiteral("0 986"));
    // Brazil, position 2, is checked from the stored market, so the expected set after the switch
    // is {2, 3}.
    markets()->setChecked(3, true);

    QTest::mouseClick(label(modeLabel.toLatin1().constData()), Qt::LeftButton);

    for (const char* each : {"Panel1", "Panel2", "Panel4", "Panel8", "crossReferencePanel"})
        QCOMPARE(widget<QWidget>(each)->isVisible(), panel == QLatin1String(each));
    QCOMPARE(widget<QWidget>("Panel5")->isVisible(), marketsShown);
    // Panel7 goes with the dimension panel: it shows in that mode and in no other.
    QCOMPARE(widget<QWidget>("Panel7")->isVisible(), panel == QLatin1String("Panel1"));
    // The market checks are kept by every mode change.
    QCOMPARE(markets()->checkedIndexes(), QList<int>({2, 3}));
    for (const char* each : {"lblCodigoKavrin", "lblMenuVeiculo", "lblMenuNumOriginal", "lblMenuMedidas",
                             "crossReferenceModeLabel"}) {
        const bool active = modeLabel == QLatin1String(each);
        QCOMPARE(label(each)->font().bold(), active);
        QCOMPARE(textColour(label(each)), active ? QColor(0, 0, 0) : kInactive);
    }
    if (!focused.isEmpty())
        QCOMPARE(QApplication::focusWidget(), widget<QWidget>(focused.toLatin1().constData()));
    // A mode command puts an ampersand before the print caption. Directly after the start there is
    // none, as textsFollowTheTags() expects.
    QCOMPARE(label("lblVisualizarImpressao")->text(), QLatin1Char('&') + text(72));

    // Every input of every mode is back at its start; the lists stay.
    QCOMPARE(combo("cbMontadora")->currentIndex(), -1);
    QVERIFY(combo("cbMontadora")->count() > 0);
    // The choice is gone but the entries remain, unlike after the clear command of the vehicle
    // mode, which empties this list; see clearCommands().
    QCOMPARE(combo("cbVeiculo")->currentIndex(), -1);
    QVERIFY(combo("cbVeiculo")->count() > 0); // the vehicle list stays
    QCOMPARE(combo("cbEixo")->currentIndex(), -1);
    QCOMPARE(edit("edtNumeroOriginal")->text(), QString());
    QCOMPARE(edit("edtAno")->text(), QString());
    QCOMPARE(combo("cbCodKavrin")->currentText(), QString());
    QCOMPARE(combo("cbTipoPeca")->currentIndex(), 0);
    QCOMPARE(combo("cbCubo")->currentIndex(), 0);
    QCOMPARE(combo("Tipo_Pista")->currentIndex(), 0);
    QVERIFY(combo("Tipo_Pista")->isEnabled());
    QCOMPARE(edit("M6")->text(), QString());
    QCOMPARE(edit("numberEdit")->text(), QString());
    QCOMPARE(label("matchLabel")->text(), QString());
    // The drum chosen above would have switched these two off and M3, M4 and M9 on. The reset must
    // bring back the layout of a disc, not just the entry in the list.
    QVERIFY(edit("edtTH")->isEnabled());
    QVERIFY(edit("M2")->isEnabled());
    for (const char* disabled : {"M3", "M4", "M9"})
        QVERIFY2(!edit(disabled)->isEnabled(), disabled);
    QCOMPARE(textColour(label("lblTH")), QColor(51, 51, 51));
    QCOMPARE(textColour(label("lblSimbolo")), QColor(200, 200, 200));
    QCOMPARE(textColour(label("lblD")), QColor(200, 200, 200));
}

void TestFmMenu::modeChangeEmptiesResultsButKeepsAnEmptyGridsFilter() {
    // Results on show: a mode change clears them.
    click("Image8"); // the empty code box lists every application of the checked markets
    // More than a market heading and a manufacturer heading, so at least one more line stands
    // below them.
    QVERIFY(grid()->model()->rowCount() > 2);
    click("lblMenuVeiculo");
    QVERIFY(gridIsEmpty());
    QCOMPARE(m_screen->LastSearchFilter(), clearFilter());

    // An empty grid stays as it is and keeps the filter of the search that emptied it.
    click("lblCodigoKavrin");
    combo("cbCodKavrin")->setEditText(QStringLiteral("BD9999"));
    click("Label7");
    QVERIFY(gridIsEmpty());
    const QString codeFilter = m_screen->LastSearchFilter();
    // The code search looks for the typed number and for the same number with 90 in front: BD9999
    // gives 9999 and 909999.
    QVERIFY(codeFilter.endsWith(QLatin1String(" AND (CodKavrin = 9999 OR CodKavrin = 909999)")));
    click("lblMenuMedidas");
    // The grid was empty already, so this mode change must not run the clear search, which would
    // have replaced the filter by clearFilter().
    QCOMPARE(m_screen->LastSearchFilter(), codeFilter);
}

void TestFmMenu::originalNumberModeHidesTheMarketsUntilTheNextMode() {
    showScreen();
    markets()->setChecked(3, true);
    click("lblMenuNumOriginal");
    QVERIFY(!widget<QWidget>("Panel5")->isVisible());
    click("lblMenuVeiculo");
    QVERIFY(widget<QWidget>("Panel5")->isVisible());
    QCOMPARE(markets()->checkedIndexes(), QList<int>({2, 3}));
    // The names follow the positions 2 and 3 of the selector. Hiding it for one mode must lose
    // neither the checks nor the shown text.
    QCOMPARE(markets()->displayText(), QStringLiteral("Brazil, Europe"));
}

// Each row gives the mode to enter and the label that clears it. Where both a picture and a
// caption are listed, they are two ways to the same command and must have the same effect.
void TestFmMenu::clearCommands_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("clear");
    QTest::newRow("vehicle, picture") << "lblMenuVeiculo"
                                      << "Image6";
    QTest::newRow("vehicle, caption") << "lblMenuVeiculo"
                                      << "Label4";
    QTest::newRow("original number") << "lblMenuNumOriginal"
                                     << "Image7";
    QTest::newRow("code") << "lblCodigoKavrin"
                          << "Image9";
    QTest::newRow("dimensions, picture") << "lblMenuMedidas"
                                         << "imgLegenda";
    QTest::newRow("dimensions, caption") << "lblMenuMedidas"
                                         << "Label10";
    QTest::newRow("cross reference, picture") << "crossReferenceModeLabel"
                                              << "numberClearImage";
    QTest::newRow("cross reference, caption") << "crossReferenceModeLabel"
                                              << "numberClearLabel";
}

void TestFmMenu::clearCommands() {
    QFETCH(QString, mode);
    QFETCH(QString, clear);
    showScreen();
    QTest::mouseClick(label(mode.toLatin1().constData()), Qt::LeftButton);
    // With every market checked, the clear filter must begin with kAllClause: a clear command
    // empties the inputs of its panel but keeps the market checks.
    checkAllMarkets();
    // Fill in the panel and search.
    const int codeCount = combo("cbCodKavrin")->count();
    // Each branch fills in the panel of its mode and runs that mode's own search. What is found
    // does not matter here, only that the filter has moved away from the clear filter.
    if (mode == QLatin1String("lblMenuVeiculo")) {
        choose("cbMontadora", 0);
        choose("cbEixo", 1);
        edit("edtAno")->setText(QStringLiteral("2000"));
        click("Image5");
    } else if (mode == QLatin1String("lblMenuNumOriginal")) {
        edit("edtNumeroOriginal")->setText(QStringLiteral("X1"));
        click("Image4");
    } else if (mode == QLatin1String("lblCodigoKavrin")) {
        // Typed as keys and in small letters, so the text takes the same way through the edit line
        // as a user's input.
        QTest::keyClicks(combo("cbCodKavrin")->lineEdit(), QStringLiteral("bd00"));
        click("Image8");
    } else if (mode == QLatin1String("crossReferenceModeLabel")) {
        QTest::keyClicks(edit("numberEdit"), QStringLiteral("BD0001"));
        click("numberSearchImage");
        // Makes sure that there is a match text to clear, otherwise the check for an empty label
        // at the end would prove nothing.
        QVERIFY(!label("matchLabel")->text().isEmpty());
    } else {
        choose("cbTipoPeca", 1);
        choose("cbCubo", 2);
        edit("M3")->setText(QStringLiteral("250"));
        edit("M5")->setText(QStringLiteral("280"));
        click("Image3");
    }
    // A guard for the next step: only because the search changed the filter does the comparison
    // after the clear show that the command did something.
    QVERIFY(m_screen->LastSearchFilter() != kAllClause + kDeveloped + kClearClause);

    QTest::mouseClick(label(clear.toLatin1().constData()), Qt::LeftButton);

    QCOMPARE(m_screen->LastSearchFilter(), kAllClause + kDeveloped + kClearClause);
    QVERIFY(gridIsEmpty());
    if (mode == QLatin1String("lblMenuVeiculo")) {
        QCOMPARE(combo("cbMontadora")->currentIndex(), -1);
        // The clear command empties the vehicle list too, since it belongs to the manufacturer
        // whose choice was just removed.
        QCOMPARE(combo("cbVeiculo")->count(), 0);
        QCOMPARE(combo("cbEixo")->currentIndex(), -1);
        QCOMPARE(edit("edtAno")->text(), QString());
    } else if (mode == QLatin1String("lblMenuNumOriginal")) {
        QCOMPARE(edit("edtNumeroOriginal")->text(), QString());
    } else if (mode == QLatin1String("lblCodigoKavrin")) {
        QCOMPARE(combo("cbCodKavrin")->currentText(), QString());
        // Only the typed code goes. The list of codes must stay as long as it was.
        QCOMPARE(combo("cbCodKavrin")->count(), codeCount);
    } else if (mode == QLatin1String("crossReferenceModeLabel")) {
        QCOMPARE(edit("numberEdit")->text(), QString());
        QCOMPARE(label("matchLabel")->text(), QString());
    } else {
        QCOMPARE(combo("cbTipoPeca")->currentIndex(), 0);
        QCOMPARE(combo("cbCubo")->currentIndex(), 0);
        QCOMPARE(combo("Tipo_Pista")->currentIndex(), 0);
        for (const char* box : {"edtTH", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9", "M10"})
            QCOMPARE(edit(box)->text(), QString());
        // The disc layout again.
        QVERIFY(edit("edtTH")->isEnabled());
        QVERIFY(!edit("M3")->isEnabled());
        QVERIFY(edit("M8")->isEnabled());
        QVERIFY(combo("Tipo_Pista")->isEnabled());
        QVERIFY(label("imgCatDiscoSolidoCubo")->isVisible());
    }
}

// For the piece, 0 is a disc and 1 a drum. For the hub, 0 is the empty entry, 1 with and 2 without
// hub. For the track, 0 is the empty entry, 1 solid and 2 vented, and -1 means that the test does
// not touch the list, since a drum switches it off.
void TestFmMenu::pieceTypeLayouts_data() {
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("hub");
    QTest::addColumn<int>("track");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<bool>("trackEnabled");
    QTest::addColumn<QString>("afterA"); // the box the Tab key goes to from the A box

    const QStringList discBoxes = QStringLiteral("edtTH M2 M5 M6 M7 M8 M10").split(QLatin1Char(' '));
    const QStringList drumBoxes = QStringLiteral("M3 M4 M5 M6 M7 M8 M9 M10").split(QLatin1Char(' '));
    // A part without hub loses exactly one box, M8, whether it is a disc or a drum.
    QStringList discNoHub = discBoxes;
    discNoHub.removeAll(QStringLiteral("M8"));
    QStringList drumNoHub = drumBoxes;
    drumNoHub.removeAll(QStringLiteral("M8"));
    // Builds the expected caption from text numbers with one blank between them, in the order
    // piece, track, hub; a drum has no track part.
    const auto caption = [](std::initializer_list<int> texts) {
        QStringList parts;
        for (int t : texts)
            parts << text(t);
        return parts.join(QLatin1Char(' '));
    };
    QTest::newRow("disc, empty hub, empty track")
        << 0 << 0 << 0 << "imgCatDiscoSolidoCubo" << caption({45, 37, 33}) << discBoxes << true << "edtTH";
    QTest::newRow("disc with hub, vented")
        << 0 << 1 << 2 << "imgCatDiscoVentCubo" << caption({45, 38, 33}) << discBoxes << true << "edtTH";
    QTest::newRow("disc with hub, solid")
        << 0 << 1 << 1 << "imgCatDiscoSolidoCubo" << caption({45, 37, 33}) << discBoxes << true << "edtTH";
    QTest::newRow("disc without hub, solid")
        << 0 << 2 << 1 << "imgCatDiscoSolido" << caption({45, 37, 34}) << discNoHub << true << "edtTH";
    QTest::newRow("disc without hub, vented")
        << 0 << 2 << 2 << "imgCatDiscoVent" << caption({45, 38, 34}) << discNoHub << true << "edtTH";
    // With the track entry empty, the picture and the caption are those of the solid disc with
    // hub, while M8 is off as for the other discs without hub. So the picture alone does not tell
    // which boxes are enabled.
    QTest::newRow("disc without hub, empty track")
        << 0 << 2 << 0 << "imgCatDiscoSolidoCubo" << caption({45, 37, 33}) << discNoHub << true << "edtTH";
    QTest::newRow("drum with hub") << 1 << 1 << -1 << "imgCatTamborCubo" << caption({46, 33}) << drumBoxes
                                   << false << "M6";
    QTest::newRow("drum, empty hub") << 1 << 0 << -1 << "imgCatTamborCubo" << caption({46, 33}) << drumBoxes
                                     << false << "M6";
    QTest::newRow("drum without hub")
        << 1 << 2 << -1 << "imgCatTambor" << caption({46, 34}) << drumNoHub << false << "M6";
}

void TestFmMenu::pieceTypeLayouts() {
    QFETCH(int, piece);
    QFETCH(int, hub);
    QFETCH(int, track);
    QFETCH(QString, picture);
    QFETCH(QString, caption);
    QFETCH(QStringList, enabled);
    QFETCH(bool, trackEnabled);
    QFETCH(QString, afterA);
    showScreen();
    click("lblMenuMedidas");
    // setText() also fills a box that is disabled, so all ten hold a value before the choice.
    // Afterwards an empty box must have been emptied by the layout.
    for (const char* box : {"edtTH", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9", "M10"})
        edit(box)->setText(QStringLiteral("10"));

    // choose() sends the signal even for entry 0, which is current already. The disc rows
    // therefore run the same handler as the drum rows, and M3, M4 and M9, filled just above, are
    // emptied again.
    choose("cbTipoPeca", piece);
    choose("cbCubo", hub);
    if (track >= 0)
        choose("Tipo_Pista", track);

    QCOMPARE(combo("Tipo_Pista")->isEnabled(), trackEnabled);
    // A drum not only switches the track list off but also puts it back to its empty entry.
    if (!trackEnabled)
        QCOMPARE(combo("Tipo_Pista")->currentIndex(), 0);
    QCOMPARE(label("lblDiscoSolidoCCubo")->text(), caption);
    const char* pictures[] = {"imgCatDiscoSolidoCubo", "imgCatDiscoSolido", "imgCatDiscoVentCubo",
                              "imgCatDiscoVent",       "imgCatTamborCubo",  "imgCatTambor"};
    // Exactly one of the six pictures may be visible. They are separate labels, so each one is
    // checked and not just the expected one.
    for (const char* each : pictures) {
        QCOMPARE(label(each)->isVisible(), picture == QLatin1String(each));
        // Drawn when first shown: the shown one always, a hidden one only if shown before.
        if (picture == QLatin1String(each) || !label(each)->pixmap().isNull())
            QCOMPARE(label(each)->pixmap().size(), QSize(200, 120));
    }
    // Pairs each measure box with its letter label, because both must change together: the box by
    // its enabled state, the letter by its colour.
    const std::pair<const char*, const char*> boxes[] = {
        {"edtTH", "lblTH"}, {"M2", "lblTHMin"}, {"M3", "lblSimbolo"}, {"M4", "lblSimbMax"}, {"M5", "lblA"},
        {"M6", "lblB"},     {"M7", "lblC"},     {"M8", "lblC2"},      {"M9", "lblD"},       {"M10", "lblE"}};
    for (const auto& [box, letter] : boxes) {
        const bool on = enabled.contains(QLatin1String(box));
        QVERIFY2(edit(box)->isEnabled() == on, box);
        QCOMPARE(textColour(label(letter)), on ? QColor(51, 51, 51) : QColor(200, 200, 200));
        // A disabled box is emptied; an enabled one keeps what was typed.
        QCOMPARE(edit(box)->text(), on ? QStringLiteral("10") : QString());
    }

    // The Tab key: the A box right after the track list for a disc, after Ø Max for a drum.
    if (piece == 0) {
        // The focus is set by hand and the key goes to whatever widget holds it, so the test
        // follows the real tab order.
        combo("Tipo_Pista")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit("M5"));
    } else {
        edit("M4")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit("M5"));
    }
    // The second step starts from the A box, M5. It leads to edtTH for a disc; for a drum that box
    // is disabled, and the next stop is M6.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit(afterA.toLatin1().constData()));
}

void TestFmMenu::pieceTypeSwitchEmptiesTheBoxesItDisables() {
    click("lblMenuMedidas");
    edit("edtTH")->setText(QStringLiteral("22"));
    edit("M2")->setText(QStringLiteral("20"));
    // Switching to a drum must empty the two disc boxes as well as disable them, so that no value
    // stays in a box the user can no longer edit.
    choose("cbTipoPeca", 1);
    QCOMPARE(edit("edtTH")->text(), QString());
    QCOMPARE(edit("M2")->text(), QString());
    QVERIFY(!edit("edtTH")->isEnabled());
    edit("M3")->setText(QStringLiteral("250"));
    edit("M4")->setText(QStringLiteral("251"));
    edit("M9")->setText(QStringLiteral("40"));
    // The way back: M3, M4 and M9 belong to the drum only, and must be empty and disabled again
    // for the disc.
    choose("cbTipoPeca", 0);
    for (const char* box : {"M3", "M4", "M9"}) {
        QCOMPARE(edit(box)->text(), QString());
        QVERIFY(!edit(box)->isEnabled());
    }
    // Without hub empties the second C box; with hub or the empty entry enables it again.
    edit("M8")->setText(QStringLiteral("60"));
    choose("cbCubo", 2);
    QCOMPARE(edit("M8")->text(), QString());
    QVERIFY(!edit("M8")->isEnabled());
    choose("cbCubo", 1);
    QVERIFY(edit("M8")->isEnabled());
    // Without hub is chosen once more, so that entry 0 has a disabled M8 to enable; after the step
    // before, the box was already on.
    choose("cbCubo", 2);
    choose("cbCubo", 0);
    QVERIFY(edit("M8")->isEnabled());
}

// The stored market number is also the position of the single checked entry, except for 0, which
// checks all five, and for a number past the list such as 7, which checks none and leaves the
// selector's empty text.
void TestFmMenu::marketSelectorStartsWithTheStoredMarket_data() {
    QTest::addColumn<int>("marketNumber");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QString>("shown");
    QTest::newRow("not chosen") << 0 << QList<int>{0, 1, 2, 3, 4}
                                << "All, South America, Brazil, Europe, North America";
    QTest::newRow("South America") << 1 << QList<int>{1} << "South America";
    QTest::newRow("Brazil") << 2 << QList<int>{2} << "Brazil";
    QTest::newRow("North America") << 4 << QList<int>{4} << "North America";
    QTest::newRow("outside") << 7 << QList<int>{} << "Market";
}

void TestFmMenu::marketSelectorStartsWithTheStoredMarket() {
    QFETCH(int, marketNumber);
    QFETCH(QList<int>, checked);
    QFETCH(QString, shown);
    // Replaces the screen that init() built with the stored Brazil.
    m_screen = makeScreen(marketNumber);
    if (marketNumber == 0)
        shown.replace(QLatin1String("All"), text(78));
    QCOMPARE(markets()->count(), 5);
    QCOMPARE(markets()->itemText(0), text(78));
    QCOMPARE(markets()->itemText(3), QStringLiteral("Europe"));
    QCOMPARE(markets()->checkedIndexes(), checked);
    QCOMPARE(markets()->displayText(), shown);
    // The widget builds its text from its own checks and the logic from its own state. Comparing
    // the two shows that they agree after the start.
    QCOMPARE(markets()->displayText(), m_screen->logic().marketSelectorText());
    // The marker is set only when no market was stored. One stored market leaves it at 0.
    QCOMPARE(markets()->property("allMarker").toInt(), marketNumber == 0 ? 1 : 0);
}

void TestFmMenu::marketSelectorAllEntry() {
    showScreen();
    // Checked in the open list, as the user does.
    markets()->showPopup();
    QAbstractItemView* list = markets()->view();
    QTRY_VERIFY(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QCOMPARE(markets()->checkedIndexes(), QList<int>({0, 1, 2, 3, 4}));
    QCOMPARE(m_screen->logic().allMarker(), true);
    QCOMPARE(m_screen->logic().MarketClause(), kAllClause);

    // Unchecking another entry while "all" stays checked still searches every market.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(2, 0)).center());
    // Brazil loses its check, but "all" at position 0 keeps its own, and while that stands the
    // search below still uses the clause for every market.
    QCOMPARE(markets()->checkedIndexes(), QList<int>({0, 1, 3, 4}));
    markets()->hidePopup();
    click("Image8");
    // The code box is empty, so the search adds nothing after the two common clauses.
    QCOMPARE(m_screen->LastSearchFilter(), kAllClause + kDeveloped);

    // Unchecking "all" unchecks everything.
    markets()->setChecked(0, false);
    QVERIFY(markets()->checkedIndexes().isEmpty());
    QCOMPARE(markets()->displayText(), text(14));
    QCOMPARE(m_screen->logic().allMarker(), false);

    // Checking every entry by hand does not check "all".
    for (int position = 1; position < 5; ++position)
        markets()->setChecked(position, true);
    QCOMPARE(markets()->checkedIndexes(), QList<int>({1, 2, 3, 4}));
    // The numbers 1 to 5 come from four checked positions, so a position is not simply the number
    // in the database. The second CodMercado = 0 of kAllClause is missing because "all" is not
    // checked.
    QCOMPARE(m_screen->logic().MarketClause(),
             QStringLiteral(" (CodMercado = 0  or CodMercado = 1 or CodMercado = 2 or CodMercado = 3 or "
                            "CodMercado = 4 or CodMercado = 5)"));
}

void TestFmMenu::noMarketCheckedFindsNothing() {
    // Brazil is the only market checked at the start, so nothing is left after this.
    markets()->setChecked(2, false);
    QCOMPARE(markets()->displayText(), text(14));
    click("Image8");
    QVERIFY(gridIsEmpty());
    // The clause keeps CodMercado = 0 even without a check. The search still runs and sets its
    // filter; it only finds nothing.
    QCOMPARE(m_screen->LastSearchFilter(), QStringLiteral(" (CodMercado = 0 )") + kDeveloped);
    // A manufacturer chosen now lists only the all-vehicles entry.
    click("lblMenuVeiculo");
    choose("cbMontadora", 0);
    // The vehicle list depends on the checked markets too: without any, the manufacturer's
    // vehicles fall away and just the entry for all of them stays.
    QCOMPARE(combo("cbVeiculo")->count(), 1);
    QCOMPARE(combo("cbVeiculo")->itemText(0), text(78));
}

void TestFmMenu::codeSearch() {
    checkAllMarkets();
    click("Image8"); // every application
    // A reference to the logic's own lines, which the next search replaces. The code is therefore
    // copied into displayCode before it is searched for.
    const auto& all = m_screen->logic().lines();
    QVERIFY(all.size() > 10);
    QString displayCode;
    for (const GridLine& line : all) {
        // Column 6 holds the code. Headings are skipped by kind, and HP codes are passed over
        // because the expected filter below uses the 90 that goes with BD.
        if (line.kind == GridLine::Kind::Application && line.cells[6].startsWith(QLatin1String("BD"))) {
            displayCode = line.cells[6];
            break;
        }
    }
    QVERIFY(!displayCode.isEmpty());
    const QString digits = displayCode.mid(2);

    QTest::keyClicks(combo("cbCodKavrin")->lineEdit(), displayCode.toLower());
    QCOMPARE(combo("cbCodKavrin")->currentText(), displayCode);
    click("Label7");
    // For BD0001 the digits are 0001, and the filter asks for CodKavrin = 0001 or CodKavrin =
    // 900001.
    QCOMPARE(m_screen->LastSearchFilter(), kAllClause + kDeveloped + QStringLiteral(" AND (CodKavrin = ") +
                                               digits + QStringLiteral(" OR CodKavrin = 90") + digits +
                                               QLatin1Char(')'));
    int applications = 0;
    for (const GridLine& line : m_screen->logic().lines()) {
        if (line.kind == GridLine::Kind::Application) {
            ++applications;
            QCOMPARE(line.cells[6], displayCode);
        }
    }
    QVERIFY(applications > 0);
    QCOMPARE(grid()->model()->rowCount(), int(m_screen->logic().lines().size()));

    // The product code with leading zeros up to 17 digits names the same part.
    const std::size_t lines = m_screen->logic().lines().size();
    combo("cbCodKavrin")->setEditText(QString());
    // The keys before the digits are 13 long and end in 90, so with a code of four digits the
    // input has 17. The leading zeros must not matter: 900001 after eleven zeros still names
    // BD0001.
    QTest::keyClicks(combo("cbCodKavrin")->lineEdit(), QStringLiteral("0000000000090") + digits);
    click("Label7");
    QCOMPARE(m_screen->logic().lines().size(), lines);
}

void TestFmMenu::codeBoxTurnsLettersIntoCapitals() {
    showScreen();
    QComboBox* code = combo("cbCodKavrin");
    code->setFocus();
    QTest::keyClicks(code->lineEdit(), QStringLiteral("hp"));
    QCOMPARE(code->currentText(), QStringLiteral("HP"));
    QCOMPARE(code->maxVisibleItems(), 8);
    // The typed text is completed from the list.
    code->setEditText(QString());
    const QString first = code->itemText(0);
    // Four small letters or digits are typed. The box must turn them into capitals and complete
    // them to the first entry of the list that begins so, which is the entry they were taken from.
    QTest::keyClicks(code->lineEdit(), first.left(4).toLower());
    QCOMPARE(code->currentText(), first);
    // Typing, and Enter, search nothing and add nothing to the list.
    const int entries = code->count();
    // By default an editable QComboBox adds an unknown text to its list on Enter, and Enter in a
    // dialog can press a default button. Neither may happen here, nor may a search start.
    QTest::keyClick(code->lineEdit(), Qt::Key_Return);
    QCOMPARE(code->count(), entries);
    QCOMPARE(m_screen->LastSearchFilter(), clearFilter());
    QVERIFY(m_screen->isVisible());
}

void TestFmMenu::vehicleSearch() {
    checkAllMarkets();
    click("lblMenuVeiculo");
    choose("cbMontadora", 0);
    const QString manufacturer = combo("cbMontadora")->currentText();
    QComboBox* vehicles = combo("cbVeiculo");
    QVERIFY(vehicles->count() > 1);
    QCOMPARE(vehicles->itemText(0), text(78));
    // The entry for all vehicles becomes current by itself, so a search right after choosing the
    // manufacturer covers all of its vehicles.
    QCOMPARE(vehicles->currentIndex(), 0);

    click("Image5");
    const QString filter = m_screen->LastSearchFilter();
    QVERIFY(filter.startsWith(kAllClause + kDeveloped + QStringLiteral(" AND CODMONTADORA = ")));
    // The entry for all vehicles adds no vehicle clause. Only a single vehicle does, as the second
    // search shows.
    QVERIFY(!filter.contains(QLatin1String("CODVEICULO")));
    int applications = 0;
    for (const GridLine& line : m_screen->logic().lines()) {
        if (line.kind == GridLine::Kind::Manufacturer)
            QCOMPARE(line.cells[0], manufacturer);
        // Adds 1 for an application line and 0 for a heading, since a bool counts as a number
        // here.
        applications += line.kind == GridLine::Kind::Application;
    }
    QVERIFY(applications > 0);

    // One vehicle.
    choose("cbVeiculo", 1);
    click("Label2");
    QVERIFY(m_screen->LastSearchFilter().contains(QLatin1String(" AND CODVEICULO = ")));
    QVERIFY(!gridIsEmpty());
    for (const GridLine& line : m_screen->logic().lines()) {
        // The first cell of an application begins with the vehicle's name, and "  -  " separates
        // it from what follows; section 0 is the part before that.
        if (line.kind == GridLine::Kind::Application)
            QCOMPARE(line.cells[0].section(QLatin1String("  -  "), 0, 0), vehicles->itemText(1));
    }
    // A year and the front axle narrow it down.
    choose("cbEixo", 1);
    edit("edtAno")->setText(QStringLiteral("2000"));
    click("Label2");
    // A year asks for parts whose range holds it: with 2000 the first year must be 2000 or earlier
    // and the last year 2000 or later. A missing last year counts as still open.
    QVERIFY(m_screen->LastSearchFilter().endsWith(QLatin1String(
        " AND ANOFABRMIN <= 2000 AND (AnoFabrMax >= 2000 OR AnoFabrMax IS NULL) AND (EIXO = 1 OR "
        "EIXO = 3)")));
    for (const GridLine& line : m_screen->logic().lines()) {
        if (line.kind == GridLine::Kind::Application && !line.cells[1].isEmpty())
            QCOMPARE(line.cells[2], QStringLiteral("o"));
    }
}

void TestFmMenu::vehicleSearchWithoutManufacturerDoesNothing() {
    click("Image8");
    const QString before = m_screen->LastSearchFilter();
    const auto rows = grid()->model()->rowCount();
    click("lblMenuVeiculo"); // clears the grid
    click("Image8");         // the code search's picture is hidden with its panel, but still its command
    // The mode change reset the manufacturer, so this search has nothing to go by and must leave
    // everything alone. The filter and the row count equal the first ones because the same code
    // search was run again just before.
    click("Image5");
    QCOMPARE(m_screen->LastSearchFilter(), before);
    QCOMPARE(grid()->model()->rowCount(), rows);
    QVERIFY(m_messages.shown.isEmpty());
}

void TestFmMenu::originalNumberSearch() {
    checkAllMarkets();
    click("lblMenuNumOriginal");
    data::Table& numbers = m_tables.cdsPesqNumOriNumOriginal;
    // A search can leave a filter on this table; without switching it off, the loop might see only
    // some of the numbers.
    numbers.setFiltered(false);
    bool found = false;
    for (numbers.first(); !numbers.eof() && !found; numbers.next()) {
        const QString number = QString::fromStdString(numbers.text("CodigoOriginal"));
        const QString code = QString::fromStdString(numbers.text("CodKavrin"));
        edit("edtNumeroOriginal")->clear();
        // Typed in small letters, found all the same.
        QTest::keyClicks(edit("edtNumeroOriginal"), number.toLower());
        click("Image4");
        QCOMPARE(m_screen->LastSearchFilter(),
                 kAllClause + kDeveloped + QStringLiteral(" AND CODKAVRIN = ") + code);
        // Not every part with an original number has an application to show. The loop then tries
        // the next number, and the check after it demands that one of them led to lines.
        if (gridIsEmpty())
            continue;
        found = true;
        for (const GridLine& line : m_screen->logic().lines()) {
            if (line.kind == GridLine::Kind::Application)
                QCOMPARE(line.cells[6], DisplayCode(code));
        }
        // With a trailing blank nothing is found.
        QTest::keyClick(edit("edtNumeroOriginal"), Qt::Key_Space);
        click("Label5");
        // An unknown number is searched for as code -1, which leaves the blank line. The blank
        // typed at the end is kept and not trimmed, so it makes the number unknown.
        QCOMPARE(m_screen->LastSearchFilter(),
                 kAllClause + kDeveloped + QStringLiteral(" AND CODKAVRIN = -1"));
        QVERIFY(gridIsEmpty());
    }
    QVERIFY(found);
}

void TestFmMenu::dimensionSearch() {
    checkAllMarkets();
    click("lblMenuMedidas");
    click("Image3");
    // Without any measure each disc fits, and the filter lists the codes found one after the other
    // behind a fixed CodKavrin = 0.
    const QString discFilter = m_screen->LastSearchFilter();
    QVERIFY(discFilter.startsWith(kAllClause + kDeveloped +
                                  QStringLiteral(" AND (CodKavrin = 0  OR CodKavrin = ")));
    QVERIFY(!gridIsEmpty());
    for (const GridLine& line : m_screen->logic().lines()) {
        if (line.kind == GridLine::Kind::Application)
            QCOMPARE(line.cells[4], text(45));
    }
    // A drum with a diameter far outside every part finds nothing.
    choose("cbTipoPeca", 1);
    edit("M3")->setText(QStringLiteral("5"));
    click("Label9");
    QVERIFY(gridIsEmpty());
    // Nothing fitted, so the list in the filter holds only its fixed first entry.
    QVERIFY(m_screen->LastSearchFilter().endsWith(QLatin1String(" AND (CodKavrin = 0 ) ")));
}

void TestFmMenu::productPhotoRunsTheDimensionSearch() {
    // From the code mode, with the dimension inputs as a reset leaves them: every disc.
    checkAllMarkets();
    click("Image10");
    QVERIFY(!gridIsEmpty());
    for (const GridLine& line : m_screen->logic().lines()) {
        if (line.kind == GridLine::Kind::Application)
            QCOMPARE(line.cells[4], text(45));
    }
    // isVisibleTo() tells whether the panel would show if the window did, which works without
    // showing it. The photo runs the dimension search but must not leave the code mode.
    QVERIFY(widget<QWidget>("Panel2")->isVisibleTo(m_screen.get()));
}

// The limits 1900 and 2100 belong to the allowed years, and an empty box is allowed too. The other
// rows must bring the message.
void TestFmMenu::yearMessage_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("message");
    QTest::newRow("three digits") << "205" << true;
    QTest::newRow("below 1900") << "1899" << true;
    QTest::newRow("above 2100") << "2101" << true;
    QTest::newRow("a letter") << "20a5" << true;
    QTest::newRow("1900") << "1900" << false;
    QTest::newRow("2100") << "2100" << false;
    QTest::newRow("empty") << "" << false;
}

void TestFmMenu::yearMessage() {
    QFETCH(QString, year);
    QFETCH(bool, message);
    showScreen();
    checkAllMarkets();
    click("lblMenuVeiculo");
    choose("cbMontadora", 0);
    click("Image5");
    // The search above ran with an empty year box. Its filter and row count are the state that a
    // refused year must leave untouched.
    const QString before = m_screen->LastSearchFilter();
    const int rows = grid()->model()->rowCount();
    QTest::keyClicks(edit("edtAno"), year);
    QCOMPARE(edit("edtAno")->text(), year);
    // Takes the focus out of the year box. Otherwise the check below, that the screen moves it
    // there after the message, would hold without the screen doing anything.
    combo("cbMontadora")->setFocus();
    click("Image5");
    if (message) {
        QCOMPARE(m_messages.shown.size(), 1);
        QCOMPARE(m_messages.shown[0].icon, UserMessages::Icon::Warning);
        QCOMPARE(m_messages.shown[0].caption, QStringLiteral("Kavrin"));
        QCOMPARE(m_messages.shown[0].text, text(129));
        QCOMPARE(QApplication::focusWidget(), edit("edtAno"));
        QCOMPARE(m_screen->LastSearchFilter(), before);
        QCOMPARE(grid()->model()->rowCount(), rows);
    } else {
        QVERIFY(m_messages.shown.isEmpty());
        // An allowed year must add its clause to the filter, and the empty box must not.
        QCOMPARE(m_screen->LastSearchFilter().contains(QLatin1String("ANOFABRMIN")), !year.isEmpty());
    }
}

void TestFmMenu::gridShowsTheLogicsLinesWithTheirHeights() {
    checkAllMarkets();
    click("Image8");
    const auto& lines = m_screen->logic().lines();
    QAbstractItemModel* model = grid()->model();
    QCOMPARE(model->rowCount(), int(lines.size()));
    QCOMPARE(model->columnCount(), 8);
    int markets = 0;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        // The height comes from each line's kind, so the view has to set it again for the lines of
        // each search.
        QCOMPARE(grid()->rowHeight(int(row)), lines[row].rowHeight());
        for (int column = 0; column < 8; ++column)
            QCOMPARE(model->index(int(row), column).data().toString(), lines[row].cells[std::size_t(column)]);
        markets += lines[row].kind == GridLine::Kind::Market;
    }
    QVERIFY(markets >= 2); // several markets, each with its heading
    QCOMPARE(lines[0].kind, GridLine::Kind::Market);
    // Row 0 is a market heading, row 1 the manufacturer heading under it and row 2 the first
    // application, and the three kinds have the heights 20, 19 and 18.
    QCOMPARE(grid()->rowHeight(0), 20);
    QCOMPARE(grid()->rowHeight(1), 19);
    QCOMPARE(grid()->rowHeight(2), 18);
    const int widths[] = {265, 80, 30, 30, 80, 80, 90, 90};
    for (int column = 0; column < 8; ++column)
        QCOMPARE(grid()->columnWidth(column), widths[column]);
    QVERIFY(grid()->horizontalHeader()->isHidden());
    QVERIFY(grid()->verticalHeader()->isHidden());
    // The grid begins one pixel left of the window and is 773 wide in a window of 771, so it
    // reaches one pixel past it on both sides.
    QCOMPARE(grid()->geometry(), QRect(-1, 326, 773, 200));

    // A search that finds nothing leaves one empty line.
    combo("cbCodKavrin")->setEditText(QStringLiteral("BD9999"));
    click("Image8");
    // The same model object is asked again: a search resets the model and does not give the view a
    // new one.
    QCOMPARE(model->rowCount(), 1);
}

// The model shows the logic's lines without copying them: it must let go of them before a search
// frees them, and never refer to any lines but the logic's current ones.
void TestFmMenu::gridLetsGoOfTheLinesBeforeASearchReplacesThem() {
    auto* model = qobject_cast<ResultsGridModel*>(grid()->model());
    QVERIFY(model);
    // A check macro inside a lambda would only leave the lambda. The moments that went wrong are
    // collected here and compared once at the end, which also names them.
    QStringList faults;
    const auto check = [&](const char* when) {
        // Equal addresses mean that the model looks at the very lines the logic holds now. An
        // empty span is allowed, as it is the state in which the model has let go of them.
        const std::span<const GridLine> shown = model->lines();
        if (!shown.empty() && shown.data() != m_screen->logic().lines().data())
            faults << QString::fromLatin1(when);
    };
    QObject watching; // the connections end with the test
    connect(model, &QAbstractItemModel::modelAboutToBeReset, &watching, [&] { check("before a reset"); });
    connect(model, &QAbstractItemModel::modelReset, &watching, [&] { check("after a reset"); });
    showScreen();
    checkAllMarkets();
    click("Image8"); // every application
    // A click between two searches makes the view and its selection use the current lines, so the
    // next replacement meets a grid in use.
    clickRow(3);
    click("Label7");
    click("lblMenuVeiculo"); // a mode change clears the results
    choose("cbMontadora", 0);
    click("Image5");
    QCOMPARE(faults, QStringList());
    // The last search must have brought lines, otherwise an empty model would pass each check
    // above without having shown anything.
    QVERIFY(model->rowCount() > 1);
}

void TestFmMenu::gridDrawing() {
    showScreen();
    checkAllMarkets();
    click("Image8");
    const auto& lines = m_screen->logic().lines();
    // Select an application line on an odd row, with the next row unselected.
    int selectedRow = -1;
    // Rows 0 to 2 are the first two headings and the first application, so the search starts at 3.
    // It needs an odd row, whose colour differs from an even one, with another application right
    // below for comparison.
    for (std::size_t row = 3; row + 1 < lines.size(); ++row) {
        if (row % 2 == 1 && lines[row].kind == GridLine::Kind::Application &&
            lines[row + 1].kind == GridLine::Kind::Application) {
            selectedRow = int(row);
            break;
        }
    }
    QVERIFY(selectedRow > 0);
    clickRow(selectedRow);
    QTableView* view = grid();
    const QImage image = view->viewport()->grab().toImage();
    // The picture is measured in device pixels and visualRect() in logical ones. With a ratio of
    // 2, the point 100 of a cell lies at pixel 200, so both coordinates are multiplied.
    const qreal ratio = image.devicePixelRatio();
    // A pixel near the bottom right of a cell, inside its grid lines, where no text reaches.
    const auto background = [&](int row, int column) {
        const QRect cell = view->visualRect(view->model()->index(row, column));
        return image.pixelColor(QPoint(int((cell.right() - 2) * ratio), int((cell.bottom() - 1) * ratio)));
    };
    QCOMPARE(background(0, 7), QColor(177, 177, 177));
    // Row 1 is selected after the search but, as a heading, not drawn so.
    QCOMPARE(background(1, 7), QColor(200, 200, 200));
    // The selected row has its own dark colour, which replaces the 240 grey that an odd
    // application row has otherwise.
    QCOMPARE(background(selectedRow, 7), QColor(55, 55, 55));
    const int next = selectedRow + 1; // even
    QCOMPARE(background(next, 7), QColor(Qt::white));
    for (std::size_t row = 2; row < lines.size(); ++row) {
        const QRect cell = view->visualRect(view->model()->index(int(row), 7));
        // The picture holds only what the viewport shows; a row that is cut off or scrolled away
        // has no pixel to read.
        if (!view->viewport()->rect().contains(cell))
            continue;
        if (lines[row].kind == GridLine::Kind::Application && int(row) != selectedRow)
            QCOMPARE(background(int(row), 7), row % 2 == 0 ? QColor(Qt::white) : QColor(240, 240, 240));
    }
}

void TestFmMenu::gridClickRule() {
    showScreen();
    checkAllMarkets();
    click("Image8");
    QItemSelectionModel* selection = grid()->selectionModel();
    // Right after a search: CurrentRow 0, the selection on the manufacturer heading of row 1.
    QCOMPARE(m_screen->CurrentRow(), 0);
    QCOMPARE(selection->currentIndex().row(), 1);
    QVERIFY(selection->isRowSelected(1, {}));

    // A click on a manufacturer heading selects the first application under it.
    clickRow(1);
    QCOMPARE(m_screen->CurrentRow(), 1);
    // CurrentRow() stays at the row that was pressed, while the selection moves on to the first
    // application. The two differ after a click on a heading, so code that needs one must not read
    // the other.
    QCOMPARE(selection->currentIndex().row(), 2);
    QVERIFY(selection->isRowSelected(2, {}));
    QVERIFY(!selection->isRowSelected(1, {}));

    // A click on an application line selects that line.
    const auto& lines = m_screen->logic().lines();
    // Starts below the application in row 2, so the click has to move the selection to a new row.
    int application = 3;
    while (lines[std::size_t(application)].kind != GridLine::Kind::Application)
        ++application;
    clickRow(application);
    QCOMPARE(m_screen->CurrentRow(), application);
    QCOMPARE(selection->currentIndex().row(), application);

    // A click on the market heading moves the selection to the manufacturer heading under it.
    clickRow(0);
    QCOMPARE(m_screen->CurrentRow(), 0);
    // The step from a market heading is just one row down, to the manufacturer heading, and does
    // not go on to the application.
    QCOMPARE(selection->currentIndex().row(), 1);

    // A press below the last row is row 0.
    clickRow(application);
    grid()->scrollToBottom();
    const QRect last = grid()->visualRect(grid()->model()->index(int(lines.size()) - 1, 0));
    // There is a place to press below the last row only if the rows do not fill the viewport;
    // otherwise this part is passed over.
    if (last.bottom() + 5 < grid()->viewport()->height()) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, QPoint(10, last.bottom() + 4));
        QCOMPARE(m_screen->CurrentRow(), 0);
    }
}

void TestFmMenu::keyboardMovesCurrentRow() {
    showScreen();
    checkAllMarkets();
    click("Image8");
    clickRow(2);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Down);
    // With the arrow keys the current row and the selection move together, unlike after a click on
    // a heading.
    QCOMPARE(m_screen->CurrentRow(), 3);
    QCOMPARE(grid()->selectionModel()->currentIndex().row(), 3);
    QTest::keyClick(grid(), Qt::Key_Up);
    QCOMPARE(m_screen->CurrentRow(), 2);
}

void TestFmMenu::doubleClickAndEnter() {
    showScreen();
    checkAllMarkets();
    click("Image8");
    const auto& lines = m_screen->logic().lines();
    // Turns the shown code of a row into the code the sheet is opened with: BD0001 becomes 900001
    // and HP0001 becomes 950001. The lines are read at the time of the call.
    const auto codeOf = [&](int row) -> QString {
        const QString display = lines[std::size_t(row)].cells[6];
        return (display.startsWith(QLatin1String("HP")) ? QStringLiteral("95") : QStringLiteral("90")) +
               display.mid(2);
    };
    // Row 0, the first market heading: the sheet of row 2, the first application.
    clickRow(0, true);
    // Row 0 is two steps away from an application, the market and then the manufacturer heading,
    // and the double click must go past both.
    QCOMPARE(m_sheets, QStringList{codeOf(2)});
    // A manufacturer heading opens the application under it.
    clickRow(1, true);
    QCOMPARE(m_sheets.last(), codeOf(2));
    // An application line opens its own part, by double click and by Enter.
    int application = 3;
    while (lines[std::size_t(application)].kind != GridLine::Kind::Application)
        ++application;
    clickRow(application, true);
    QCOMPARE(m_sheets.last(), codeOf(application));
    clickRow(application + 1);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Return);
    // Three double clicks and one Return make four sheets. The single click before the key selects
    // a row and must not open one.
    QCOMPARE(m_sheets.size(), 4);
    QCOMPARE(m_sheets.last(), codeOf(application + 1));
    // Key_Enter is the key of the number pad, a different code from Key_Return, and must act the
    // same.
    QTest::keyClick(grid(), Qt::Key_Enter);
    QCOMPARE(m_sheets.size(), 5);
    // Other keys open nothing; Enter does not reach the window.
    QTest::keyClick(grid(), Qt::Key_Space);
    QCOMPARE(m_sheets.size(), 5);
    QVERIFY(m_screen->isVisible());
}

void TestFmMenu::doubleClickOnAnEmptyGridOpensNothing() {
    showScreen();
    QVERIFY(gridIsEmpty());
    // The blank line of an empty result is a real row that can be hit, so the screen itself has to
    // refuse to open a sheet for it.
    clickRow(0, true);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Return);
    QVERIFY(m_sheets.isEmpty());
}

void TestFmMenu::updaterCommand() {
    widget<QAction>("CustomItem5")->trigger();
    const QString folder = platform::programFolder();
    // The folder stands directly before the file name, so programFolder() is expected to end with
    // a separator. The updater gets the argument 1 and runs in that same folder.
    QCOMPARE(m_starter.started, QStringList{folder + QStringLiteral("atualiza.exe|1|") + folder});
}

// An empty second column means that nothing may be opened. A mailto link takes further headers
// after a question mark, so only a plain address is accepted: one with a question mark, an
// ampersand, a percent sign or a blank, or without an at sign, opens no mail.
void TestFmMenu::mailCommand_data() {
    QTest::addColumn<QString>("address"); // empty: the setting is missing
    QTest::addColumn<QString>("opened");
    QTest::newRow("default") << ""
                             << QStringLiteral("mailto:") + appconfig::kDefaultSupportEmail +
                                    QStringLiteral("?subject=Kavrin Catalog");
    QTest::newRow("setting") << "help@brakes.example"
                             << "mailto:help@brakes.example?subject=Kavrin Catalog";
    QTest::newRow("with a header") << "help@brakes.example?cc=x@y.example"
                                   << "";
    QTest::newRow("with a blank") << "help@brakes.example other"
                                  << "";
    QTest::newRow("with an ampersand") << "help@brakes.example&calc"
                                       << "";
    QTest::newRow("escaped") << "help%40brakes.example"
                             << "";
    QTest::newRow("no address") << "brakes.example"
                                << "";
}

void TestFmMenu::mailCommand() {
    QFETCH(QString, address);
    QFETCH(QString, opened);
    // Written after init() built the screen, so the command must read the setting when it is
    // triggered and not once at the start.
    if (!address.isEmpty())
        m_settingsStore.writeString(appconfig::kConfigKey, appconfig::kSupportEmailName, address);
    widget<QAction>("CustomItem4")->trigger();
    // A refused address must lead to no call at all, not to one with the default address.
    QCOMPARE(m_starter.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
    QVERIFY(m_starter.started.isEmpty());
}

void TestFmMenu::languageCommandHidesTheScreen() {
    // Shown modally, as the data form shows it: the modal show goes on while the language screen
    // waits for the user (its choice ends the program), and the language screen takes input.
    QPointer<TFmMenu> screen = m_screen.get();
    bool languageScreenShown = false;
    bool searchScreenHidden = false;
    int languageClicks = 0;
    // The timer fires once exec() below runs its event loop, since exec() does not return before
    // the dialog ends. The lambdas refer to local variables of this function, which stay alive
    // during that time.
    QTimer::singleShot(0, this, [&, screen] {
        widget<QAction>("CustomItem1")->trigger();
        // Gives the event loop a moment to show the one screen and hide the other before both are
        // looked at.
        QTimer::singleShot(50, this, [&, screen] {
            if (!screen)
                return;
            // All of this must hold together: the language screen exists and shows, is not modal
            // itself, and is the one the search screen names as its own.
            languageScreenShown = m_languageScreen && m_languageScreen->isVisible() &&
                                  !m_languageScreen->isModal() &&
                                  screen->languageScreen() == m_languageScreen;
            searchScreenHidden = !screen->isVisible();
            if (languageScreenShown) {
                auto* choice = m_languageScreen->findChild<QPushButton*>();
                connect(choice, &QPushButton::clicked, this, [&] { ++languageClicks; });
                // A click that the button receives shows that the language screen takes input
                // although the search screen was shown modally.
                QTest::mouseClick(choice, Qt::LeftButton);
            }
            screen->show();
            // Ends exec() with a value of its own. A QDialog that is simply hidden leaves exec()
            // at once, so the 5 below shows that the modal show went on while the screen was
            // hidden.
            screen->done(5);
        });
    });
    QCOMPARE(m_screen->exec(), 5);
    QVERIFY(languageScreenShown);
    QVERIFY(searchScreenHidden);
    QCOMPARE(languageClicks, 1);
}

void TestFmMenu::reportCommandsWaitForTheirScreens() {
    widget<QAction>("CustomItem7")->trigger();
    widget<QAction>("CustomItem8")->trigger();
    widget<QAction>("actProductRange")->trigger();
    widget<QAction>("actCrossReference")->trigger();
    // The report selection is called with 1 and 3 by the first two commands; the other two leave
    // the numbers that makeScreen() records for them. The order is that of the triggers above.
    QCOMPARE(m_reports, QList<int>({1, 3, 63, 61}));
    // No waiting cursor may be left over after the commands are done.
    QVERIFY(!QApplication::overrideCursor());
    click("lblVisualizarImpressao");
    click("Image2");
    // The caption and the picture are two ways to the same print command, so two clicks make two
    // calls.
    QCOMPARE(m_prints, 2);
    // F2 is only the print label's tooltip.
    QTest::keyClick(m_screen.get(), Qt::Key_F2);
    QCOMPARE(m_prints, 2);
}

void TestFmMenu::escapeDoesNotCloseTheWindow() {
    showScreen();
    QTest::keyClick(m_screen.get(), Qt::Key_Escape);
    // QDialog answers Escape by rejecting, which hides the window, so the screen has to keep this
    // key from doing that.
    QVERIFY(m_screen->isVisible());
    QCOMPARE(m_screen->result(), 0);
}

void TestFmMenu::formCreateRunsAgainByName() {
    checkAllMarkets();
    click("Image8");
    QVERIFY(!gridIsEmpty());
    // The data form's reload calls it by name.
    QVERIFY(QMetaObject::invokeMethod(m_screen.get(), "FormCreate"));
    QVERIFY(gridIsEmpty());
    QCOMPARE(m_screen->LastSearchFilter(), clearFilter());
    // The start is repeated in full: the check on every market is gone, and the stored one,
    // Brazil, is back.
    QCOMPARE(markets()->checkedIndexes(), QList<int>{2});
    QVERIFY(combo("cbMontadora")->count() > 0);
}

namespace {

// What the mode panels hold: every list with its entries and choice, every caption, every
// box's state, and the order the Tab key takes through the inputs.
QStringList panelState(const TFmMenu& screen) {
    QStringList state;
    for (const char* name : {"Panel4", "Panel8", "Panel1", "Panel7", "crossReferencePanel"}) {
        const auto* panel = screen.findChild<QWidget*>(QLatin1String(name));
        for (const QComboBox* box : panel->findChildren<QComboBox*>()) {
            QStringList entries;
            for (int at = 0; at < box->count(); ++at)
                entries.append(box->itemText(at));
            // One line per list, as name=entry|entry@index, with " off" added if it is disabled.
            // An index of -1 means that nothing is chosen.
            state.append(box->objectName() + QLatin1Char('=') + entries.join(QLatin1Char('|')) +
                         QLatin1Char('@') + QString::number(box->currentIndex()) +
                         (box->isEnabled() ? QString() : QStringLiteral(" off")));
        }
        for (const QLabel* caption : panel->findChildren<QLabel*>())
            state.append(caption->objectName() + QLatin1Char(':') + caption->text() +
                         (caption->pixmap().isNull() ? QString() : QStringLiteral(" [picture]")) +
                         (caption->isHidden() ? QStringLiteral(" hidden") : QString()));
        for (const QLineEdit* box : panel->findChildren<QLineEdit*>())
            state.append(box->objectName() + (box->isEnabled() ? QString() : QStringLiteral(" off")));
    }
    QWidget* first = screen.findChild<QWidget*>(QStringLiteral("Escolhe_Mercado"));
    QStringList tabOrder;
    // The focus chain is a ring, so the walk ends when it is back at the market selector. The
    // limit of 60 names ends it if that never happens.
    for (QWidget* at = first->nextInFocusChain(); at != first && tabOrder.size() < 60;
         at = at->nextInFocusChain()) {
        // The chain also holds widgets that Tab does not stop at, such as labels; they are left
        // out, since only the order the user meets counts.
        if (at->focusPolicy() & Qt::TabFocus)
            tabOrder.append(at->objectName());
    }
    state.append(QStringLiteral("tab: ") + tabOrder.join(QLatin1Char(' ')));
    return state;
}

} // namespace

// The rows are the three events that must bring the missing panels: showing the window, entering
// another mode, and a menu command. The last two must build them at once, without the window ever
// being shown.
void TestFmMenu::hiddenPanelsBuiltLater_data() {
    QTest::addColumn<QString>("trigger");
    QTest::newRow("after the first paint") << QStringLiteral("paint");
    QTest::newRow("by a mode command before it") << QStringLiteral("mode");
    QTest::newRow("by a menu command before it") << QStringLiteral("menu");
}

// The program's start builds the other modes' panels after the screen first shows: until then
// the screen searches by Kavrin code as ever, and once built they hold what they would have held
// had they come with the screen.
void TestFmMenu::hiddenPanelsBuiltLater() {
    QFETCH(QString, trigger);
    // Taken from the screen of init(), which built its panels together with itself. It is the
    // measure for the screen that replaces it on the next line.
    const QStringList builtWithTheScreen = panelState(*m_screen);
    m_screen = makeScreen(kMarket, true);
    // Asked with findChild() because widget() would end the program for a missing name. It makes
    // sure that the panels really are missing before the trigger.
    QVERIFY(!m_screen->findChild<QComboBox*>(QStringLiteral("cbMontadora")));
    QCOMPARE(m_screen->LastSearchFilter(), clearFilter());
    QVERIFY(combo("cbCodKavrin")->count() > 0);

    if (trigger == QLatin1String("paint")) {
        showScreen();
        // The panels come some time after the window shows, so this has to wait, with a wide limit
        // for slow machines.
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->findChild<QComboBox*>(QStringLiteral("cbMontadora")), 30000);
    } else if (trigger == QLatin1String("mode")) {
        // The command is called directly and checked without any wait, so the panel must exist
        // when the call returns. The way back to the code mode then makes the state comparable
        // with the first screen.
        m_screen->lblMenuVeiculoClick();
        QVERIFY(!widget<QWidget>("Panel4")->isHidden());
        QVERIFY(!combo("cbMontadora")->isHidden());
        m_screen->lblCodigoKavrinClick();
    } else {
        m_screen->findChild<QAction*>(QStringLiteral("actProductRange"))->trigger();
        // The command itself must still do its work, here the call recorded as 63, and the
        // comparison below then expects the panels to be there too.
        QCOMPARE(m_reports, QList<int>{63});
    }
    QCOMPARE(panelState(*m_screen), builtWithTheScreen);

    // And the panels work as ever.
    checkAllMarkets();
    m_screen->lblMenuVeiculoClick();
    choose("cbMontadora", 0);
    QVERIFY(combo("cbVeiculo")->count() > 0);
}

// ---------------------------------------------------------------------------------------------
// Cross reference

QString TestFmMenu::sampleNumber(const QString& kind) const {
    std::optional<testsupport::SampleNumber> sample;
    // Needs no search in the tables, so it returns before the check for a missing sample further
    // down.
    if (kind == QLatin1String("kavrin"))
        return DisplayCode(QStringLiteral("900001"));
    if (kind == QLatin1String("original"))
        sample = testsupport::originalNumber(m_tables);
    else if (kind == QLatin1String("competitor"))
        sample = testsupport::visibleCompetitorNumber(m_tables);
    else if (kind == QLatin1String("hidden competitor"))
        sample = testsupport::hiddenCompetitorNumber(m_tables);
    else
        return kind;
    // A demo catalogue without such a number makes the tests for it pointless, so the run stops
    // with the kind named and does not go on with an empty one.
    if (!sample)
        qFatal("the demo catalogue has no %s number", qPrintable(kind));
    return sample->number;
}

// The lengths cover a few keys and a whole number, and the letters both cases. The last row is a
// number nobody has, for which no list may open.
void TestFmMenu::numberSuggestions_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("typedLength"); // how much of the number is typed; 0: all of it
    QTest::addColumn<bool>("lowerCase");
    QTest::newRow("Kavrin codes") << "kavrin" << 3 << true;
    QTest::newRow("original number, start") << "original" << 3 << false;
    QTest::newRow("competitor number, start") << "competitor" << 4 << true;
    QTest::newRow("competitor number, whole") << "competitor" << 0 << false;
    QTest::newRow("unknown number") << "QQ-ZZ-9" << 0 << false;
}

void TestFmMenu::numberSuggestions() {
    QFETCH(QString, kind);
    QFETCH(int, typedLength);
    QFETCH(bool, lowerCase);
    openNumberMode();
    QString typed = sampleNumber(kind);
    if (typedLength > 0)
        typed = typed.left(typedLength);
    if (lowerCase)
        typed = typed.toLower();
    QTest::keyClicks(edit("numberEdit"), typed);

    // The expected list comes from the screen's own cross reference with the limit of 20, so the
    // test checks that the list shows this answer, in this order, and not which numbers it holds.
    const std::vector<CrossSuggestion> expected = m_screen->crossReference().Suggest(typed, 20);
    QAbstractItemView* list = suggestionList();
    if (expected.empty()) {
        QVERIFY(!list->isVisible());
        return;
    }
    // The list does not have to open with the last key, so the test waits for it before it reads
    // the rows.
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 10000);
    QAbstractItemModel* model = list->model();
    QCOMPARE(model->rowCount(), int(expected.size()));
    QVERIFY(model->rowCount() <= 20);
    for (int row = 0; row < model->rowCount(); ++row) {
        const CrossSuggestion& suggestion = expected[std::size_t(row)];
        QCOMPARE(model->index(row, 0).data().toString(), SuggestionText(suggestion, kLanguage));
        // Both sides are normalised first: what was typed matches the start of a number whatever
        // its separators and capitals.
        QVERIFY(NormaliseNumber(suggestion.number).startsWith(NormaliseNumber(typed)));
    }

    // Choosing the last one puts its number in the box and shows its parts.
    const QModelIndex last = model->index(model->rowCount() - 1, 0);
    list->scrollTo(last);
    // The row was scrolled into view just before, because the list can be longer than what it
    // shows and a click outside would miss.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(last).center());
    QTRY_COMPARE_WITH_TIMEOUT(edit("numberEdit")->text(), expected.back().number, 10000);
    QVERIFY(!list->isVisible());
    QVERIFY(label("matchLabel")->toolTip().contains(expected.back().displayCode));
    QVERIFY(!gridIsEmpty());
}

void TestFmMenu::suggestionPickedWithTheKeyboard() {
    openNumberMode();
    QTest::keyClicks(edit("numberEdit"), QStringLiteral("bd0"));
    QAbstractItemView* list = suggestionList();
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 10000);
    const std::vector<CrossSuggestion> expected =
        m_screen->crossReference().Suggest(QStringLiteral("bd0"), 20);
    QVERIFY(expected.size() > 1);
    // The first Down goes to the first suggestion and the second to the next one, so the expected
    // entry has index 1. That is why more than one is demanded above.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), 10000);
    QCOMPARE(edit("numberEdit")->text(), expected[1].number);
    QVERIFY(label("matchLabel")->toolTip().contains(expected[1].displayCode));
    QVERIFY(!gridIsEmpty());
}

// An unknown number is a proper search too: it sets its filter and its text, and only finds
// nothing.
void TestFmMenu::numberSearchByEnter_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("found");
    QTest::newRow("Kavrin code") << "kavrin" << true;
    QTest::newRow("original number") << "original" << true;
    QTest::newRow("competitor number") << "competitor" << true;
    QTest::newRow("unknown number") << "NO-SUCH-99" << false;
}

void TestFmMenu::numberSearchByEnter() {
    QFETCH(QString, kind);
    QFETCH(bool, found);
    openNumberMode();
    // Typed in small letters with other separators: compared as letters and digits only.
    const QString number = sampleNumber(kind);
    QString typed;
    // Puts a dash in wherever the text so far, dashes included, has a length divisible by three.
    // BD0001 becomes bd0-00-1, which only matches if case and separators are ignored.
    for (const QChar c : NormaliseNumber(number)) {
        if (!typed.isEmpty() && typed.size() % 3 == 0)
            typed += QLatin1Char('-');
        typed += c.toLower();
    }
    QTest::keyClicks(edit("numberEdit"), typed);
    // The keys go where the user's would: to the suggestions while they show. Enter searches
    // what was typed unless a suggestion was picked with the arrow keys.
    QWidget* keys =
        suggestionList()->isVisible() ? static_cast<QWidget*>(suggestionList()) : edit("numberEdit");
    QTest::keyClick(keys, Qt::Key_Return);
    // Enter without a picked suggestion must leave the text as it was typed, and not replace it
    // with the first number of the list.
    QCOMPARE(edit("numberEdit")->text(), typed);

    const std::vector<CrossMatch> matches = m_screen->crossReference().Lookup(typed);
    QCOMPARE(!matches.empty(), found);
    QTRY_VERIFY_WITH_TIMEOUT(!suggestionList()->isVisible(), 10000);
    QCOMPARE(label("matchLabel")->toolTip(), MatchLine(typed, matches, kLanguage));
    QVERIFY(m_screen->LastSearchFilter().startsWith(kAllClause + kDeveloped));
    if (!found) {
        QCOMPARE(label("matchLabel")->text(), text(44));
        QVERIFY(gridIsEmpty());
        return;
    }
    // "number · source → code" for what it matched; the grid holds those parts only.
    const CrossMatch& first = matches.front();
    QVERIFY(label("matchLabel")
                ->toolTip()
                .startsWith(first.number + QStringLiteral(u" \u00B7 ") + first.source +
                            QStringLiteral(u" \u2192 ") + first.displayCode));
    QSet<QString> codes;
    // One number can match several parts, so the codes are gathered in a set and each application
    // line must belong to one of them.
    for (const CrossMatch& match : matches)
        codes.insert(match.displayCode);
    QVERIFY(!gridIsEmpty());
    for (const GridLine& line : m_screen->logic().lines()) {
        if (line.kind == GridLine::Kind::Application)
            QVERIFY2(codes.contains(line.cells[6]), qPrintable(line.cells[6]));
    }
}

// Opens the list window, pastes the text as the user would, and returns the window, or null if a
// step failed. The check macros need a function that returns nothing, so the caller tests the
// pointer instead.
NumberListDialog* TestFmMenu::openNumberList(const QString& pasted) {
    click("numberListLabel");
    NumberListDialog* window = m_screen->numberListWindow();
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    auto* numbers = window->findChild<QPlainTextEdit*>(QStringLiteral("numbersEdit"));
    numbers->setFocus();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(numbers, QKeySequence::Paste);
    // The edit keeps lines, not their line-end characters.
    QString lines = pasted;
    // The pair of characters is replaced first. The other way round, each Windows line end would
    // turn into two line ends.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return numbers->toPlainText() == lines ? window : nullptr;
}

void TestFmMenu::numberListWindowReadsPastedLists_data() {
    // The numbers are known only after the tables are loaded and depend on the demo data, so the
    // rows hold names in braces that the test replaces.
    QTest::addColumn<QString>("pasted"); // {kavrin}, {original}, {competitor} stand for numbers
    QTest::addColumn<QStringList>("inputs");
    QTest::newRow("one per line") << "{kavrin}\n{original}\n{competitor}"
                                  << QStringList{QStringLiteral("{kavrin}"), QStringLiteral("{original}"),
                                                 QStringLiteral("{competitor}")};
    QTest::newRow("Windows line ends and empty lines")
        << "{competitor}\r\n\r\n{kavrin}\r\n"
        << QStringList{QStringLiteral("{competitor}"), QStringLiteral("{kavrin}")};
    // Two separators with only a blank between them give no empty input, and the line end after
    // the last number adds none.
    QTest::newRow("commas and semicolons mixed")
        << "{original}, {kavrin};{competitor} ;; NO-SUCH-1\n"
        << QStringList{QStringLiteral("{original}"), QStringLiteral("{kavrin}"),
                       QStringLiteral("{competitor}"), QStringLiteral("NO-SUCH-1")};
    QTest::newRow("blanks and tabs around")
        << "  {kavrin}\t ,\t{original}  "
        << QStringList{QStringLiteral("{kavrin}"), QStringLiteral("{original}")};
    QTest::newRow("nothing but separators") << " ,;\n\r\n ; " << QStringList{};
}

void TestFmMenu::numberListWindowReadsPastedLists() {
    QFETCH(QString, pasted);
    QFETCH(QStringList, inputs);
    for (const char* kind : {"kavrin", "original", "competitor"}) {
        const QString placeholder = QLatin1Char('{') + QLatin1String(kind) + QLatin1Char('}');
        // The pasted text and the expected inputs get the same number, so the row's own order and
        // separators are all that is compared.
        pasted.replace(placeholder, sampleNumber(QLatin1String(kind)));
        inputs.replaceInStrings(placeholder, sampleNumber(QLatin1String(kind)));
    }
    openNumberMode();
    NumberListDialog* window = openNumberList(pasted);
    QVERIFY(window);
    QCOMPARE(ParseNumberList(pasted), inputs);

    // One row per match of each input, in the order pasted; a row for an input without a match.
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("resultsTable"));
    // The expected rows come from the functions the rest of the program uses, so this part checks
    // the window: that it shows each row and each cell in its place.
    const std::vector<NumberListRow> rows = ConvertNumberList(m_screen->crossReference(), inputs);
    QCOMPARE(table->rowCount(), int(rows.size()));
    QStringList shownInputs;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QStringList cells = NumberListCells(rows[std::size_t(row)], kLanguage);
        for (int column = 0; column < kNumberListColumns; ++column)
            QCOMPARE(table->item(row, column)->text(), cells[column]);
        // An input with several matches fills several rows in a row with the same first cell. They
        // are folded into one, so that the result can be compared with the list of inputs.
        if (shownInputs.isEmpty() || shownInputs.last() != cells[0])
            shownInputs.append(cells[0]);
    }
    QCOMPARE(shownInputs, inputs);
    for (int column = 0; column < kNumberListColumns; ++column)
        QCOMPARE(table->horizontalHeaderItem(column)->text(), NumberListHeader(kLanguage)[column]);
    if (inputs.contains(QStringLiteral("NO-SUCH-1"))) {
        const QList<QTableWidgetItem*> missing =
            table->findItems(QStringLiteral("NO-SUCH-1"), Qt::MatchExactly);
        // The unknown number has exactly one row, which says so in its second column; it is not
        // dropped from the table.
        QCOMPARE(missing.size(), 1);
        QCOMPARE(table->item(missing.front()->row(), 1)->text(), text(i18n::kNotFoundText));
    }
}

void TestFmMenu::numberListWindowSavesAndCopies() {
    openNumberMode();
    const QString kavrin = sampleNumber(QStringLiteral("kavrin"));
    // The comma also separates numbers, so the last line gives the two inputs A and B, and the
    // window holds four inputs in all.
    NumberListDialog* window = openNumberList(kavrin + QStringLiteral("\n=HYPERLINK(\"x\")\nA,B"));
    QVERIFY(window);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("orders.csv"));
    // Replaces the question for a file name, which would otherwise open a dialog and wait for a
    // user.
    window->setAskFileName([path] { return path; });
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // UTF-8 that spreadsheets recognise
    // The mark at the start is three bytes long and is cut off before the text is split at the
    // Windows line ends.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.first(), NumberListHeader(kLanguage).join(QLatin1Char(',')));
    QCOMPARE(lines.size(), int(window->rows().size()) + 2); // header, rows, the empty rest after the last end
    QVERIFY(lines.last().isEmpty());
    QVERIFY(lines[1].startsWith(kavrin + QLatin1Char(',')));
    // The first cell is the number as typed and the last one the code it belongs to. For a Kavrin
    // code they are the same, so the line begins and ends with it.
    QVERIFY(lines[1].endsWith(QLatin1Char(',') + kavrin));
    // A pasted formula stays text; quotes are doubled inside a quoted field.
    QVERIFY(lines.contains(QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\",") + text(i18n::kNotFoundText) +
                           QStringLiteral(",,")));
    QVERIFY(lines.contains(QStringLiteral("B,") + text(i18n::kNotFoundText) + QStringLiteral(",,")));

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("copyButton")), Qt::LeftButton);
    // The clipboard gets tabs and plain line ends where the file has commas and Windows line ends,
    // so it is split differently here.
    const QStringList copied = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(copied.first(), NumberListHeader(kLanguage).join(QLatin1Char('\t')));
    QCOMPARE(copied[1].split(QLatin1Char('\t')), NumberListCells(window->rows().front(), kLanguage));

    // A file that cannot be written is reported, and nothing is left behind.
    window->setAskFileName([&folder] { return folder.filePath(QStringLiteral("missing/orders.csv")); });
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
    QCOMPARE(m_messages.shown.size(), 1);
    QVERIFY(m_messages.shown.front().text.startsWith(text(i18n::kSaveFailedText)));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("missing"))));
}

void TestFmMenu::nearestPartsAfterAnEmptyDimensionSearch() {
    showScreen();
    checkAllMarkets();
    click("lblMenuMedidas");
    // A disc far wider than any part: nothing within the limits of the search.
    edit("M5")->setText(QStringLiteral("900"));
    edit("M6")->setText(QStringLiteral("40"));
    click("Image3");
    QVERIFY(gridIsEmpty());

    // Nobody asked for this window: it opens because the search with measures came back empty.
    // nearestPartsCommand() shows the other way to it.
    NearestPartsDialog* window = m_screen->nearestPartsWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->findChild<QLabel*>(QStringLiteral("noteLabel"))->isVisible());
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("noteLabel"))->text(),
             text(i18n::kNothingWithinLimitsText));
    // Builds the same query apart from the screen. M5 is the A box and M6 the B box, and the
    // untouched inputs stand for a disc, as the screen has after a reset.
    SearchInputs inputs;
    inputs.dimensions.measures[std::size_t(MeasureBox::A)] = QStringLiteral("900");
    inputs.dimensions.measures[std::size_t(MeasureBox::B)] = QStringLiteral("40");
    const std::optional<NearestQuery> query =
        NearestQueryFor(inputs.dimensions, m_screen->logic().MarketClause());
    QVERIFY(query);
    const std::vector<NearestPart> parts = NearestParts(m_tables, *query);
    // The list is cut at ten parts, and the loop below relies on that number for the table.
    QCOMPARE(parts.size(), std::size_t(10));
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("partsTable"));
    QCOMPARE(table->rowCount(), 10);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), text(7));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("A"));
    for (int row = 0; row < 10; ++row) {
        QCOMPARE(table->item(row, 0)->text(), parts[std::size_t(row)].displayCode);
        // FormatDeviation() takes tenths and writes a decimal point; the table shows the decimal
        // comma set for the run, so the point is exchanged before comparing.
        QCOMPARE(table->item(row, 1)->text(), FormatDeviation(parts[std::size_t(row)].deviationTenths)
                                                  .replace(QLatin1Char('.'), QLatin1Char(',')));
    }

    // A double click on a part opens its sheet; so does Enter on the selected one.
    const QRect second = table->visualRect(table->model()->index(1, 0));
    // A single click comes first and must open nothing, so the list of sheets below holds just the
    // one entry from the double click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(m_sheets, QStringList{QString::number(parts[1].productCode)});
    table->setFocus();
    table->selectRow(3);
    // Enter acts on the selected row, number 3, and not on the row that was clicked before.
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(m_sheets.last(), QString::number(parts[3].productCode));
}

void TestFmMenu::nearestPartsCommand() {
    showScreen();
    checkAllMarkets();
    click("lblMenuMedidas");
    // Without a measure there is nothing to compare: the user is told.
    click("nearestPartsLabel");
    // The command answers with one message and opens no window. The count at the end of the test
    // is still 1, so the second try must not add another.
    QCOMPARE(m_messages.texts(), QStringList{text(i18n::kEnterAMeasureText)});
    QVERIFY(!m_screen->nearestPartsWindow());
    // With one, the list opens by itself, even while the search finds parts, without the note.
    choose("cbTipoPeca", 1);
    // M3 is enabled only for a drum, which is why the piece type is changed first. The comma is
    // the decimal sign set in initTestCase().
    edit("M3")->setText(QStringLiteral("280,5"));
    click("nearestPartsLabel");
    NearestPartsDialog* window = m_screen->nearestPartsWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!window->findChild<QLabel*>(QStringLiteral("noteLabel"))->isVisible());
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("partsTable"));
    QVERIFY(table->rowCount() > 0);
    // The columns after the first two follow the piece type: here the third is the drum's
    // diameter, while the disc in the test before has A in that place.
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral(u"\u00D8")); // a drum's columns
    QCOMPARE(m_messages.shown.size(), 1);
}

// QTEST_MAIN makes the application object that the widgets need and runs the slots. The include
// below it is needed because the class with Q_OBJECT stands in this source file and not in a
// header.
QTEST_MAIN(TestFmMenu)
#include "tst_fmmenu.moc"
