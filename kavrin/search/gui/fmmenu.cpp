/*
 * Runs the catalogue's search window, where five search modes share one results grid, one market
 * selector and one SearchLogic object. The constructor builds the main form and calls FormCreate,
 * which makes the logic and fills the lists; ReloadTables goes through FormCreate again. User
 * actions pass through runGuarded, which builds the panels of the modes hidden at the start if
 * they do not exist yet. A search gathers the inputs with currentInputs, lets the logic run it and
 * hands the resulting lines to the grid model. The model refers to lines the logic owns, so it
 * must be emptied before those lines are freed. Two flags, m_syncingMarkets and m_selectingByRule,
 * tell the program's own changes from the user's.
 */
#include "fmmenu.h"

#include "checkedcombobox.h"
#include "common/appconfig.h"
#include "common/gui/usermessages.h"
#include "common/gui/windowplacement.h"
#include "common/platform.h"
#include "common/processstarter.h"
#include "kavrin/assets/assets.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/i18n/gui/applyformtexts.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/search/crossref.h"
#include "kavrin/search/crossreferencedisplay.h"
#include "kavrin/search/nearestlist.h"
#include "nearestpartsdialog.h"
#include "numberlistdialog.h"
#include "resultsgrid.h"
#include "ui_crossreferencepanel.h"
#include "ui_dimensionspanel.h"
#include "ui_fmmenu.h"
#include "ui_originalnumberpanel.h"
#include "ui_piecepicturespanel.h"
#include "ui_vehiclepanel.h"

#include <QApplication>
#include <QCompleter>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTimer>
#include <QValidator>
#include <tuple>
#include <utility>

namespace kavrin::search {

using i18n::GetTranslatedText;

const QString TFmMenu::kStatusNotice =
    QStringLiteral("Kavrin Brakes - electronic catalogue of brake discs and drums");

namespace {

const QString kFontFamily = QStringLiteral("Trebuchet MS");
const QString kMessageCaption = QStringLiteral("Kavrin");
const QString kUpdaterProgram = QStringLiteral("atualiza.exe");

// Colours of the mode labels. The code mode's label has the start colour when the window opens;
// after a click on a mode label the chosen one is black and the others take the inactive grey.
const QColor kActiveModeColour(0, 0, 0);
const QColor kStartModeColour(51, 51, 51);
const QColor kInactiveModeColour(145, 145, 145);
const QColor kEnabledMeasureColour(51, 51, 51);
const QColor kDisabledMeasureColour(200, 200, 200);
constexpr int kModeLabelPixels = 13;

// Texts by index that the screen's code fetches itself.
constexpr int kPrintText = 72;
// Serves both as the limit asked of the cross reference and as the popup's number of visible rows,
// so a full list of 20 is seen without scrolling.
constexpr int kSuggestionCount = 20;
// A suggestion shows where the number comes from; choosing it puts only the number in the box.
constexpr int kSuggestedNumberRole = Qt::UserRole + 1;
constexpr int kVersionText = 76;
constexpr int kDataStampText = 148;

// The size is set in pixels, not points, so the text keeps its proportion to the window's fixed
// pixel layout whatever the screen's logical resolution.
QFont pixelFont(int pixels, bool bold) {
    QFont font(kFontFamily);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Labels draw their text with the WindowText role and line edits with Text, so both are set and
// one helper serves either kind. The other roles keep what the widget's palette had.
void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// The palette colour alone is not enough: a child widget leaves its background to its parent
// unless autoFillBackground is on.
void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Delphi's CanFocus: the control and every parent up to the window are visible and enabled.
bool canFocus(const QWidget* widget) {
    // The walk is needed because isHidden tells a widget's own state and not that of a hidden
    // parent. It stops before the window, whose own state therefore does not count.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->isHidden() || !w->isEnabled())
            return false;
    }
    return true;
}

// An SVG resource drawn at a picture's size, proportions kept and centred; transparent where the
// picture leaves room, and wholly transparent while the picture is missing.
QPixmap renderPicture(const QString& resource, const QSize& size, qreal ratio) {
    // The asset function is given names without the resource root: ":/kavrin/search/logo.svg"
    // becomes "search/logo.svg". A name that does not start with the root is passed on unchanged.
    const QString prefix = QStringLiteral(":/kavrin/");
    return assets::picturePixmap(resource.startsWith(prefix) ? resource.mid(prefix.size()) : resource, size,
                                 ratio, assets::PictureFit::CentreTransparent);
}

const QString kButtonFace = QStringLiteral(":/kavrin/search/button.svg");

// Puts pictures into labels, each drawn once per picture and size: the button faces share one.
class PictureLabels {
public:
    // The key joins resource and label size, such as ":/kavrin/search/button.svg@80x24", so labels
    // of the same size share one pixmap and a label of another size gets its own drawing. The
    // label must already have its final size, which means after its form's setupUi. The drawings
    // are remembered for as long as this object lives, here one loading method.
    void show(QLabel* label, const QString& resource) {
        const QString key = resource + QLatin1Char('@') + QString::number(label->width()) + QLatin1Char('x') +
                            QString::number(label->height());
        auto it = m_drawn.find(key);
        if (it == m_drawn.end())
            it = m_drawn.insert(key, renderPicture(resource, label->size(), m_ratio));
        label->setPixmap(*it);
    }

private:
    // Read once, so it need not be part of the key. Without a GUI application the ratio falls back
    // to 1.
    const qreal m_ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QHash<QString, QPixmap> m_drawn;
};

// Letters typed into the code box become capitals.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Never refuses a key: the validator is used for its right to rewrite the input in place, and
    // the line edit takes over the rewritten text.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

QString piecePictureResource(PiecePicture picture) {
    // There is no default branch, so a compiler can warn when a new enumerator has no picture. A
    // value outside the enumerators ends in the empty name below.
    switch (picture) {
    case PiecePicture::DiscoSolidoCubo:
        return QStringLiteral(":/kavrin/pieces/disc_solid_hub.svg");
    case PiecePicture::DiscoSolido:
        return QStringLiteral(":/kavrin/pieces/disc_solid.svg");
    case PiecePicture::DiscoVentCubo:
        return QStringLiteral(":/kavrin/pieces/disc_vent_hub.svg");
    case PiecePicture::DiscoVent:
        return QStringLiteral(":/kavrin/pieces/disc_vent.svg");
    case PiecePicture::TamborCubo:
        return QStringLiteral(":/kavrin/pieces/drum_hub.svg");
    case PiecePicture::Tambor:
        return QStringLiteral(":/kavrin/pieces/drum.svg");
    }
    return {};
}

// showPiecePicture goes through this list to show one label and hide the others, so a picture
// missing here would be neither shown nor hidden.
constexpr PiecePicture kAllPiecePictures[] = {PiecePicture::DiscoSolidoCubo, PiecePicture::DiscoSolido,
                                              PiecePicture::DiscoVentCubo,   PiecePicture::DiscoVent,
                                              PiecePicture::TamborCubo,      PiecePicture::Tambor};

const QColor kDarkText(51, 51, 51);

// One row of the tables in applyLook and applyPanelLook. The widget pointer is used without a
// test, so a row may name only a widget whose setupUi has already run.
struct Look {
    QWidget* widget;
    int pixels;
    bool bold;
    QColor colour;
};

template <std::size_t N> void applyLooks(const Look (&looks)[N]) {
    for (const Look& look : looks) {
        look.widget->setFont(pixelFont(look.pixels, look.bold));
        setTextColour(look.widget, look.colour);
    }
}

// The picture buttons' captions: bold, transparent, over the button face.
void applyCaptionLook(std::initializer_list<QLabel*> captions) {
    for (QLabel* caption : captions) {
        caption->setFont(pixelFont(11, true));
        setTextColour(caption, kDarkText);
        caption->setAttribute(Qt::WA_TranslucentBackground);
    }
}

// The loops that read, clear, enable or colour the measure boxes all run over this list, and a box
// left out would be skipped by them. The enumerator's value, not its place in this list, is the
// index into the measures and boxEnabled arrays.
constexpr MeasureBox kAllMeasureBoxes[] = {
    MeasureBox::TH, MeasureBox::THMin, MeasureBox::Diam, MeasureBox::DiamMax, MeasureBox::A,
    MeasureBox::B,  MeasureBox::C1,    MeasureBox::C2,   MeasureBox::D,       MeasureBox::E};

} // namespace

// The widgets' names are unique over the forms, so each is reached by its name alone.
struct TFmMenu::Widgets : Ui::TFmMenu,
                          Ui::VehiclePanel,
                          Ui::OriginalNumberPanel,
                          Ui::DimensionsPanel,
                          Ui::PiecePicturesPanel,
                          Ui::CrossReferencePanel {};

// The steps depend on one another: the assets come before the pictures, the form before its models
// and handlers, and all of these before FormCreate, which fills the models and runs the first
// search. The panel containers belong to the main form and can be hidden here even while they have
// no contents.
TFmMenu::TFmMenu(SearchScreenContext context, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Widgets>())
    , m_context(std::move(context)) {
    assets::initialize();
    // The form's own background and font first: each control takes them on as it is made,
    // instead of all of them being told of a change once they exist.
    setBackground(this, Qt::white);
    setFont(pixelFont(11, false));
    ui->Ui::TFmMenu::setupUi(this);
    // A fixed window with the system menu and the minimise button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(771, 553);

    // The grid is set up before connectHandlers, because that method connects to the grid's
    // selection model and a view gets a new selection model whenever it is given a model.
    m_gridModel = new ResultsGridModel(this);
    setUpResultsGrid(*ui->strgrdDados, *m_gridModel);

    // Editable through its own line edit: setEditable() would also make the drop-down list at once,
    // a good part of the screen's making, where the list is needed only when it first opens.
    auto* codeEdit = new QLineEdit(ui->cbCodKavrin);
    codeEdit->setPalette(ui->cbCodKavrin->palette());
    // This has to precede the validator and completer calls below: a combo box without a line edit
    // has no completer and drops a validator.
    ui->cbCodKavrin->setLineEdit(codeEdit);
    m_codes = new QStringListModel(this);
    ui->cbCodKavrin->setModel(m_codes);
    ui->cbCodKavrin->setValidator(new UpperCaseValidator(ui->cbCodKavrin));
    // By default Enter would add the typed text to the list as a new entry, and m_codes would then
    // hold codes that did not come from the logic.
    ui->cbCodKavrin->setInsertPolicy(QComboBox::NoInsert);
    ui->cbCodKavrin->setMaxVisibleItems(8);
    ui->cbCodKavrin->completer()->setCompletionMode(QCompleter::InlineCompletion);
    ui->cbCodKavrin->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    ui->Escolhe_Mercado->setMaxVisibleItems(10);

    // The number box's suggestions: refilled from the cross reference as the user types, shown
    // as they come (no filtering of their own); choosing one puts its number in the box.
    m_suggestions = new QStandardItemModel(this);
    // Not attached to a line edit here, since numberEdit exists only once the hidden panels are
    // built; buildHiddenPanels gives the completer its widget. numberEditEdited fills the list and
    // opens the popup itself.
    m_numberCompleter = new QCompleter(m_suggestions, this);
    m_numberCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // The completer reports the data of this role when an item is chosen, so suggestionChosen
    // receives the bare number and not the longer text shown in the list.
    m_numberCompleter->setCompletionRole(kSuggestedNumberRole);
    m_numberCompleter->setMaxVisibleItems(kSuggestionCount);
    m_numberCompleter->popup()->setObjectName(QStringLiteral("suggestionList"));

    // These three touch only widgets of the main form and the empty panel containers. The widgets
    // inside the panels are handled by applyPanelLook, loadPanelPictures and connectPanelHandlers,
    // after their own setupUi.
    applyLook();
    loadPictures();
    connectHandlers();
    if (!m_context.buildHiddenPanelsLater)
        buildHiddenPanels();

    // The screen opens in the Kavrin code mode.
    for (QWidget* panel : {ui->Panel4, ui->Panel8, ui->Panel1, ui->Panel7, ui->crossReferencePanel})
        panel->hide();
    ui->Panel2->show();
    ui->Panel5->show();
    for (QLabel* label :
         {ui->lblMenuVeiculo, ui->lblMenuNumOriginal, ui->lblMenuMedidas, ui->crossReferenceModeLabel})
        setModeLabelLook(label, false, kInactiveModeColour);
    setModeLabelLook(ui->lblCodigoKavrin, true, kStartModeColour);

    // The steps above need no tables. FormCreate passes them to the logic and reads lists from it,
    // so the wait has to end before that call.
    if (m_context.waitForTables)
        m_context.waitForTables();
    FormCreate();
}

// May be called from several places, namely the constructor, runGuarded, ResetSearchScreen and the
// timer started by the first paint. The first call does the work and later ones return at once.
void TFmMenu::buildHiddenPanels() {
    if (m_panelsBuilt)
        return;
    // Set before the work begins, so that a handler reaching runGuarded while the panels are being
    // made does not start a second setupUi on the same containers.
    m_panelsBuilt = true;
    ui->Ui::VehiclePanel::setupUi(ui->Panel4);
    ui->Ui::OriginalNumberPanel::setupUi(ui->Panel8);
    ui->Ui::DimensionsPanel::setupUi(ui->Panel1);
    ui->Ui::PiecePicturesPanel::setupUi(ui->Panel7);
    ui->Ui::CrossReferencePanel::setupUi(ui->crossReferencePanel);
    // The completer needs this widget to know where to place its popup and which box the typed
    // keys belong to. It must be set before numberEditEdited first calls complete.
    m_numberCompleter->setWidget(ui->numberEdit);
    applyPanelLook();
    loadPanelPictures();
    connectPanelHandlers();
    setPanelTabOrder();
    // Built after the screen's creation: their lists and texts as FormCreate gave the others.
    if (m_logic) {
        // During the constructor's own call m_logic is still null and this part is skipped;
        // FormCreate then fills the lists, because m_panelsBuilt is already true.
        const int language = m_settings.languageNumber;
        fillPanelLists(language);
        for (QWidget* panel : {ui->Panel4, ui->Panel8, ui->Panel1, ui->Panel7, ui->crossReferencePanel})
            i18n::ApplyFormTexts(panel, language);
    }
}

TFmMenu::~TFmMenu() {
    // The model refers to the lines of the logic, the list window to the cross reference.
    m_gridModel->setLines({});
    // The window is a child of this one, so without this line it would be deleted by the base
    // class, after the members of this class, the cross reference among them, are gone. With no
    // list window open this deletes null, which does nothing.
    delete m_numberList.data();
}

NumberListDialog* TFmMenu::numberListWindow() const {
    return m_numberList;
}

NearestPartsDialog* TFmMenu::nearestPartsWindow() const {
    return m_nearestParts;
}

// Made on the first request and kept from then on. FormCreate drops it, so the first request after
// a reload builds it over the new tables. The list window takes the shared pointer and so holds
// its own share.
std::shared_ptr<const CrossReference> TFmMenu::sharedCrossReference() {
    if (!m_crossReference)
        m_crossReference = SharedCrossReference(m_context.tables);
    return m_crossReference;
}

int TFmMenu::languageNumber() const {
    return m_settings.languageNumber;
}

void TFmMenu::applyLook() {
    const QColor bandTitle(69, 69, 69);
    const Look looks[] = {
        {ui->Label1, 16, true, QColor(114, 114, 114)},
        {ui->lblModelo, 24, true, QColor(167, 167, 167)},
        {ui->lblVisualizarImpressao, 12, true, bandTitle},
        {ui->lblAno2, 12, true, bandTitle},
        {ui->lblEixo2, 12, true, bandTitle},
        {ui->lblTipo, 12, true, bandTitle},
        {ui->lblCodigo, 12, true, bandTitle},
        {ui->Label12, 12, true, bandTitle},
        {ui->Label13, 17, false, QColor(114, 114, 114)},
        {ui->Label3, 11, false, kDarkText},
        {ui->Escolhe_Mercado, 12, false, kDarkText},
        {ui->lblCodKavrin, 11, false, kDarkText},
        {ui->StatusPanel0, 11, false, kDarkText},
        {ui->StatusPanel1, 11, false, kDarkText},
    };
    applyLooks(looks);
    applyCaptionLook({ui->Label7, ui->Label8});

    setBackground(ui->Label11, QColor(249, 249, 249));
    setBackground(ui->Panel3, QColor(225, 225, 225));
    setBackground(ui->Panel7, QColor(216, 216, 216));
    setBackground(ui->Panel5, Qt::white);
    setBackground(ui->SeSkinStatusBar1, QColor(240, 240, 240));
    for (QWidget* panel :
         {ui->Panel1, ui->Panel2, ui->Panel4, ui->Panel8, ui->crossReferencePanel, ui->pnLogo})
        setBackground(panel, Qt::white);
    ui->StatusPanel0->setIndent(4);
    ui->StatusPanel1->setIndent(4);

    // Both roles are made white, as a style may paint the face of a combo box from either of them.
    QPalette selector = ui->Escolhe_Mercado->palette();
    selector.setColor(QPalette::Base, Qt::white);
    selector.setColor(QPalette::Button, Qt::white);
    ui->Escolhe_Mercado->setPalette(selector);
    // The print label shows the first letter of its caption underlined; its "buddy" is the
    // printer icon, which takes no focus, so the letter is no shortcut.
    ui->lblVisualizarImpressao->setBuddy(ui->Image2);
}

// Needs the widgets of all five hidden panels, so it runs only from buildHiddenPanels, after the
// last setupUi. The measure labels start in the enabled colour, and applyPieceLayout later greys
// those the piece type does not use.
void TFmMenu::applyPanelLook() {
    const Look looks[] = {
        {ui->lblMontadora2, 11, false, kDarkText},     {ui->lblVeiculo, 11, false, kDarkText},
        {ui->lblEixo, 11, false, kDarkText},           {ui->lblAno, 11, false, kDarkText},
        {ui->lblNumeroOriginal, 11, false, kDarkText}, {ui->numberLabel, 11, false, kDarkText},
        {ui->matchLabel, 12, true, kDarkText},         {ui->nearestPartsLabel, 11, false, QColor(0, 70, 160)},
        {ui->lblTipoPeca, 11, false, kDarkText},       {ui->lblCubo, 11, false, kDarkText},
        {ui->lblTipoPista, 11, false, kDarkText},      {ui->lblDiscoSolidoCCubo, 11, true, kDarkText},
    };
    applyLooks(looks);
    applyCaptionLook({ui->Label2, ui->Label4, ui->Label5, ui->Label6, ui->Label9, ui->Label10,
                      ui->numberSearchLabel, ui->numberClearLabel, ui->numberListLabel});
    // The measure boxes' letter labels and their "mm" labels.
    for (QLabel* label : ui->Panel1->findChildren<QLabel*>()) {
        // The unit labels are picked by the end of their object name, so a new one gets this look
        // by its name alone, without a row in the table above.
        if (label->objectName().endsWith(QLatin1String("UnitLabel"))) {
            label->setFont(pixelFont(12, false));
            setTextColour(label, kDarkText);
        }
    }
    for (MeasureBox box : kAllMeasureBoxes) {
        measureLabel(box)->setFont(pixelFont(12, false));
        setTextColour(measureLabel(box), kEnabledMeasureColour);
    }
    // Starts from the font applyLooks has just set and adds the underline. Done before applyLooks,
    // the underline would be lost.
    QFont link = ui->nearestPartsLabel->font();
    link.setUnderline(true);
    ui->nearestPartsLabel->setFont(link);
}

void TFmMenu::loadPictures() {
    PictureLabels pictures;
    pictures.show(ui->imgLogo, QStringLiteral(":/kavrin/search/logo.svg"));
    pictures.show(ui->Image10, QStringLiteral(":/kavrin/search/product.svg"));
    pictures.show(ui->Image31, QStringLiteral(":/kavrin/search/car.svg"));
    pictures.show(ui->Image2, QStringLiteral(":/kavrin/search/printer.svg"));
    pictures.show(ui->Image34, QStringLiteral(":/kavrin/search/calendar.svg"));
    pictures.show(ui->Image33, QStringLiteral(":/kavrin/search/chassis.svg"));
    pictures.show(ui->Image1, QStringLiteral(":/kavrin/search/disc_drum.svg"));
    pictures.show(ui->Image25, QStringLiteral(":/kavrin/search/barcode.svg"));
    for (QLabel* face : {ui->Image8, ui->Image9})
        pictures.show(face, kButtonFace);
}

void TFmMenu::loadPanelPictures() {
    PictureLabels pictures;
    for (QLabel* face : {ui->Image5, ui->Image6, ui->Image4, ui->Image7, ui->Image3, ui->imgLegenda,
                         ui->numberSearchImage, ui->numberClearImage, ui->numberListImage}) {
        pictures.show(face, kButtonFace);
    }
}

// Labels have no clicked signal, so clicks on them are made out of mouse events in eventFilter. A
// label listed here also needs a branch in handlerOf there; with only one of the two it does not
// react.
void TFmMenu::connectHandlers() {
    // Pictures and labels that act on a click (press and release over the same control).
    for (QLabel* label : {ui->lblCodigoKavrin, ui->lblMenuVeiculo, ui->lblMenuNumOriginal, ui->lblMenuMedidas,
                          ui->Image8, ui->Label7, ui->Image10, ui->Image9, ui->Label8,
                          ui->lblVisualizarImpressao, ui->Image2, ui->crossReferenceModeLabel}) {
        label->installEventFilter(this);
    }
    connect(ui->CustomItem7, &QAction::triggered, this, guarded(&TFmMenu::CustomItem7Click));
    connect(ui->CustomItem8, &QAction::triggered, this, guarded(&TFmMenu::CustomItem8Click));
    connect(ui->CustomItem1, &QAction::triggered, this, guarded(&TFmMenu::CustomItem1Click));
    connect(ui->CustomItem5, &QAction::triggered, this, guarded(&TFmMenu::CustomItem5Click));
    connect(ui->CustomItem4, &QAction::triggered, this, guarded(&TFmMenu::CustomItem4Click));
    // The two list reports follow the report selections in the View menu; their tags give them
    // their titles.
    for (const auto& [name, tag, handler] :
         {std::tuple{"actProductRange", 63, &TFmMenu::ProductRangeClick},
          std::tuple{"actCrossReference", 61, &TFmMenu::CrossReferenceClick}}) {
        // The tag must be in place before FormCreate applies the form's texts, because the
        // action's title is found through it.
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setProperty("tag", tag);
        ui->CustomItem6->addAction(action);
        connect(action, &QAction::triggered, this, guarded(handler));
    }
    // The flag is set while the program itself fills or checks the selector. Without this test,
    // syncMarketSelector could set off the very handler that called it.
    connect(ui->Escolhe_Mercado, &TCheckedComboBox::checkedChanged, this, [this] {
        if (!m_syncingMarkets)
            runGuarded([this] { Escolhe_MercadoChange(); });
    });

    QTableView* grid = ui->strgrdDados;
    // Mouse events on a table arrive at its viewport and key events at the table itself, so the
    // filter goes on both.
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
    // Moving through the rows with the keys also reaches the logic this way. A selection made by
    // selectGridRow is left out by the flag, and an invalid index, such as the one that comes when
    // the model is emptied, is no row to report.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_selectingByRule && current.isValid())
                    runGuarded([this, row = current.row()] { strgrdDadosSelectCell(row); });
            });
    // Comes on release, after the press has already told the logic its row through eventFilter, so
    // applyClickRule works with the row just clicked.
    connect(grid, &QTableView::clicked, this, guarded(&TFmMenu::strgrdDadosClick));
}

void TFmMenu::connectPanelHandlers() {
    for (QLabel* label :
         {ui->Image5, ui->Label2, ui->Image4, ui->Label5, ui->Image3, ui->Label9, ui->Image6, ui->Label4,
          ui->Image7, ui->Label6, ui->imgLegenda, ui->Label10, ui->numberSearchImage, ui->numberSearchLabel,
          ui->numberClearImage, ui->numberClearLabel, ui->numberListImage, ui->numberListLabel,
          ui->nearestPartsLabel}) {
        label->installEventFilter(this);
    }
    // textEdited, unlike textChanged, is sent for typing only. The setText in suggestionChosen and
    // the clearing of the box therefore do not bring the suggestions up again.
    connect(ui->numberEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { runGuarded([this, text] { numberEditEdited(text); }); });
    connect(ui->numberEdit, &QLineEdit::returnPressed, this, [this] {
        // Enter in the box runs the search, whether or not a suggestion was on show.
        m_numberCompleter->popup()->hide();
        runGuarded([this] { numberSearchClick(); });
    });
    connect(m_numberCompleter, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& number) { runGuarded([this, number] { suggestionChosen(number); }); });
    // The lists' change handlers run on the user's choice only, not when the program sets one.
    connect(ui->cbMontadora, &QComboBox::activated, this, guarded(&TFmMenu::cbMontadoraChange));
    connect(ui->cbVeiculo, &QComboBox::activated, this, guarded(&TFmMenu::cbVeiculoChange));
    connect(ui->cbTipoPeca, &QComboBox::activated, this, guarded(&TFmMenu::cbTipoPecaChange));
    connect(ui->cbCubo, &QComboBox::activated, this, guarded(&TFmMenu::cbCuboChange));
    connect(ui->Tipo_Pista, &QComboBox::activated, this, guarded(&TFmMenu::Tipo_PistaChange));
}

// The panels come from separate setupUi calls, so their widgets would follow the main form's in
// order of creation, with the grid ahead of them. This makes one chain over the whole window. The
// measure part is laid anew by setMeasureTabOrder with each piece layout.
void TFmMenu::setPanelTabOrder() {
    const QList<QWidget*> order = {ui->Escolhe_Mercado,
                                   ui->cbCodKavrin,
                                   ui->cbMontadora,
                                   ui->cbVeiculo,
                                   ui->cbEixo,
                                   ui->edtAno,
                                   ui->edtNumeroOriginal,
                                   ui->numberEdit,
                                   ui->cbTipoPeca,
                                   ui->cbCubo,
                                   ui->Tipo_Pista,
                                   ui->edtTH,
                                   ui->M2,
                                   ui->M3,
                                   ui->M4,
                                   ui->M5,
                                   ui->M6,
                                   ui->M7,
                                   ui->M8,
                                   ui->M9,
                                   ui->M10,
                                   ui->strgrdDados};
    // The pairs must be set from front to back: each call places the second widget right after the
    // first, so the first has to be in its final place already.
    for (qsizetype at = 1; at < order.size(); ++at)
        setTabOrder(order[at - 1], order[at]);
}

// Turns a member handler into a slot without parameters. It can be connected to signals that carry
// values, such as activated or triggered, and their values are dropped.
std::function<void()> TFmMenu::guarded(void (TFmMenu::*handler)()) {
    return [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); };
}

// The common gate for the user's commands. An exception ends just the command that threw it and
// does not pass through Qt's event dispatch, which is not made for exceptions. What the handler
// changed before the throw stays changed.
void TFmMenu::runGuarded(const std::function<void()>& handler) {
    try {
        // A command may reach any mode's inputs.
        buildHiddenPanels();
        handler();
    } catch (...) {
        // Dropped without a message, as the program-wide handler drops it.
    }
}

void TFmMenu::setModeLabelLook(QLabel* label, bool active, const QColor& colour) {
    label->setFont(pixelFont(kModeLabelPixels, active));
    setTextColour(label, colour);
}

// ---------------------------------------------------------------------------------------------
// Creation and reset

void TFmMenu::FormCreate() {
    // Runs once at construction and again for each reload, so it replaces what hangs on the old
    // tables or language before filling anything. Without a runSettings callback the default
    // settings are used.
    m_settings = m_context.runSettings ? m_context.runSettings() : SearchScreenContext::RunSettings{};
    const int language = m_settings.languageNumber;
    // Taken out and emptied in one step, so checks kept by ReloadTables serve a single run.
    const std::optional<SearchLogic::MarketChecks> keptMarkets = std::exchange(m_keptMarkets, std::nullopt);
    // The assignment of m_logic below frees the old logic together with its lines, so the model
    // has to let go of them first.
    m_gridModel->setLines({});
    m_logic = std::make_unique<SearchLogic>(m_context.tables, language);
    // A reload brings new tables: the list window and the cross reference go with the old ones.
    delete m_numberList.data();
    m_crossReference.reset();
    m_suggestions->clear();
    // The model refers to the logic's lines: it is emptied before a search frees them.
    m_logic->setLinesAboutToChange([this] { m_gridModel->setLines({}); });

    // 1. Status bar.
    ui->StatusPanel0->setText(kStatusNotice);
    ui->StatusPanel1->setText(GetTranslatedText(kVersionText, language) + QStringLiteral(": ") +
                              m_settings.versionLabel + QStringLiteral("    ") +
                              GetTranslatedText(kDataStampText, language) + QLatin1Char(' ') +
                              m_settings.dataStamp + QStringLiteral("     "));

    // 2. Market selector: the entries, then the stored market checked.
    {
        // Clearing and adding entries can report changes while the selector is only half filled.
        // The flag keeps Escolhe_MercadoChange from taking that state for the user's choice, and
        // it gets its former value back at the end of the block even if something throws.
        const QScopedValueRollback<bool> syncing(m_syncingMarkets, true);
        TCheckedComboBox* selector = ui->Escolhe_Mercado;
        selector->clear();
        for (int position = 0; position < SearchLogic::kMarketPositions; ++position)
            selector->addItem(m_logic->marketEntryText(position));
        selector->setEmptyText(GetTranslatedText(14, language));
    }
    if (keptMarkets)
        m_logic->RestoreMarkets(*keptMarkets);
    else
        m_logic->SetUpMarkets(m_settings.marketNumber);
    syncMarketSelector();

    // 3 and 4: the hidden panels' lists, once they are built.
    if (m_panelsBuilt)
        fillPanelLists(language);

    // 5. The code list, with no selection.
    ui->cbCodKavrin->setEditText(QString());
    m_codes->setStringList(m_logic->FillCodeList());
    // Replacing the list can move the current entry and alter the box's text, so both are cleared
    // again afterwards. currentInputs reads the text and not the index, so text left here would be
    // searched for.
    ui->cbCodKavrin->setCurrentIndex(-1);
    ui->cbCodKavrin->setEditText(QString());

    // 6. Texts.
    i18n::ApplyFormTexts(this, language);

    // 7. The clear search: an empty grid.
    RunSearch(SearchKind::Clear);
}

// Needs both the built panels and the logic. Whichever of the two comes last makes the call:
// FormCreate when the panels already exist, buildHiddenPanels when the logic does.
void TFmMenu::fillPanelLists(int language) {
    // 3. Manufacturers; the vehicle list empty.
    ui->cbMontadora->clear();
    ui->cbMontadora->addItems(m_logic->FillManufacturerList());
    // A combo box that was empty selects its first entry when entries are added, so the index is
    // put back to -1 to start with nothing chosen. The axle list below is treated alike.
    ui->cbMontadora->setCurrentIndex(-1);
    ui->cbVeiculo->clear();

    // 4. The fixed lists; the piece type's layout.
    ui->cbEixo->clear();
    ui->cbEixo->addItems(AxleList(language));
    ui->cbEixo->setCurrentIndex(-1);
    ui->cbTipoPeca->clear();
    ui->cbTipoPeca->addItems(PieceTypeList(language));
    ui->cbCubo->clear();
    ui->cbCubo->addItems(HubList(language));
    ui->Tipo_Pista->clear();
    ui->Tipo_Pista->addItems(TrackList(language));
    // Set before cbTipoPecaChange, which reads the current piece type and lays out the boxes,
    // caption and picture for it.
    ui->cbTipoPeca->setCurrentIndex(0);
    cbTipoPecaChange();
    ui->cbCubo->setCurrentIndex(0);
    ui->Tipo_Pista->setCurrentIndex(0);
}

// The checks have to be copied before FormCreate, which destroys the logic that holds them.
// Without a kept copy the selector would go back to the stored market.
void TFmMenu::ReloadTables() {
    // The markets the user checked stay checked over the new tables.
    if (m_logic)
        m_keptMarkets = m_logic->marketChecks();
    FormCreate();
}

void TFmMenu::ResetSearchScreen() {
    // This method works on widgets of every panel, so it makes sure that they exist even when it
    // is not reached through runGuarded.
    buildHiddenPanels();
    // 1. The vehicle list follows the market checks as they are now.
    cbMontadoraChange();
    cbVeiculoChange();

    // 2. Panels.
    for (QWidget* panel :
         {ui->Panel1, ui->Panel2, ui->Panel4, ui->Panel8, ui->Panel7, ui->crossReferencePanel})
        panel->hide();
    ui->Panel5->show();

    // 3. Mode labels.
    for (QLabel* label : {ui->lblCodigoKavrin, ui->lblMenuVeiculo, ui->lblMenuNumOriginal, ui->lblMenuMedidas,
                          ui->crossReferenceModeLabel})
        setModeLabelLook(label, false, kInactiveModeColour);

    // 4. The print label, its first letter underlined.
    ui->lblVisualizarImpressao->setText(QLatin1Char('&') + GetTranslatedText(kPrintText, languageNumber()));

    // 5. Inputs.
    ui->cbMontadora->setCurrentIndex(-1);
    ui->cbVeiculo->setCurrentIndex(-1);
    ui->cbEixo->setCurrentIndex(-1);
    ui->edtNumeroOriginal->clear();
    ui->edtAno->clear();
    ui->cbCodKavrin->setCurrentIndex(-1);
    ui->cbCodKavrin->setEditText(QString());
    ui->cbTipoPeca->setCurrentIndex(0);
    ui->Tipo_Pista->setCurrentIndex(0);
    ui->cbCubo->setCurrentIndex(0);
    ui->Tipo_Pista->setEnabled(true);
    for (MeasureBox box : kAllMeasureBoxes)
        measureBox(box)->clear();
    // Closed before the suggestions are cleared, so the popup is not left open with an empty list.
    m_numberCompleter->popup()->hide();
    m_suggestions->clear();
    ui->numberEdit->clear();
    setMatchLine(QString());

    // 6. The disc layout of the thickness and diameter boxes.
    for (MeasureBox box : {MeasureBox::TH, MeasureBox::THMin}) {
        measureBox(box)->setEnabled(true);
        setTextColour(measureLabel(box), kEnabledMeasureColour);
    }
    for (MeasureBox box : {MeasureBox::Diam, MeasureBox::DiamMax, MeasureBox::D}) {
        measureBox(box)->setEnabled(false);
        setTextColour(measureLabel(box), kDisabledMeasureColour);
    }

    // 7. Results on show are cleared; an empty grid stays as it is.
    const std::vector<GridLine>& lines = m_logic->lines();
    if (!lines.empty() && !lines.front().cells[0].isEmpty())
        RunSearch(SearchKind::Clear);
}

// ---------------------------------------------------------------------------------------------
// Modes

void TFmMenu::lblCodigoKavrinClick() {
    // Each mode handler begins with the reset, which hides all mode panels and greys all mode
    // labels, and then brings out its own. In the other order the reset would undo the choice.
    ResetSearchScreen();
    setModeLabelLook(ui->lblCodigoKavrin, true, kActiveModeColour);
    ui->Panel2->show();
    if (canFocus(ui->cbCodKavrin))
        ui->cbCodKavrin->setFocus();
}

void TFmMenu::lblMenuVeiculoClick() {
    ResetSearchScreen();
    setModeLabelLook(ui->lblMenuVeiculo, true, kActiveModeColour);
    ui->Panel4->show();
    if (canFocus(ui->cbMontadora))
        ui->cbMontadora->setFocus();
}

void TFmMenu::lblMenuNumOriginalClick() {
    ResetSearchScreen();
    // The other modes keep Panel5, which the reset has just shown; this one hides it. It has to
    // come after the reset for that reason.
    ui->Panel5->hide();
    setModeLabelLook(ui->lblMenuNumOriginal, true, kActiveModeColour);
    ui->Panel8->show();
}

void TFmMenu::lblMenuMedidasClick() {
    ResetSearchScreen();
    setModeLabelLook(ui->lblMenuMedidas, true, kActiveModeColour);
    ui->Panel1->show();
    if (canFocus(ui->cbTipoPeca))
        ui->cbTipoPeca->setFocus();
    // Paints at once instead of waiting for the event loop, so the new panel is on screen before
    // the layout and the piece picture are worked out.
    repaint();
    ui->cbTipoPeca->setCurrentIndex(0);
    cbTipoPecaChange();
    // Shown last, when cbTipoPecaChange has already chosen the picture, so the panel does not
    // first appear with the previous one.
    ui->Panel7->show();
}

void TFmMenu::crossReferenceModeLabelClick() {
    ResetSearchScreen();
    setModeLabelLook(ui->crossReferenceModeLabel, true, kActiveModeColour);
    ui->crossReferencePanel->show();
    if (canFocus(ui->numberEdit))
        ui->numberEdit->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Searches

SearchInputs TFmMenu::currentInputs() const {
    SearchInputs inputs;
    // Read before the test below because this box belongs to the main form and exists from the
    // start. The first clear search in FormCreate may run while the other panels are still
    // unbuilt.
    inputs.code.code = ui->cbCodKavrin->currentText();
    // Panels not built yet hold their first, empty inputs.
    if (!m_panelsBuilt)
        return inputs;
    // With no list entry chosen the manufacturer is passed as an empty string. The vehicle and
    // axle positions are passed as -1 in that case.
    inputs.vehicle.manufacturer =
        ui->cbMontadora->currentIndex() >= 0 ? ui->cbMontadora->currentText() : QString();
    inputs.vehicle.vehiclePosition = ui->cbVeiculo->currentIndex();
    inputs.vehicle.year = ui->edtAno->text();
    inputs.vehicle.axlePosition = ui->cbEixo->currentIndex();
    inputs.originalNumber.number = ui->edtNumeroOriginal->text();
    inputs.number.number = ui->numberEdit->text();
    inputs.dimensions.pieceTypePosition = ui->cbTipoPeca->currentIndex();
    inputs.dimensions.hubPosition = ui->cbCubo->currentIndex();
    inputs.dimensions.trackPosition = ui->Tipo_Pista->currentIndex();
    for (MeasureBox box : kAllMeasureBoxes)
        inputs.dimensions.measures[std::size_t(box)] = measureBox(box)->text();
    return inputs;
}

// While the logic works it may call the function given to setLinesAboutToChange, which empties the
// grid model before the old lines are freed. Only the Done outcome puts lines back into the view.
// A missing manufacturer ends the search without a message.
void TFmMenu::RunSearch(SearchKind kind) {
    const SearchOutcome outcome = m_logic->RunSearch(kind, currentInputs());
    switch (outcome) {
    case SearchOutcome::Done:
        refillGridView();
        break;
    case SearchOutcome::NoManufacturer:
        break;
    case SearchOutcome::BadYear: {
        // YearMessage may name a text that fits the year as typed; when it gives none, the general
        // year message is used. The focus goes to the year box after the warning so that the user
        // can correct it there.
        const int text = YearMessage(ui->edtAno->text()).value_or(kYearMessageText);
        UserMessages::instance().warning(kMessageCaption, GetTranslatedText(text, languageNumber()));
        ui->edtAno->setFocus();
        break;
    }
    }
}

void TFmMenu::Image8Click() {
    RunSearch(SearchKind::Code);
}
void TFmMenu::Image5Click() {
    RunSearch(SearchKind::Vehicle);
}
void TFmMenu::Image4Click() {
    RunSearch(SearchKind::OriginalNumber);
}
void TFmMenu::Image3Click() {
    RunSearch(SearchKind::Dimensions);
    // Nothing within the limits: the nearest parts, when the panel gives a measure to compare.
    const std::vector<GridLine>& lines = m_logic->lines();
    // One line with a blank first cell means nothing was found. The return value is ignored on
    // purpose of silence: with no measure to compare, no dialog opens and, unlike in
    // nearestPartsClick, no warning follows.
    if (lines.size() == 1 && lines.front().cells[0].isEmpty())
        showNearestParts(true);
}

// The grid and the match line come from two separate look-ups of the same text: RunSearch reads it
// through currentInputs, and Lookup gets it directly. Both must see the same box content, so the
// box is not changed in between.
void TFmMenu::numberSearchClick() {
    m_numberCompleter->popup()->hide();
    RunSearch(SearchKind::Number);
    const QString number = ui->numberEdit->text();
    setMatchLine(MatchLine(number, crossReference().Lookup(number), languageNumber()));
}

void TFmMenu::numberClearClick() {
    m_numberCompleter->popup()->hide();
    ui->numberEdit->clear();
    setMatchLine(QString());
    RunSearch(SearchKind::Clear);
}

void TFmMenu::numberEditEdited(const QString& text) {
    // The list is rebuilt from nothing at each edit. Each item shows the text from SuggestionText
    // and carries the bare number under its own role, which is the one the completer reports.
    m_suggestions->clear();
    for (const CrossSuggestion& suggestion : crossReference().Suggest(text, kSuggestionCount)) {
        auto* item = new QStandardItem(SuggestionText(suggestion, languageNumber()));
        item->setData(suggestion.number, kSuggestedNumberRole);
        m_suggestions->appendRow(item);
    }
    // The popup may still be open from the text before this edit. With nothing to suggest it has
    // to be closed here, since complete is not reached.
    if (m_suggestions->rowCount() == 0) {
        m_numberCompleter->popup()->hide();
        return;
    }
    m_numberCompleter->complete();
    // Nothing is picked until the user moves to a suggestion: Enter searches what was typed.
    m_numberCompleter->popup()->setCurrentIndex(QModelIndex());
}

void TFmMenu::suggestionChosen(const QString& number) {
    // Setting the text from code sends no textEdited, so the choice leads straight to the search
    // without a new round of suggestions.
    ui->numberEdit->setText(number);
    numberSearchClick();
}

// A line wider than the label is cut with dots at its right end, and the tool tip keeps the full
// text. The cut is measured with the label's font and width at this moment, so the label must have
// both already.
void TFmMenu::setMatchLine(const QString& line) {
    QLabel* label = ui->matchLabel;
    label->setToolTip(line);
    label->setText(label->fontMetrics().elidedText(line, Qt::ElideRight, label->width()));
}

void TFmMenu::numberListClick() {
    // While the window is open, a further click brings the same one to the front. Closing deletes
    // it, the pointer becomes null, and the next click makes a new window.
    if (!m_numberList) {
        m_numberList = new NumberListDialog(sharedCrossReference(), languageNumber(), this);
        m_numberList->setObjectName(QStringLiteral("numberListWindow"));
        m_numberList->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_numberList->show();
    m_numberList->raise();
    m_numberList->activateWindow();
}

void TFmMenu::nearestPartsClick() {
    // The user asked for the list directly here, so an empty measure panel is answered with a
    // message.
    if (!showNearestParts(false))
        UserMessages::instance().warning(kMessageCaption,
                                         GetTranslatedText(i18n::kEnterAMeasureText, languageNumber()));
}

// Returns false only when the panel gives no measure to compare. With a valid query the dialog
// opens and the result is true, even if no part is near enough to be listed. The markets checked
// now limit the parts through MarketClause.
bool TFmMenu::showNearestParts(bool afterEmptySearch) {
    const SearchInputs inputs = currentInputs();
    const std::optional<NearestQuery> query = NearestQueryFor(inputs.dimensions, m_logic->MarketClause());
    if (!query)
        return false;
    const std::vector<NearestPart> parts = NearestParts(m_context.tables, *query);
    // Null when the measure table holds no data; the dialog is then shown with its header and no
    // rows.
    const data::TableData* measures = m_context.tables.cdsGridMedida.data();
    if (!m_nearestParts) {
        // Made at the first use and afterwards refilled, not made again. A code chosen there
        // arrives from another window's event, so it goes through runGuarded like a command of
        // this screen.
        m_nearestParts = new NearestPartsDialog(
            languageNumber(), [this](const QString& code) { runGuarded([this, code] { openSheet(code); }); },
            this);
        m_nearestParts->setObjectName(QStringLiteral("nearestPartsWindow"));
    }
    m_nearestParts->setRows(NearestHeader(query->piecePosition, languageNumber()),
                            measures ? NearestRows(*measures, parts, query->piecePosition)
                                     : std::vector<NearestRow>{},
                            afterEmptySearch);
    m_nearestParts->show();
    m_nearestParts->raise();
    return true;
}

void TFmMenu::openSheet(const QString& productCode) {
    if (m_context.openTechnicalSheet)
        m_context.openTechnicalSheet(productCode);
}

void TFmMenu::Image9Click() {
    ui->cbCodKavrin->setEditText(QString());
    RunSearch(SearchKind::Clear);
}

void TFmMenu::Image6Click() {
    ui->cbMontadora->setCurrentIndex(-1);
    // The vehicles listed belong to the manufacturer just deselected, so the entries go too, not
    // merely the selection.
    ui->cbVeiculo->clear();
    ui->cbVeiculo->setCurrentIndex(-1);
    ui->cbEixo->setCurrentIndex(-1);
    ui->edtAno->clear();
    RunSearch(SearchKind::Clear);
}

void TFmMenu::Image7Click() {
    ui->edtNumeroOriginal->clear();
    RunSearch(SearchKind::Clear);
}

void TFmMenu::SpeedButton3Click() {
    ui->cbTipoPeca->setCurrentIndex(0);
    ui->Tipo_Pista->setCurrentIndex(0);
    ui->cbCubo->setCurrentIndex(0);
    for (MeasureBox box : kAllMeasureBoxes)
        measureBox(box)->clear();
    // Follows the resets because the layout is worked out from the piece type and hub positions.
    // Called earlier, it would lay out the boxes for the old ones.
    cbTipoPecaChange();
    RunSearch(SearchKind::Clear);
}

void TFmMenu::SpeedButton4Click() {
    // The print of the search results comes with the reports.
    if (m_context.printResults)
        m_context.printResults();
}

// ---------------------------------------------------------------------------------------------
// Menu

void TFmMenu::CustomItem7Click() {
    if (!m_context.openReportSelection)
        return;
    // The report selection dialog takes the wait cursor away once it shows.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_context.openReportSelection(1);
    // Override cursors form a stack. The test covers the case where the dialog has already taken
    // this one off, and the one where it never did and the cursor has to be restored here.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TFmMenu::CustomItem8Click() {
    if (m_context.openReportSelection)
        m_context.openReportSelection(3);
}

void TFmMenu::ProductRangeClick() {
    if (m_context.showProductRange)
        m_context.showProductRange();
}

void TFmMenu::CrossReferenceClick() {
    if (m_context.showCrossReference)
        m_context.showCrossReference();
}

void TFmMenu::CustomItem1Click() {
    if (!m_context.createLanguageScreen)
        return;
    m_languageScreen = m_context.createLanguageScreen();
    if (!m_languageScreen)
        return;
    // Hidden as a plain window: hiding the dialog itself would end the modal show of the search
    // screen, and with it the run, while the language screen still waits for the choice that
    // ends the program.
    QWidget::setVisible(false);
    m_languageScreen->show();
}

void TFmMenu::CustomItem5Click() {
    // A start that fails is not reported.
    const QString folder = platform::programFolder();
    // The folder and the program name are joined as they are, so this relies on programFolder
    // ending with a separator.
    ProcessStarter::instance().startProgram(folder + kUpdaterProgram, {QStringLiteral("1")}, folder);
}

QString TFmMenu::supportMailLink(const QString& address) {
    // The address is a setting: only a plain address goes into the link, so that the setting
    // cannot add headers or parameters to the message or reach the shell as anything else.
    static const QRegularExpression plainAddress(
        QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*$"));
    // The pattern allows a percent sign before the at sign, and the second test turns it down,
    // since a percent sign in a link begins an encoded character. A question mark or an ampersand
    // is outside the permitted characters and fails the pattern. The empty result tells the caller
    // that there is no link to open.
    if (!plainAddress.match(address).hasMatch() || address.contains(QLatin1Char('%')))
        return {};
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=Kavrin Catalog");
}

void TFmMenu::CustomItem4Click() {
    // Without a settings object the built-in default is used, and it passes through the same check
    // as a stored one.
    const QString address =
        m_context.settings ? appconfig::supportEmail(*m_context.settings) : appconfig::kDefaultSupportEmail;
    const QString link = supportMailLink(address);
    // Without a mail program nothing happens and nothing is reported.
    if (!link.isEmpty())
        ProcessStarter::instance().shellOpen(link);
}

// ---------------------------------------------------------------------------------------------
// Market selector

void TFmMenu::Escolhe_MercadoChange() {
    // Hands the user's change to the selector's rule, then shows the checks the rule leaves. The
    // changed entries are those that differ from the checks as they stood before the rule runs.
    std::array<bool, SearchLogic::kMarketPositions> before{};
    for (int position = 0; position < SearchLogic::kMarketPositions; ++position)
        before[std::size_t(position)] = m_logic->isMarketChecked(position);
    // Comparing with the logic's live state would mistake the rule's own work for the user's. If
    // checking entry 0 made the rule check entry 3 too, the selector would still show 3 unchecked
    // and it would look as if the user had just cleared it. Against the saved state, entry 3 has
    // not changed and is passed over.
    for (int position = 0; position < SearchLogic::kMarketPositions; ++position) {
        const bool checked = ui->Escolhe_Mercado->checked(position);
        if (checked != before[std::size_t(position)])
            m_logic->SetMarketChecked(position, checked);
    }
    syncMarketSelector();
}

// The logic holds the checks and the selector mirrors them. The flag stays set for the whole copy,
// so the setChecked calls do not count as choices of the user.
void TFmMenu::syncMarketSelector() {
    const QScopedValueRollback<bool> syncing(m_syncingMarkets, true);
    for (int position = 0; position < SearchLogic::kMarketPositions; ++position)
        ui->Escolhe_Mercado->setChecked(position, m_logic->isMarketChecked(position));
    ui->Escolhe_Mercado->setProperty("allMarker", m_logic->allMarker() ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Lookup lists and the piece-type layout

void TFmMenu::cbMontadoraChange() {
    if (ui->cbMontadora->currentIndex() < 0)
        return;
    // The logic may answer with no list at all, which leaves the current vehicles and the chosen
    // one as they are. An empty list is a different answer and does replace them.
    const std::optional<QStringList> vehicles = m_logic->ManufacturerChanged(ui->cbMontadora->currentText());
    if (!vehicles)
        return;
    ui->cbVeiculo->clear();
    ui->cbVeiculo->addItems(*vehicles);
    // On an empty list the index stays at -1, and cbVeiculoChange then does nothing. It is called
    // by hand because setting the index from code does not send activated.
    ui->cbVeiculo->setCurrentIndex(0);
    cbVeiculoChange();
}

void TFmMenu::cbVeiculoChange() {
    if (ui->cbVeiculo->currentIndex() >= 0)
        m_logic->VehicleChanged(ui->cbVeiculo->currentText());
}

// A new piece type starts again at the first track, so 0 is passed for the track. This is the one
// caller that lets the layout enable or disable the track list.
void TFmMenu::cbTipoPecaChange() {
    ui->Tipo_Pista->setCurrentIndex(0);
    applyPieceLayout(
        PieceTypeLayout(ui->cbTipoPeca->currentIndex(), ui->cbCubo->currentIndex(), 0, languageNumber()),
        true);
}

void TFmMenu::cbCuboChange() {
    // Reads all three lists as they stand, which is why Tipo_PistaChange can share it. The false
    // leaves the track list's enabled state as the piece type set it.
    applyPieceLayout(PieceTypeLayout(ui->cbTipoPeca->currentIndex(), ui->cbCubo->currentIndex(),
                                     ui->Tipo_Pista->currentIndex(), languageNumber()),
                     false);
}

void TFmMenu::Tipo_PistaChange() {
    cbCuboChange();
}

void TFmMenu::applyPieceLayout(const PieceLayout& layout, bool setTrackList) {
    for (MeasureBox box : kAllMeasureBoxes) {
        QLineEdit* edit = measureBox(box);
        const bool enabled = layout.boxEnabled[std::size_t(box)];
        // A box being disabled is emptied as well, because currentInputs reads all measure boxes,
        // enabled or not, and a forgotten value would reach the search.
        if (!enabled)
            edit->clear();
        edit->setEnabled(enabled);
        setTextColour(measureLabel(box), enabled ? kEnabledMeasureColour : kDisabledMeasureColour);
    }
    if (setTrackList)
        ui->Tipo_Pista->setEnabled(layout.trackEnabled);
    setMeasureTabOrder(layout.aBoxTabPosition);
    ui->lblDiscoSolidoCCubo->setText(layout.caption);
    showPiecePicture(layout.picture);
}

// The list holds twelve inputs without M5, and M5 is inserted at the given place. Position 7 puts
// it between M4 and M6, and position 3 before edtTH. A position below 0 counts as 0 and one above
// 12 as 12, right after M10. The chain starts behind edtNumeroOriginal and ends at the grid.
void TFmMenu::setMeasureTabOrder(int aBoxTabPosition) {
    QList<QWidget*> order = {ui->cbTipoPeca, ui->cbCubo, ui->Tipo_Pista, ui->edtTH, ui->M2, ui->M3,
                             ui->M4,         ui->M6,     ui->M7,         ui->M8,    ui->M9, ui->M10};
    order.insert(std::clamp(aBoxTabPosition, 0, int(order.size())), ui->M5);
    QWidget* previous = ui->edtNumeroOriginal;
    for (QWidget* widget : order) {
        setTabOrder(previous, widget);
        previous = widget;
    }
    setTabOrder(previous, ui->strgrdDados);
}

// Leaves exactly one of the piece pictures visible. Each label is found by the object name that
// piecePictureName gives and is used without a test, so the names must match the form and the
// picture panel must be built.
void TFmMenu::showPiecePicture(PiecePicture picture) {
    for (PiecePicture each : kAllPiecePictures) {
        auto* label = findChild<QLabel*>(QLatin1String(piecePictureName(each)));
        if (each == picture) {
            // A piece's picture is drawn when it is first shown: most runs show one or two.
            if (label->pixmap().isNull())
                label->setPixmap(renderPicture(piecePictureResource(each), label->size(),
                                               qGuiApp ? qGuiApp->devicePixelRatio() : 1.0));
            label->raise();
        }
        label->setVisible(each == picture);
    }
}

// Searches the whole window for the object name. Before the dimensions panel is built there is
// nothing to find and the result is null, which the callers do not test for, so they may run only
// after buildHiddenPanels. The same holds for measureLabel.
QLineEdit* TFmMenu::measureBox(MeasureBox box) const {
    return findChild<QLineEdit*>(QLatin1String(measureBoxName(box)));
}

QLabel* TFmMenu::measureLabel(MeasureBox box) const {
    return findChild<QLabel*>(QLatin1String(measureLabelName(box)));
}

// ---------------------------------------------------------------------------------------------
// Results grid

void TFmMenu::refillGridView() {
    // The order counts: the row heights are worked out from the lines just set, and the click rule
    // can select a row only once the model has it.
    m_gridModel->setLines(m_logic->lines());
    applyRowHeights(*ui->strgrdDados, *m_gridModel);
    ui->strgrdDados->scrollToTop();
    applyClickRule();
}

void TFmMenu::selectGridRow(int row) {
    // A row outside the model is ignored, since the row the rule asks for may not exist in the
    // lines now shown.
    if (row < 0 || row >= m_gridModel->rowCount())
        return;
    // A selection set by the program leaves CurrentRow as it is.
    const QScopedValueRollback<bool> byRule(m_selectingByRule, true);
    // Clearing and selecting in one call marks the full row and leaves no earlier row marked
    // beside it.
    ui->strgrdDados->selectionModel()->setCurrentIndex(
        m_gridModel->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFmMenu::applyClickRule() {
    if (const std::optional<int> row = m_logic->RowToSelectAfterClick())
        selectGridRow(*row);
}

void TFmMenu::strgrdDadosMouseDown(int row) {
    // rowAt gives -1 for a press below the last row, and such a press counts as one on row 0.
    m_logic->setCurrentRow(row < 0 ? 0 : row);
}

void TFmMenu::strgrdDadosSelectCell(int row) {
    m_logic->setCurrentRow(row);
}

void TFmMenu::strgrdDadosClick() {
    applyClickRule();
}

void TFmMenu::wwDBGrid1DblClick() {
    if (!m_logic->CanOpenSheet())
        return;
    const QString productCode = m_logic->SelectedProductCode();
    // The empty code of a line without a part goes on as well: the sheet tells the user.
    if (m_context.openTechnicalSheet)
        m_context.openTechnicalSheet(productCode);
}

void TFmMenu::wwDBGrid1KeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        wwDBGrid1DblClick();
}

// ---------------------------------------------------------------------------------------------
// Events

bool TFmMenu::eventFilter(QObject* watched, QEvent* event) {
    // Serves three groups of watched objects: the grid's viewport for the mouse, the grid for
    // Enter, and the labels that act as buttons. The grid's two are dealt with first and return,
    // so the table of click handlers is consulted for the rest.
    QTableView* grid = ui->strgrdDados;
    if (watched == grid->viewport()) {
        // The filter sees the press before the grid does, so the logic knows the row before the
        // selection changes. The second press of a double click arrives as a double-click event,
        // so it sets the row too, and the sheet opens for the row under the pointer. The event
        // then goes on to the grid as usual.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int row = grid->rowAt(mouse->position().toPoint().y());
            runGuarded([this, row] { strgrdDadosMouseDown(row); });
            if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
                runGuarded([this] { wwDBGrid1DblClick(); });
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched == grid) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                runGuarded([this, key] { wwDBGrid1KeyDown(key); });
                // Consumes the key, so that the grid does not act on Enter a second time in its
                // own way.
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }

    using Click = void (TFmMenu::*)();
    static const auto handlerOf = [](const TFmMenu* form, const QObject* object) -> Click {
        // The widgets object is zero-initialised when it is made, so names in panels not built yet
        // are null and match no watched object. That makes this comparison valid from the first
        // event on.
        const Widgets& u = *form->ui;
        if (object == u.lblCodigoKavrin)
            return &TFmMenu::lblCodigoKavrinClick;
        if (object == u.lblMenuVeiculo)
            return &TFmMenu::lblMenuVeiculoClick;
        if (object == u.lblMenuNumOriginal)
            return &TFmMenu::lblMenuNumOriginalClick;
        if (object == u.lblMenuMedidas)
            return &TFmMenu::lblMenuMedidasClick;
        if (object == u.Image8 || object == u.Label7)
            return &TFmMenu::Image8Click;
        if (object == u.Image5 || object == u.Label2)
            return &TFmMenu::Image5Click;
        if (object == u.Image4 || object == u.Label5)
            return &TFmMenu::Image4Click;
        // Image10 stands on the main form and runs the dimension search as a third trigger beside
        // the button's face and caption.
        if (object == u.Image3 || object == u.Label9 || object == u.Image10)
            return &TFmMenu::Image3Click;
        if (object == u.Image9 || object == u.Label8)
            return &TFmMenu::Image9Click;
        if (object == u.Image6 || object == u.Label4)
            return &TFmMenu::Image6Click;
        if (object == u.Image7 || object == u.Label6)
            return &TFmMenu::Image7Click;
        if (object == u.imgLegenda || object == u.Label10)
            return &TFmMenu::SpeedButton3Click;
        if (object == u.lblVisualizarImpressao || object == u.Image2)
            return &TFmMenu::SpeedButton4Click;
        if (object == u.crossReferenceModeLabel)
            return &TFmMenu::crossReferenceModeLabelClick;
        if (object == u.numberSearchImage || object == u.numberSearchLabel)
            return &TFmMenu::numberSearchClick;
        if (object == u.numberClearImage || object == u.numberClearLabel)
            return &TFmMenu::numberClearClick;
        if (object == u.numberListImage || object == u.numberListLabel)
            return &TFmMenu::numberListClick;
        if (object == u.nearestPartsLabel)
            return &TFmMenu::nearestPartsClick;
        return nullptr;
    };
    const Click handler = handlerOf(this, watched);
    if (handler) {
        if (event->type() == QEvent::MouseButtonPress) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                m_pressed = watched;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            auto* widget = static_cast<QWidget*>(watched);
            // The pressed label keeps receiving the mouse until release, even with the pointer
            // outside it, so the position has to be tested. On a label 80 wide and 24 high, a
            // release at x 95 is no click. Dragging off the label thus cancels it.
            const bool click = mouse->button() == Qt::LeftButton && m_pressed == watched &&
                               widget->rect().contains(mouse->position().toPoint());
            // Cleared before the handler runs, because a handler may open a message or another
            // window and handle further events before it returns.
            m_pressed = nullptr;
            if (click)
                runGuarded([this, handler] { (this->*handler)(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFmMenu::keyPressEvent(QKeyEvent* event) {
    // The window handles no keys itself: Escape does not close it, Enter presses nothing.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFmMenu::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // After the first paint is on screen; commands build the panels at once if they come first.
    // A timer rather than a posted call: the event loop first takes the connections that came in
    // during the paint (its timers come after them, posted calls before).
    if (!m_panelsBuilt && !m_panelsBuildPosted) {
        // The window may be painted several times before the timer fires. This flag keeps it to a
        // single timer, while m_panelsBuilt tells whether the work is done.
        m_panelsBuildPosted = true;
        auto* later = new QTimer(this);
        later->setSingleShot(true);
        // A command may have built the panels while the timer was waiting; buildHiddenPanels then
        // returns at once. The timer is released with deleteLater because it is still sending its
        // signal here.
        connect(later, &QTimer::timeout, this, [this, later] {
            later->deleteLater();
            buildHiddenPanels();
        });
        later->start(0);
    }
}

void TFmMenu::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is centred at its first showing only. When it is hidden and shown again, it stays
    // where the user left it.
    if (m_placed)
        return;
    m_placed = true;
    centreOnScreen(*this);
}

} // namespace kavrin::search
