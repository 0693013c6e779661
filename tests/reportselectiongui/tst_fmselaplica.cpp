// The report selection dialog and the print of search results, driven through real widgets on
// the small demo catalogue: both modes, the cascades, the picture choice, the range rule, the
// empty selections with their icons, Esc and "Cancelar", the menu entries, the print label held
// by the report-idle flag, and the titles of a vehicle search and of a code search.
#include "common/gui/usermessages.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/reports/gui/fmselaplica.h"
#include "kavrin/reports/gui/listreportsgui.h"
#include "kavrin/reports/gui/resultsprintgui.h"
#include "kavrin/reports/measuresselection.h"
#include "kavrin/search/gui/fmmenu.h"
#include "tests/support/democatalogue_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace kavrin;
using namespace kavrin::reports;
using namespace Qt::Literals::StringLiterals;

namespace {

// One captured call of show. Icon, caption and text stay apart so that a test can compare each of
// them exactly.
struct RecordedMessage {
    UserMessages::Icon icon;
    QString caption, text;
};

// Takes the place of the message boxes from initTestCase until cleanupTestCase. show only appends
// and returns at once, so a message does not block the test that causes it; init empties the list
// before the next test function.
class RecordingMessages : public UserMessages {
public:
    void show(Icon icon, const QString& caption, const QString& text) override {
        messages.push_back({icon, caption, text});
    }
    std::vector<RecordedMessage> messages;
};

// What the showPreview callback saw. A call that throws raises count and leaves the other fields
// at the values they had, so count means attempts, not previews that succeeded.
struct Preview {
    bool fail = false; // the preview throws, as a failing printer or paint would
    int count = 0;
    int pages = 0;
    PreviewSettings settings;
    QStringList texts;    // of page 1
    QStringList pictures; // of page 1
    // Copy of the report-idle flag taken inside the preview call. It starts as true, so a check
    // that the flag was held fails when no preview ran at all.
    bool idleWhilePreparing = true;
};

} // namespace

class TestFmSelAplica : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by the menu, the dialogs and the tests: after a dialog has worked, its filters and
    // sort order are read back from these same tables.
    data::CatalogueTables m_tables;
    std::unique_ptr<search::TFmMenu> m_menu;
    std::unique_ptr<ReportsContext> m_context;
    RecordingMessages m_messages;
    Preview m_preview;
    // The report-idle flag itself. The context reads and writes it through two lambdas, so a test
    // can pretend that another report is running by setting it to false.
    bool m_idle = true;
    // Empty means the menu's own market clause. Other text replaces that clause from the next call
    // on, because the lambda looks here whenever it is asked.
    QString m_clauseOverride;

    // Looks through the whole object tree below the parent. A missing name ends the test program
    // through qFatal, so callers can use the result without a null check.
    template <typename T> T* child(QObject* parent, const char* name) {
        T* found = parent->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }

    // A vehicle search for the first vehicle of the first manufacturer.
    void searchVehicle() {
        // Calls the menu's handlers directly instead of clicking. The order matters: the vehicle
        // index is set after the manufacturer handler has run, because the vehicle choice depends
        // on the manufacturer.
        m_menu->lblMenuVeiculoClick();
        // The lists answer the user's choice (activated), not a change made in code.
        child<QComboBox>(m_menu.get(), "cbMontadora")->setCurrentIndex(1);
        m_menu->cbMontadoraChange();
        child<QComboBox>(m_menu.get(), "cbVeiculo")->setCurrentIndex(1);
        m_menu->cbVeiculoChange();
        m_menu->Image5Click();
        // A failed check here returns from this helper and marks the test as failed, but the
        // calling test function still goes on to its next statement.
        QVERIFY(!m_menu->LastSearchFilter().contains(u"CODKAVRIN = -1"_s));
    }

    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

private slots:
    // Runs once before the tests. The demo files must be on disk before the tables load, and the
    // message recorder is in place before the first screen exists.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // encodeName turns the Qt path into the bytes of the local file name encoding, which is
        // what the std::string parameters take.
        kavrin::testsupport::writeDemoTableFiles(QFile::encodeName(m_dir.path()).toStdString(),
                                                 demo::Scale::Small);
        data::LoadTables(m_tables, QFile::encodeName(m_dir.path()).toStdString());
        UserMessages::setInstance(&m_messages);
        // The context is built before the menu although marketClause uses m_menu. That works
        // because the lambda touches the pointer when it is called, and by then the menu exists.
        m_context = std::make_unique<ReportsContext>(ReportsContext{
            .tables = m_tables,
            .languageNumber = [] { return 2; },
            .catalogueFolder = [this] { return m_dir.path(); },
            .marketClause =
                [this] {
                    return m_clauseOverride.isEmpty() ? m_menu->logic().MarketClause() : m_clauseOverride;
                },
            .reportIdle = [this] { return m_idle; },
            .setReportIdle = [this](bool idle) { m_idle = idle; },
            .showPreview =
                [this](const DisplayList& pages, const PreviewSettings& settings) {
                    // Counted before the throw, so a failing preview is seen as one attempt:
                    // printFailingPreview expects 1 after the failure and 2 after the repeat.
                    ++m_preview.count;
                    if (m_preview.fail)
                        throw std::runtime_error("preview failed");
                    m_preview.pages = pages.pageCount();
                    m_preview.settings = settings;
                    m_preview.idleWhilePreparing = m_idle;
                    m_preview.texts.clear();
                    m_preview.pictures.clear();
                    // Index 0 is page 1, the one page whose content the tests look at. Texts and
                    // pictures are collected by name so that checks need no positions; a picture
                    // item holds an index into the list's pictures.
                    for (const DisplayItem& item : pages.page(0).items) {
                        if (item.kind == ItemKind::Text)
                            m_preview.texts << pages.text(item);
                        else if (item.kind == ItemKind::Picture)
                            m_preview.pictures << pages.pictures()[item.ref].name;
                    }
                }});
        // The report callbacks capture this and reach m_context at the time of the click. The
        // context therefore has to outlive the menu, which cleanupTestCase releases first.
        m_menu = std::make_unique<search::TFmMenu>(search::SearchScreenContext{
            .tables = m_tables,
            .runSettings =
                [] {
                    // Language 2 is the context's number too. The expected texts are fetched with
                    // the same number, so a change here must be made in all of these places.
                    return search::SearchScreenContext::RunSettings{
                        .languageNumber = 2, .marketNumber = 0, .versionLabel = {}, .dataStamp = {}};
                },
            .settings = nullptr,
            .createLanguageScreen = {},
            .openReportSelection = [this](int mode) { OpenReportSelection(*m_context, m_menu.get(), mode); },
            .printResults = [this] { PrintSearchResults(*m_menu, *m_context); },
            .showProductRange = [this] { ShowProductRange(*m_context); },
            .showCrossReference = [this] { ShowCrossReference(*m_context); },
            .openTechnicalSheet = {}});
        // The menu stays shown for the whole run, since later tests send mouse clicks to its
        // labels.
        m_menu->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_menu.get()));
    }

    // The recorder is a member of this object, so its pointer is taken back before the object
    // goes. The menu is released while the recorder is still installed.
    void cleanupTestCase() {
        m_menu.reset();
        UserMessages::setInstance(nullptr);
    }

    // Runs before each test function and again before each data row, so a test that stops at a
    // failed check cannot pass its idle flag, clause or messages to the next one.
    void init() {
        m_preview = Preview{};
        m_messages.messages.clear();
        m_idle = true;
        m_clauseOverride.clear();
    }

    void catalogueMode() {
        TFmSelAplica dialog(*m_context, m_menu.get());
        dialog.setMode(TFmSelAplica::kCatalogueMode);
        // Set to false so that the check after show proves the dialog raises the flag itself. With
        // the true left by init the check would say nothing.
        m_idle = false;
        dialog.show();
        QVERIFY(m_idle);
        QCOMPARE(child<QStackedWidget>(&dialog, "pgOpcoesRelatorio")->currentWidget()->objectName(),
                 u"tspnlFundo1"_s);
        QCOMPARE(child<QLabel>(&dialog, "lblSelecaoImpressao")->text(), i18n::GetTranslatedText(70, 2));
        auto* makers = child<QComboBox>(&dialog, "CbMontadora");
        auto* vehicles = child<QComboBox>(&dialog, "CbVeiculo");
        auto* models = child<QComboBox>(&dialog, "CbModelo");
        const QString all = i18n::GetTranslatedText(78, 2);
        QCOMPARE(makers->itemText(0), all);
        // The entry for all plus at least two manufacturers, so that a choice really narrows
        // something.
        QVERIFY(makers->count() > 2);
        // With no manufacturer chosen, the vehicle and model lists hold one entry each.
        QCOMPARE(vehicles->count(), 1);
        QCOMPARE(models->count(), 1);

        // The manufacturer cascade: the vehicle table filtered with the exact text.
        makers->setCurrentIndex(1);
        QVERIFY(vehicles->count() > 1);
        QCOMPARE(vehicles->itemText(0), all);
        // Looks up the code behind the shown name, so the expected filter is built from the table
        // and holds no number fixed in the test.
        m_tables.cdsPesqNumOriMontadora.locate("Montadora", makers->currentText().toStdString());
        const QString code = QString::fromStdString(m_tables.cdsPesqNumOriMontadora.text("CODMONTADORA"));
        const QString clause = m_menu->logic().MarketClause();
        // Compared as a whole string, so spacing and the order of the conditions count. For a
        // manufacturer code of 25 the filter would be the market clause, the two DESENVOLVIDA
        // values in brackets and then CODMONTADORA = 25.
        QCOMPARE(QString::fromStdString(m_tables.cdsPesqVeiculoVeiculo.filter()),
                 clause + u" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND CODMONTADORA = "_s + code);
        QCOMPARE(QString::fromStdString(m_tables.cdsPesqVeiculoVeiculo.sortFields()), u"Veiculo"_s);

        // The vehicle cascade: the models in name order.
        vehicles->setCurrentIndex(1);
        QVERIFY(models->count() > 1);
        // A prefix is enough here because the vehicle's code is not looked up. Note the two spaces
        // before AND CODMONTADORA, where the vehicle filter above has one; the comparison depends
        // on both.
        QVERIFY(QString::fromStdString(dialog.cdsModelo.filter())
                    .startsWith(clause +
                                u" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6)  AND CODMONTADORA = "_s + code +
                                u" AND CODVEICULO = "_s));

        // A new manufacturer empties the model list.
        makers->setCurrentIndex(0);
        QCOMPARE(vehicles->count(), 1);
        QCOMPARE(models->count(), 1);

        // The preview of the whole catalogue: page 1 only printed, page width; the dialog stays.
        click(child<QLabel>(&dialog, "Label6"));
        QCOMPARE(m_preview.count, 1);
        // More than one page is needed for the check on allPages below to mean something: the
        // report has several pages and the print is still set to less than all of them.
        QVERIFY(m_preview.pages > 1);
        // The flag was false while the preview was being shown, and the check a few lines down
        // finds it true again. Together they show that the run takes the flag and gives it back.
        QVERIFY(!m_preview.idleWhilePreparing);
        QVERIFY(!m_preview.settings.printer.allPages);
        QVERIFY(m_preview.settings.options.zoom == ZoomMode::FitWidth);
        QVERIFY(m_idle);
        QVERIFY(dialog.isVisible());
        QVERIFY(m_messages.messages.empty());
        // A second preview from the same dialog builds its filter again.
        makers->setCurrentIndex(1);
        click(child<QLabel>(&dialog, "Label6"));
        QCOMPARE(m_preview.count, 2);
    }

    // Walks one dialog through a chain of choices. The steps build on each other: each expected
    // picture code depends on the list positions left by the steps before, so moving a step
    // changes the numbers after it.
    void measuresMode() {
        TFmSelAplica dialog(*m_context, m_menu.get());
        dialog.setMode(TFmSelAplica::kMeasuresMode);
        dialog.show();
        QCOMPARE(child<QStackedWidget>(&dialog, "pgOpcoesRelatorio")->currentWidget()->objectName(),
                 u"tspnlFundo3"_s);
        auto* piece = child<QComboBox>(&dialog, "cbTipoPeca");
        auto* hub = child<QComboBox>(&dialog, "cbCubo");
        auto* track = child<QComboBox>(&dialog, "Tipo_Pista");
        QCOMPARE(piece->itemText(0), i18n::GetTranslatedText(45, 2));
        QCOMPARE(piece->itemText(1), i18n::GetTranslatedText(46, 2));
        QCOMPARE(hub->currentText(), u"Com Cubo"_s);
        QCOMPARE(track->currentText(), u"Ventilado"_s);
        QCOMPARE(dialog.pictureCode(), 7);
        auto* img = child<QLabel>(&dialog, "imgPrincipal");
        // The label carries the code of its drawing as a property, so the picture can be checked
        // without comparing pixels.
        QCOMPARE(img->property("drawingCode").toInt(), 7);
        QVERIFY(!img->pixmap().isNull());

        // The ranges found at show time, on hidden fields.
        MeasuresSelection reference(m_tables.cdsRelMedida_RelMedSep, m_menu->logic().MarketClause());
        reference.FindRanges();
        auto* minTh = child<QSpinBox>(&dialog, "sedtMin");
        auto* maxTh = child<QSpinBox>(&dialog, "sedtMax");
        QVERIFY(!minTh->isVisible());
        QCOMPARE(minTh->value(), reference.thickness().lower);
        QCOMPARE(maxTh->value(), reference.thickness().upper);
        QCOMPARE(child<QSpinBox>(&dialog, "sedtMinTambor")->value(), reference.diameter().lower);
        QCOMPARE(child<QSpinBox>(&dialog, "sedtMaxTambor")->value(), reference.diameter().upper);
        QCOMPARE(minTh->singleStep(), 10);

        // The picture choice through the lists.
        piece->setCurrentIndex(1);
        // The second piece type has no track choice: that list is disabled and cleared to -1, the
        // thickness fields are disabled and the diameter fields stay in use.
        QCOMPARE(dialog.pictureCode(), 3);
        QVERIFY(!track->isEnabled());
        QCOMPARE(track->currentIndex(), -1);
        QVERIFY(child<QSpinBox>(&dialog, "sedtMinTambor")->isEnabled());
        QVERIFY(!minTh->isEnabled());
        hub->setCurrentIndex(2);
        QCOMPARE(dialog.pictureCode(), 6);
        piece->setCurrentIndex(0);
        // Going back to the first piece type enables the track list again but does not bring back
        // its old choice, so the index is still -1.
        QVERIFY(track->isEnabled());
        QCOMPARE(track->currentIndex(), -1);
        QCOMPARE(dialog.pictureCode(), 1); // ventilated until a track type is chosen
        hub->setCurrentIndex(1);
        // Traced from here: hub 1 without a track gives 7, track 1 then gives 13, and hub 0 with
        // the same track gives 4.
        QCOMPARE(dialog.pictureCode(), 7);
        track->setCurrentIndex(1);
        QCOMPARE(dialog.pictureCode(), 13);
        hub->setCurrentIndex(0);
        QCOMPARE(dialog.pictureCode(), 4);

        // The range rule.
        const int lowest = minTh->minimum();
        // Skipped when the range is a single value, because lowest + 1 would then lie outside the
        // fields. With a lowest value of 5, the upper field is set to 5, the lower is raised to 6
        // and the upper must follow to 6.
        if (maxTh->maximum() > lowest) {
            maxTh->setValue(lowest);
            minTh->setValue(lowest + 1);
            QCOMPARE(maxTh->value(), lowest + 1);
        }

        // The preview: all pages, whole page.
        minTh->setValue(minTh->minimum());
        maxTh->setValue(maxTh->maximum());
        hub->setCurrentIndex(1);
        click(child<QLabel>(&dialog, "Label6"));
        QCOMPARE(m_preview.count, 1);
        QVERIFY(m_preview.settings.printer.allPages);
        QVERIFY(m_preview.settings.options.zoom == ZoomMode::FitPage);
        // The page text has the form page/total, so with 4 pages the first one shows 1/4.
        QVERIFY(m_preview.texts.contains(u"1/%1"_s.arg(m_preview.pages)));
        // Hub entry 1 of the first piece type must bring just its own drawing: the one without a
        // hub, the drum and legend text 32 all stay off page 1.
        QVERIFY(m_preview.pictures.contains(u"disc_hub.svg"_s));
        QVERIFY(!m_preview.pictures.contains(u"disc_nohub.svg"_s));
        QVERIFY(!m_preview.pictures.contains(u"drum_hub.svg"_s));
        QVERIFY(!m_preview.texts.contains(i18n::GetTranslatedText(32, 2)));
        QCOMPARE(QString::fromStdString(m_tables.cdsRelMedida_RelMedSep.sortFields()), u"CODKAVRIN;TH"_s);
        QVERIFY(m_idle);
    }

    // The two modes report an empty selection with the same caption and text and differ in the
    // icon. Enum values travel as int, a type the data columns know without registration.
    void emptySelections_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("icon");
        QTest::newRow("catalogue: warning")
            << int(TFmSelAplica::kCatalogueMode) << int(UserMessages::Icon::Warning);
        QTest::newRow("measures: question")
            << int(TFmSelAplica::kMeasuresMode) << int(UserMessages::Icon::Question);
    }
    void emptySelections() {
        QFETCH(int, mode);
        QFETCH(int, icon);
        // No row has market 99, so the selection is empty. The clause is replaced before the
        // dialog is built, so that whatever it reads on opening already sees it.
        m_clauseOverride = u" (CodMercado = 99)"_s;
        TFmSelAplica dialog(*m_context, m_menu.get());
        dialog.setMode(mode);
        dialog.show();
        click(child<QLabel>(&dialog, "Label6"));
        QCOMPARE(m_preview.count, 0);
        QCOMPARE(m_messages.messages.size(), std::size_t(1));
        QCOMPARE(int(m_messages.messages[0].icon), icon);
        QCOMPARE(m_messages.messages[0].caption, u"Kavrin"_s);
        QCOMPARE(m_messages.messages[0].text, u"Nenhum registro foi encontrado!"_s);
        // The run ended early, without a preview, and still has to give the flag back; otherwise
        // the next report would be refused.
        QVERIFY(m_idle);
        QVERIFY(dialog.isVisible());
    }

    void closing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("Cancelar") << false;
    }
    void closing() {
        QFETCH(bool, escape);
        TFmSelAplica dialog(*m_context, m_menu.get());
        dialog.setMode(TFmSelAplica::kMeasuresMode);
        dialog.show();
        QVERIFY(dialog.isVisible());
        // The key goes to a list inside the dialog, as it would with the focus there. It has to
        // travel up to the dialog, so this also covers that the list does not swallow Esc.
        if (escape)
            QTest::keyClick(child<QComboBox>(&dialog, "cbTipoPeca"), Qt::Key_Escape);
        else
            click(child<QLabel>(&dialog, "Label7"));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // The mode column holds the number that the opened dialog must report, 1 or 3, and it also
    // decides which page is expected.
    void menuEntries_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("mode");
        QTest::newRow("74 catalogue") << u"CustomItem7"_s << 1;
        QTest::newRow("128 measures") << u"CustomItem8"_s << 3;
    }
    void menuEntries() {
        QFETCH(QString, action);
        QFETCH(int, mode);
        auto* item = m_menu->findChild<QAction*>(action);
        QVERIFY(item);
        int seenMode = 0;
        QString page;
        // The dialog is modal, so trigger below returns only after it closes. The work on the open
        // dialog is therefore queued first and runs inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            // The timer can fire before the dialog is up. This waits while handling events, and a
            // timeout leaves the lambda with seenMode still 0, which fails the comparison after
            // the trigger.
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TFmSelAplica*>(QApplication::activeModalWidget()), 30000);
            auto* dialog = qobject_cast<TFmSelAplica*>(QApplication::activeModalWidget());
            seenMode = dialog->mode();
            page = dialog->findChild<QStackedWidget*>(u"pgOpcoesRelatorio"_s)->currentWidget()->objectName();
            // Closes the dialog; without this the trigger would not return.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        item->trigger();
        QCOMPARE(seenMode, mode);
        QCOMPARE(page, mode == 1 ? u"tspnlFundo1"_s : u"tspnlFundo3"_s);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!QApplication::overrideCursor());
    }

    // The View menu's product range (of the checked markets) and cross-reference report: shown in
    // the preview with all pages for the print, held by the report-idle flag; an empty range
    // shows the nothing-found message.
    void listReportsFromTheViewMenu_data() {
        // The number is that of one translated text, used twice: as the menu entry's caption and
        // as the title expected on page 1.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("title");
        QTest::newRow("range") << u"actProductRange"_s << 63;
        QTest::newRow("cross reference") << u"actCrossReference"_s << 61;
    }
    void listReportsFromTheViewMenu() {
        QFETCH(QString, action);
        QFETCH(int, title);
        auto* item = m_menu->findChild<QAction*>(action);
        QVERIFY(item);
        QCOMPARE(item->text(), i18n::GetTranslatedText(title, 2));
        item->trigger();
        QCOMPARE(m_preview.count, 1);
        QVERIFY(m_preview.texts.contains(i18n::GetTranslatedText(title, 2)));
        QVERIFY(m_preview.texts.contains(u"1/%1"_s.arg(m_preview.pages)));
        QVERIFY(m_preview.settings.printer.allPages);
        QVERIFY(!m_preview.idleWhilePreparing);
        QVERIFY(m_idle);
        QVERIFY(!QApplication::overrideCursor());

        // A false flag stands for a report already running. The entry must then do nothing, so the
        // count stays at 1 from the first trigger.
        m_idle = false;
        item->trigger();
        QCOMPARE(m_preview.count, 1);
        m_idle = true;
    }
    void emptyRange() {
        m_clauseOverride = u" (CodMercado = 99)"_s;
        m_menu->findChild<QAction*>(u"actProductRange"_s)->trigger();
        QCOMPARE(m_preview.count, 0);
        QCOMPARE(m_messages.messages.size(), std::size_t(1));
        QCOMPARE(int(m_messages.messages[0].icon), int(UserMessages::Icon::Warning));
        QCOMPARE(m_messages.messages[0].text, u"Nenhum registro foi encontrado!"_s);
        QVERIFY(m_idle);
        QVERIFY(!QApplication::overrideCursor());
    }

    void printLabelHeldByIdleFlag() {
        searchVehicle();
        m_idle = false;
        click(child<QLabel>(m_menu.get(), "lblVisualizarImpressao"));
        QCOMPARE(m_preview.count, 0);
        // The refused click must leave the flag as it found it: raising it here would release a
        // run that this click does not own.
        QVERIFY(!m_idle);
        m_idle = true;
        // Later than a double click, as a user's second click.
        QTest::mouseClick(child<QLabel>(m_menu.get(), "Image2"), Qt::LeftButton, {}, QPoint(),
                          QApplication::doubleClickInterval() + 50);
        QCOMPARE(m_preview.count, 1);
    }

    void printFailingPreview() {
        searchVehicle();
        m_preview.fail = true;
        click(child<QLabel>(m_menu.get(), "lblVisualizarImpressao"));
        QCOMPARE(m_preview.count, 1);
        // The error is dropped, the flag is back and the next print runs.
        QVERIFY(m_idle);
        m_preview.fail = false;
        QTest::mouseClick(child<QLabel>(m_menu.get(), "lblVisualizarImpressao"), Qt::LeftButton, {}, QPoint(),
                          QApplication::doubleClickInterval() + 50);
        QCOMPARE(m_preview.count, 2);
    }

    // A search by vehicle can find both piece types, so the heading is not narrowed to one of
    // them, in contrast to the print of a code search.
    void printVehicleSearch() {
        searchVehicle();
        click(child<QLabel>(m_menu.get(), "lblVisualizarImpressao"));
        QCOMPARE(m_preview.count, 1);
        QVERIFY(!m_preview.settings.printer.allPages);
        // The title as designed: both drawings, both legends.
        QVERIFY(m_preview.pictures.contains(u"disc_hub.svg"_s));
        QVERIFY(m_preview.pictures.contains(u"drum_hub.svg"_s));
        QVERIFY(m_preview.texts.contains(i18n::GetTranslatedText(31, 2)));
        QVERIFY(m_preview.texts.contains(i18n::GetTranslatedText(32, 2)));
        QVERIFY(m_preview.texts.contains(u"1/%1"_s.arg(m_preview.pages)));
    }

    void printCodeSearch() {
        m_menu->lblCodigoKavrinClick();
        auto* code = child<QComboBox>(m_menu.get(), "cbCodKavrin");
        code->setEditText(u"BD0004"_s);
        m_menu->Image8Click();
        // Kept for the comparison after the print, which must not disturb the search it prints.
        const QString filter = m_menu->LastSearchFilter();
        click(child<QLabel>(m_menu.get(), "lblVisualizarImpressao"));
        QCOMPARE(m_preview.count, 1);
        // One drawing (the part's), one legend.
        QVERIFY(!m_preview.pictures.contains(u"drum_hub.svg"_s));
        // Counts the names made of img, two digits and .svg, such as img07.svg. Exactly one means
        // that a single part drawing stands on the page.
        QCOMPARE(m_preview.pictures.filter(QRegularExpression(u"^img\\d\\d\\.svg$"_s)).size(), 1);
        // Comparing two bools with != is an exclusive or: one of the two legends is present and
        // the other is not. Both or neither would fail.
        QVERIFY(m_preview.texts.contains(i18n::GetTranslatedText(31, 2)) !=
                m_preview.texts.contains(i18n::GetTranslatedText(32, 2)));
        QVERIFY(m_preview.texts.contains(u"BD0004"_s));
        // The print leaves the search screen's state alone.
        QCOMPARE(m_menu->LastSearchFilter(), filter);
        QVERIFY(m_idle);

        // Nothing found: text 44 with the warning icon and no preview.
        code->setEditText(u"BD9999"_s);
        m_menu->Image8Click();
        click(child<QLabel>(m_menu.get(), "lblVisualizarImpressao"));
        // Still 1 from the first print, so the empty search added no preview. The single message
        // likewise shows that the first print reported nothing.
        QCOMPARE(m_preview.count, 1);
        QCOMPARE(m_messages.messages.size(), std::size_t(1));
        QCOMPARE(int(m_messages.messages[0].icon), int(UserMessages::Icon::Warning));
        QCOMPARE(m_messages.messages[0].text, u"Nenhum registro foi encontrado!"_s);
    }
};

QTEST_MAIN(TestFmSelAplica)
#include "tst_fmselaplica.moc"
