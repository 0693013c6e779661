/*
 * Runs the dialog in which the user narrows the catalogue or the measures report and previews the
 * result. OpenReportSelection builds it, sets its mode and runs it modally; the show event then
 * calls FormShow, which creates the selection object of that mode and fills the controls from it.
 * Changes cascade from manufacturer to vehicle to model, or from piece type to spin boxes and
 * drawing. A click on Label6 lowers the context's idle flag, applies the selection and passes a
 * filled report form to RunReport. The combo box, show and preview handlers run through
 * runGuarded, which stops standard exceptions before Qt's event loop.
 */
#include "fmselaplica.h"

#include "common/gui/usermessages.h"
#include "kavrin/assets/assets.h"
#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/loadtable.h"
#include "kavrin/i18n/gui/applyformtexts.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/reports/catalogueselection.h"
#include "kavrin/reports/measuresselection.h"
#include "kavrin/reports/relaplica.h"
#include "kavrin/reports/relmedsep.h"
#include "ui_fmselaplica.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

namespace kavrin::reports {

namespace {

constexpr int kNothingFoundText = 44;
const QString kCaption = QStringLiteral("Kavrin");

std::filesystem::path applicationsFile(ReportsContext& context) {
    return std::filesystem::path(QFile::encodeName(context.catalogueFolder()).toStdString()) /
           std::string(data::tables::applications.fileName);
}

// Fills a list without running its change handler.
void fill(QComboBox* box, const QStringList& items) {
    // With the signals blocked, clear, addItems and setCurrentIndex cannot start the cascade on a
    // half-filled list. Callers therefore call the change handler themselves once the list is
    // complete.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

void restoreCursor() {
    // Qt stacks override cursors, so one restore would uncover the cursor below. The loop empties
    // the stack, including cursors set by callers, and does nothing when it is already empty.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace

TFmSelAplica::TFmSelAplica(ReportsContext& context, QWidget* searchScreen)
    : QDialog(searchScreen)
    , ui(std::make_unique<Ui::TFmSelAplica>())
    , m_context(context)
    , m_searchScreen(searchScreen) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(651, 524);
    assets::initialize();
    for (QLabel* button : {ui->Label6, ui->Label7}) {
        button->setStyleSheet(QStringLiteral("QLabel { border-image: url(%1); font-weight: bold; }")
                                  .arg(assets::kButtonFaceWide));
        // A QLabel has no clicked signal; eventFilter turns mouse releases on these two labels
        // into button clicks.
        button->installEventFilter(this);
    }
    // The hub and track lists are the same in every language.
    ui->cbCubo->addItems({QString(), QStringLiteral("Com Cubo"), QStringLiteral("Sem Cubo")});
    // The defaults are set before the connections below, so they run no handler; index 0 is the
    // blank entry.
    ui->cbCubo->setCurrentIndex(1);
    ui->Tipo_Pista->addItems({QString(), QStringLiteral("Sólido"), QStringLiteral("Ventilado")});
    ui->Tipo_Pista->setCurrentIndex(2);

    // FormCreate.
    data::LoadTable(cdsModelo, applicationsFile(m_context));

    connect(ui->CbMontadora, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded([this] { CbMontadoraChange(); }); });
    connect(ui->CbVeiculo, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded([this] { CbVeiculoChange(); }); });
    connect(ui->cbTipoPeca, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded([this] { cbTipoPecaChange(); }); });
    connect(ui->cbCubo, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded([this] { cbCuboChange(); }); });
    // Hub and track both select the drawing, so they share one handler.
    connect(ui->Tipo_Pista, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded([this] { cbCuboChange(); }); });
    for (QSpinBox* box : {ui->sedtMin, ui->sedtMax})
        connect(box, &QSpinBox::valueChanged, this, [this] { sedtMinChange(); });
    for (QSpinBox* box : {ui->sedtMinTambor, ui->sedtMaxTambor})
        connect(box, &QSpinBox::valueChanged, this, [this] { sedtMinTamborChange(); });
    // A default mode until OpenReportSelection sets the requested one.
    setMode(kCatalogueMode);
}

TFmSelAplica::~TFmSelAplica() = default;

void TFmSelAplica::setMode(int mode) {
    setProperty("tag", mode);
}

int TFmSelAplica::mode() const {
    return property("tag").toInt();
}

// Stops exceptions derived from std::exception; others pass through. Whatever the handler changed
// before it threw stays changed, so a handler must restore its own flags, as lblVisualizarClick
// does with Restore.
void TFmSelAplica::runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception&) {
        // Errors that escape a handler are dropped without a message, as everywhere on the screens.
    }
}

void TFmSelAplica::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Skipping them keeps the user's choices from being reset by FormShow.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TFmSelAplica::FormShow() {
    if (m_searchScreen)
        move(m_searchScreen->frameGeometry().topLeft());
    const int language = m_context.languageNumber();
    const QString clause = m_context.marketClause();
    if (mode() == kCatalogueMode) {
        ui->pgOpcoesRelatorio->setCurrentWidget(ui->tspnlFundo1);
        // Must exist before CbMontadoraChange runs, which returns at once without it. Each show
        // starts with a new selection object.
        m_catalogue = std::make_unique<CatalogueSelection>(m_context.tables, cdsModelo, clause, language);
        fill(ui->CbMontadora, m_catalogue->manufacturerList());
        CbMontadoraChange();
    } else if (mode() == kMeasuresMode) {
        ui->pgOpcoesRelatorio->setCurrentWidget(ui->tspnlFundo3);
        fill(ui->cbTipoPeca, {i18n::GetTranslatedText(45, language), i18n::GetTranslatedText(46, language)});
        cbTipoPecaChange();
        m_measures = std::make_unique<MeasuresSelection>(m_context.tables.cdsRelMedida_RelMedSep, clause);
        m_measures->FindRanges();
        const auto setPair = [](QSpinBox* lower, QSpinBox* upper, const MeasureRange& range) {
            for (QSpinBox* box : {lower, upper}) {
                // Applying a range can clamp the old value and emit valueChanged; blocked, the
                // handlers never see a pair with one new and one old limit.
                const QSignalBlocker blocker(box);
                box->setRange(range.lowest, range.highest);
            }
            const QSignalBlocker blockLower(lower), blockUpper(upper);
            lower->setValue(range.lower);
            upper->setValue(range.upper);
        };
        setPair(ui->sedtMin, ui->sedtMax, m_measures->thickness());
        setPair(ui->sedtMinTambor, ui->sedtMaxTambor, m_measures->diameter());
        // The first call ran before the spin boxes had their ranges; this one sets the enabled
        // state again and leaves the drawing alone if its code has not changed.
        cbTipoPecaChange();
    }
    // Reports are available again and the wait cursor goes away only now, when the controls are
    // filled.
    m_context.setReportIdle(true);
    i18n::ApplyFormTexts(this, language);
    restoreCursor();
}

void TFmSelAplica::CbMontadoraChange() {
    if (!m_catalogue)
        return;
    // ManufacturerChanged returns the vehicles for the chosen manufacturer. Because fill is
    // silent, the explicit call below is what refreshes the models as well.
    fill(ui->CbVeiculo,
         m_catalogue->ManufacturerChanged(ui->CbMontadora->currentIndex(), ui->CbMontadora->currentText()));
    CbVeiculoChange();
}

void TFmSelAplica::CbVeiculoChange() {
    if (!m_catalogue)
        return;
    fill(ui->CbModelo,
         m_catalogue->VehicleChanged(ui->CbVeiculo->currentIndex(), ui->CbVeiculo->currentText()));
}

void TFmSelAplica::cbTipoPecaChange() {
    // Starts with both pairs disabled and enables the one that fits the piece. With no piece
    // chosen (index -1) both stay disabled.
    for (QSpinBox* box : {ui->sedtMin, ui->sedtMax, ui->sedtMinTambor, ui->sedtMaxTambor})
        box->setEnabled(false);
    if (ui->cbTipoPeca->currentIndex() == 0) {
        ui->sedtMin->setEnabled(true);
        ui->sedtMax->setEnabled(true);
        ui->Tipo_Pista->setEnabled(true);
    } else if (ui->cbTipoPeca->currentIndex() == 1) {
        ui->sedtMinTambor->setEnabled(true);
        ui->sedtMaxTambor->setEnabled(true);
        ui->Tipo_Pista->setEnabled(false);
        // Clearing the track would run cbCuboChange through its signal; blocked, the drawing is
        // chosen once, by the call at the end.
        const QSignalBlocker blocker(ui->Tipo_Pista);
        ui->Tipo_Pista->setCurrentIndex(-1);
    }
    cbCuboChange();
}

void TFmSelAplica::cbCuboChange() {
    // The three indexes together give the drawing code; -1, meaning no choice, is passed on as it
    // is.
    const int code = SelectionPictureCode(ui->cbTipoPeca->currentIndex(), ui->cbCubo->currentIndex(),
                                          ui->Tipo_Pista->currentIndex());
    // The show runs the choice twice; the drawing is drawn once per change.
    if (code == m_pictureCode && !ui->imgPrincipal->pixmap().isNull())
        return;
    // The null pixmap test above matters on the first call: m_pictureCode starts at 0, so a
    // computed code of 0 would otherwise count as already drawn.
    m_pictureCode = code;
    const QSize size = ui->imgPrincipal->size();
    const QImage image = assets::renderSvg(assets::drawingResource(m_pictureCode), size);
    ui->imgPrincipal->setPixmap(QPixmap::fromImage(image));
    ui->imgPrincipal->setProperty("drawingCode", m_pictureCode);
}

void TFmSelAplica::sedtMinChange() {
    // Keeps minimum <= maximum by moving only the maximum. With 30 and 25 the maximum becomes 30;
    // its own valueChanged runs this again, finds the values equal and stops. Lowering the maximum
    // below the minimum likewise snaps it back to the minimum.
    if (ui->sedtMax->value() < ui->sedtMin->value())
        ui->sedtMax->setValue(ui->sedtMin->value());
}

void TFmSelAplica::sedtMinTamborChange() {
    // The same rule for the second pair: a maximum below the minimum is raised to it.
    if (ui->sedtMaxTambor->value() < ui->sedtMinTambor->value())
        ui->sedtMaxTambor->setValue(ui->sedtMinTambor->value());
}

void TFmSelAplica::lblVisualizarClick() {
    m_context.setReportIdle(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The flag and the cursor come back whatever happens on the way.
    struct Restore {
        ReportsContext& context;
        ~Restore() {
            // Runs on return and on exceptions alike. The previews have usually removed the cursor
            // by then, which restoreCursor tolerates.
            restoreCursor();
            context.setReportIdle(true);
        }
    } restore{m_context};
    if (mode() == kCatalogueMode)
        previewCatalogue();
    else if (mode() == kMeasuresMode)
        previewMeasures();
}

void TFmSelAplica::previewCatalogue() {
    const int language = m_context.languageNumber();
    auto form = std::make_unique<TFmRelAplica>(language);
    data::LoadTable(form->cdsRelAplica, applicationsFile(m_context));
    // FormShow normally creates the selection; this covers a preview that runs without it.
    if (!m_catalogue)
        m_catalogue = std::make_unique<CatalogueSelection>(m_context.tables, cdsModelo,
                                                           m_context.marketClause(), language);
    const QString filter = m_catalogue->filter(ui->CbMontadora->currentIndex(), ui->CbVeiculo->currentIndex(),
                                               ui->CbModelo->currentIndex(), ui->CbModelo->currentText());
    // The filter and sort order must be in place before isEmpty and bindRows, so that both work on
    // the selected rows. The form has its own copy of the table, which leaves cdsModelo and its
    // lists untouched.
    form->cdsRelAplica.setFilter(filter.toStdString());
    form->cdsRelAplica.setFiltered(true);
    form->cdsRelAplica.setSortFields(TFmRelAplica::kCatalogueOrder);
    // Taken down before the message or the preview opens, so the user does not work in them under
    // a wait cursor.
    restoreCursor();
    if (form->cdsRelAplica.isEmpty()) {
        UserMessages::instance().warning(kCaption, i18n::GetTranslatedText(kNothingFoundText, language));
        return;
    }
    form->bindRows();
    // The form owns the report and its rows and lives until RunReport returns.
    RunReport(form->qrRelAplica, {cataloguePreviewOptions(), cataloguePrinterSettings()},
              m_context.showPreview);
}

void TFmSelAplica::previewMeasures() {
    const int language = m_context.languageNumber();
    auto form = std::make_unique<TFmRelMedSep>(language);
    if (!m_measures)
        m_measures = std::make_unique<MeasuresSelection>(m_context.tables.cdsRelMedida_RelMedSep,
                                                         m_context.marketClause());
    // Anything but index 1 counts as piece 0, also an empty choice. The piece decides which pair
    // supplies the limits: index 1 with 180 and 200 in the second pair gives ApplyPreview(1, 180,
    // 200).
    const int piece = ui->cbTipoPeca->currentIndex() == 1 ? 1 : 0;
    const int lower = piece == 0 ? ui->sedtMin->value() : ui->sedtMinTambor->value();
    const int upper = piece == 0 ? ui->sedtMax->value() : ui->sedtMaxTambor->value();
    const int rows = m_measures->ApplyPreview(piece, lower, upper);
    MeasuresSelection::ArrangeDrawings(*form, piece, ui->cbCubo->currentIndex());
    restoreCursor();
    if (rows == 0) {
        // Raised here already, so the flag is up when the message shows; Restore sets it once
        // more, without effect.
        m_context.setReportIdle(true);
        UserMessages::instance().show(UserMessages::Icon::Question, kCaption,
                                      i18n::GetTranslatedText(kNothingFoundText, language));
        return;
    }
    form->bindRows(m_context.tables.cdsRelMedida_RelMedSep);
    PreviewSettings settings; // the whole page; every page to the printer
    settings.options.zoom = ZoomMode::FitPage;
    RunReport(form->qrMedSep, settings, m_context.showPreview);
}

void TFmSelAplica::SeSkinSpeedButton2Click() {
    reject();
}

void TFmSelAplica::keyPressEvent(QKeyEvent* event) {
    // FormKeyDown: Esc anywhere closes the dialog.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFmSelAplica::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested first because the cast to QMouseEvent is valid only for mouse
    // events. Returning true consumes the release, and everything else goes to QDialog.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == ui->Label6) {
            runGuarded([this] { lblVisualizarClick(); });
            return true;
        }
        if (watched == ui->Label7) {
            SeSkinSpeedButton2Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OpenReportSelection(ReportsContext& context, QWidget* searchScreen, int mode) {
    std::unique_ptr<TFmSelAplica> dialog;
    try {
        dialog = std::make_unique<TFmSelAplica>(context, searchScreen);
    } catch (const std::exception&) {
        // When loading fails, FormShow never gets to remove a wait cursor, so it is done here
        // before the caller sees the error.
        restoreCursor();
        throw;
    }
    // Must come before exec: showing the dialog runs FormShow, which reads the mode to decide what
    // to fill.
    dialog->setMode(mode);
    dialog->exec();
}

} // namespace kavrin::reports
