#pragma once

#include "kavrin/search/searchlogic.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QStringListModel;

namespace kavrin {
class SettingsStore;
namespace data {
struct CatalogueTables;
}
} // namespace kavrin

namespace kavrin::search {

class CrossReference;
class NearestPartsDialog;
class NumberListDialog;
class ResultsGridModel;
class TCheckedComboBox;

// What the search screen takes from the program's data form.
struct SearchScreenContext {
    // The data form's tables: read, filtered and sorted for the whole run, never loaded here.
    data::CatalogueTables& tables;
    // Waits until the tables are loaded (they may still be loading while the screen is built);
    // empty when they are loaded already.
    std::function<void()> waitForTables = {};

    // The run's settings, read again by every FormCreate (a reload re-reads the version label
    // and the data stamp).
    struct RunSettings {
        int languageNumber = 0;
        int marketNumber = 0;
        QString versionLabel;
        QString dataStamp;
    };
    std::function<RunSettings()> runSettings;

    // The settings store the maker's support address is read from (null: the default address).
    SettingsStore* settings = nullptr;

    // Builds the language screen; every way out of it ends the running program.
    std::function<std::unique_ptr<QDialog>()> createLanguageScreen;

    // Hooks of the screens that other parts of the catalogue provide. Empty: the command does
    // nothing (yet).
    std::function<void(int mode)> openReportSelection; // 1 application catalogue, 3 measures
    std::function<void()> printResults;                // the print label and its icon
    // View menu: the range by Kavrin code and the cross-reference report (may be left out).
    std::function<void()> showProductRange = {};
    std::function<void()> showCrossReference = {};
    // The double click and Enter on the grid: the line's product code, empty for a line without
    // a part (a heading with another heading under it).
    std::function<void(const QString& productCode)> openTechnicalSheet;

    // The panels of the modes the screen does not open in are built once it has first painted
    // (the program's start: the screen shows sooner), or before any command that needs them;
    // false builds them with the screen.
    bool buildHiddenPanelsLater = false;
};

// The search screen: five search modes (Kavrin code, vehicle, original number, dimensions, cross
// reference by any number) with their input panels, the market selector, the results grid, the menu bar and
// the status bar. The screen moves values between its widgets and SearchLogic, which builds the filters and
// the grid's lines. Event handlers keep the catalogue's names.
class TFmMenu : public QDialog {
    Q_OBJECT

public:
    explicit TFmMenu(SearchScreenContext context, QWidget* parent = nullptr);
    ~TFmMenu() override;

    SearchLogic& logic() { return *m_logic; }
    const QString& LastSearchFilter() const { return m_logic->LastSearchFilter(); }
    int CurrentRow() const { return m_logic->CurrentRow(); }
    // The language screen the menu opened, if any (it ends the program when it closes).
    QDialog* languageScreen() const { return m_languageScreen.get(); }
    // The cross reference of the data form's tables, built at its first use after a load (not
    // while the screen starts) and shared with the sheets and the list window.
    const CrossReference& crossReference() { return *sharedCrossReference(); }
    std::shared_ptr<const CrossReference> sharedCrossReference();
    // The windows of the number list and of the nearest parts, once opened.
    NumberListDialog* numberListWindow() const;
    NearestPartsDialog* nearestPartsWindow() const;

    // The fixed notice of status panel 0.
    static const QString kStatusNotice;

public slots:
    // Builds the screen's lists, texts and the first (clear) search; run at creation.
    void FormCreate();
    // The data form's reload: FormCreate over the new tables, the user's market checks kept.
    void ReloadTables();

public:
    void ResetSearchScreen();
    void RunSearch(SearchKind kind);

    // Mode commands.
    void lblCodigoKavrinClick();
    void lblMenuVeiculoClick();
    void lblMenuNumOriginalClick();
    void lblMenuMedidasClick();
    void crossReferenceModeLabelClick();

    // Search commands.
    void Image8Click(); // code
    void Image5Click(); // vehicle
    void Image4Click(); // original number
    void Image3Click(); // dimensions; also the product photo
    void numberSearchClick();

    // Clear commands.
    void Image9Click();       // code
    void Image6Click();       // vehicle
    void Image7Click();       // original number
    void SpeedButton3Click(); // dimensions
    void numberClearClick();

    // The cross reference's own commands: the suggestions while the number is typed, the list
    // window, and the nearest parts of the dimension panel.
    void numberEditEdited(const QString& text);
    void suggestionChosen(const QString& number);
    void numberListClick();
    void nearestPartsClick();

    // The print label and icon.
    void SpeedButton4Click();

    // Menu commands.
    void CustomItem7Click(); // application catalogue report selection
    void CustomItem8Click(); // measures report selection
    void ProductRangeClick();
    void CrossReferenceClick();
    void CustomItem1Click(); // language and market choice
    void CustomItem5Click(); // start the updater
    void CustomItem4Click(); // e-mail to the maker's support

    // Market selector.
    void Escolhe_MercadoChange();

    // Lookup lists and the piece-type layout.
    void cbMontadoraChange();
    void cbVeiculoChange();
    void cbTipoPecaChange();
    void cbCuboChange();
    void Tipo_PistaChange();

    // Results grid.
    void strgrdDadosMouseDown(int row);
    void strgrdDadosSelectCell(int row);
    void strgrdDadosClick();
    void wwDBGrid1DblClick();
    void wwDBGrid1KeyDown(int key);

    // The mailto: link of the e-mail command for a support address; empty when the address is
    // not a plain e-mail address (then nothing is opened).
    static QString supportMailLink(const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The screen's widgets: its frame with the Kavrin code mode, and the other modes' panels,
    // each of its own form, built into the frame's placeholders.
    struct Widgets;

    // Builds the panels of the modes the screen does not open in, once; fills their lists when
    // the screen's lists are filled already.
    void buildHiddenPanels();
    // Runs an event handler; an error that escapes it is dropped without a message, and the
    // handler stops at the failing step.
    void runGuarded(const std::function<void()>& handler);
    // A handler of a signal that runs the member function through runGuarded.
    std::function<void()> guarded(void (TFmMenu::*handler)());
    void applyLook();
    void applyPanelLook();
    void loadPictures();
    void loadPanelPictures();
    void connectHandlers();
    void connectPanelHandlers();
    void setPanelTabOrder();
    // FormCreate's lists of the hidden panels: the manufacturers and the fixed lists.
    void fillPanelLists(int language);
    void setModeLabelLook(QLabel* label, bool active, const QColor& colour);
    SearchInputs currentInputs() const;
    void refillGridView();
    void applyClickRule();
    void selectGridRow(int row);
    void syncMarketSelector();
    void applyPieceLayout(const PieceLayout& layout, bool setTrackList);
    void setMeasureTabOrder(int aBoxTabPosition);
    QLineEdit* measureBox(MeasureBox box) const;
    QLabel* measureLabel(MeasureBox box) const;
    void showPiecePicture(PiecePicture picture);
    int languageNumber() const;
    void setMatchLine(const QString& line);
    // Shows the nearest parts for the dimension panel's inputs; false when no measure is given.
    bool showNearestParts(bool afterEmptySearch);
    void openSheet(const QString& productCode);

    std::unique_ptr<Widgets> ui;
    bool m_panelsBuilt = false;
    bool m_panelsBuildPosted = false;
    SearchScreenContext m_context;
    SearchScreenContext::RunSettings m_settings;
    std::unique_ptr<SearchLogic> m_logic;
    ResultsGridModel* m_gridModel = nullptr;
    std::unique_ptr<QDialog> m_languageScreen;
    std::shared_ptr<const CrossReference> m_crossReference;
    QCompleter* m_numberCompleter = nullptr;
    QStandardItemModel* m_suggestions = nullptr;
    // The code list's thousands of entries: a plain list, far cheaper to fill than items.
    QStringListModel* m_codes = nullptr;
    QPointer<NumberListDialog> m_numberList;
    QPointer<NearestPartsDialog> m_nearestParts;
    QObject* m_pressed = nullptr;
    bool m_syncingMarkets = false;
    std::optional<SearchLogic::MarketChecks> m_keptMarkets; // for the next FormCreate
    bool m_selectingByRule = false;
    bool m_placed = false;
};

} // namespace kavrin::search
