/*
 * Shows a part's technical sheet in a fixed-size, non-modal window. The constructor builds the
 * form and sets its fonts and colours; Fill and FillCrossReferences then put in the texts, measure
 * rows, drawing and number lists, and can be called again for another part. Fill belongs before
 * the window is shown, because the text walk in FormShow works from the tags that Fill sets.
 * Escape, a click on the background and a click on the return label all end in close().
 */
#include "fmconscdfr.h"

#include "kavrin/assets/assets.h"
#include "kavrin/i18n/gui/applyformtexts.h"
#include "svgpicture.h"
#include "ui_fmconscdfr.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>

namespace kavrin::search {

namespace {

const QString kFontFamily = QStringLiteral("Trebuchet MS");
const QColor kCaptionColour(83, 83, 83);
const QColor kCodeColour(255, 102, 0);
const QColor kTextColour(51, 51, 51);

// Sizes are in pixels, not points, so the text keeps its proportion to the fixed-size window.
QFont pixelFont(int pixels, bool bold) {
    QFont font(kFontFamily);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void setLook(QWidget* widget, int pixels, bool bold, const QColor& colour) {
    widget->setFont(pixelFont(pixels, bold));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

TFmConsCdFr::TFmConsCdFr(int languageNumber, QWidget* searchScreen, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFmConsCdFr>())
    , m_languageNumber(languageNumber)
    , m_searchScreen(searchScreen) {
    assets::initialize();
    ui->setupUi(this);
    // A single fixed border with the system menu only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(806, 622);
    setModal(false);
    applyLook();
    ui->imgPrincipal->setResource(assets::kSheetDefaultDrawing);
    // A QLabel has no clicked signal, so eventFilter builds the click from a press and a release.
    ui->Label7->installEventFilter(this);
}

TFmConsCdFr::~TFmConsCdFr() = default;

QLabel* TFmConsCdFr::label(const char* name) const {
    // Each name from sheetRowLabels must belong to a QLabel placed directly on the form: one
    // inside a nested container would give null, and the callers dereference the result.
    return findChild<QLabel*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

void TFmConsCdFr::applyLook() {
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFont(pixelFont(11, false));

    setLook(ui->lblCodKavrin, 20, false, kCaptionColour);
    setLook(ui->lblVlrCodKavrin, 20, false, kCodeColour);
    setLook(ui->Label7, 12, true, kTextColour);
    setLook(ui->lblPropriedades, 16, false, kCaptionColour);
    for (QLabel* line : {ui->lblTipo, ui->lblTipoPista, ui->lblCubo})
        setLook(line, 12, false, kTextColour);
    for (int row = 0; row < kSheetRowCount; ++row) {
        const SheetRowLabels& names = sheetRowLabels(row);
        setLook(label(names.letter), 12, true, kTextColour);
        setLook(label(names.description), 12, false, kTextColour);
        setLook(label(names.value), 12, true, kTextColour);
    }

    setLook(ui->originalNumbersLabel, 12, true, kCaptionColour);
    setLook(ui->competitorNumbersLabel, 12, true, kCaptionColour);
    setLook(ui->referenceNoticeLabel, 10, false, kCaptionColour);
    for (QListWidget* list : {ui->originalNumbersList, ui->competitorNumbersList})
        list->setFont(pixelFont(11, false));

    // The return command: its caption over the button picture, whose tooltip the walk sets.
    const qreal ratio = devicePixelRatioF();
    // Rendered at device resolution and then marked with the ratio: at 1.5, a label of 100 x 30
    // gets 150 x 45 pixels, drawn at 100 x 30. Without the mark the picture would come out too
    // large.
    QPixmap button = QPixmap::fromImage(assets::renderSvg(assets::kButtonFace, ui->Image1->size() * ratio));
    button.setDevicePixelRatio(ratio);
    ui->Image1->setPixmap(button);
}

void TFmConsCdFr::Fill(const ProductSheet& sheet) {
    ui->lblVlrCodKavrin->setText(sheet.displayCode);
    ui->lblTipo->setText(sheet.typeLine);
    ui->lblTipoPista->setText(sheet.trackLine);
    ui->lblTipoPista->setVisible(sheet.trackLineVisible);
    ui->lblCubo->setText(sheet.hubLine);
    // Every row is written, hidden ones too, so a refill leaves no text or tag of the previous
    // part.
    for (int row = 0; row < kSheetRowCount; ++row) {
        const SheetRowLabels& names = sheetRowLabels(row);
        const SheetMeasureRow& r = sheet.rows[std::size_t(row)];
        QLabel* letter = label(names.letter);
        QLabel* description = label(names.description);
        QLabel* value = label(names.value);
        letter->setText(r.letter);
        // The form walk at show fills tagged descriptions; untagged ones keep this caption.
        description->setProperty("tag", r.descriptionTag);
        description->setText(r.description);
        value->setText(r.value);
        for (QLabel* part : {letter, description, value})
            part->setVisible(r.visible);
    }
    // Drawing numbers run from 1 to kDrawingCount; 0, a negative number or one past the end shows
    // the default drawing.
    ui->imgPrincipal->setResource(sheet.drawing >= 1 && sheet.drawing <= assets::kDrawingCount
                                      ? assets::drawingResource(sheet.drawing)
                                      : QString(assets::kSheetDefaultDrawing));
}

void TFmConsCdFr::FillCrossReferences(const SheetCrossReferences& lines) {
    const auto fill = [](QListWidget* list, const std::vector<SheetCrossLine>& entries) {
        list->clear();
        for (const SheetCrossLine& line : entries) {
            // A heading stands flush left in bold, its numbers in plain type behind three blanks.
            // Passing the list to the constructor appends the item and gives the list ownership,
            // so clear() deletes it on the next fill.
            auto* item =
                new QListWidgetItem(line.heading ? line.text : QStringLiteral("   ") + line.text, list);
            QFont font = list->font();
            font.setBold(line.heading);
            item->setFont(font);
        }
    };
    fill(ui->originalNumbersList, lines.originals);
    fill(ui->competitorNumbersList, lines.competitors);
}

QString TFmConsCdFr::drawingResource() const {
    return ui->imgPrincipal->resource();
}

TSvgPicture* TFmConsCdFr::drawing() const {
    return ui->imgPrincipal;
}

void TFmConsCdFr::FormShow() {
    if (m_searchScreen)
        move(m_searchScreen->pos());
    i18n::ApplyFormTexts(this, m_languageNumber);
}

void TFmConsCdFr::FormKeyDown(int key) {
    if (key == Qt::Key_Escape)
        close();
}

void TFmConsCdFr::FormClick() {
    close();
}

void TFmConsCdFr::SeSkinSpeedButton1Click() {
    close();
}

void TFmConsCdFr::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Running FormShow on those would move a sheet the user has dragged away back to the
    // search screen's position.
    if (!event->spontaneous())
        FormShow();
}

void TFmConsCdFr::keyPressEvent(QKeyEvent* event) {
    // Ends here, so QDialog's own Escape handling, which calls reject(), does not run.
    if (event->key() == Qt::Key_Escape) {
        FormKeyDown(Qt::Key_Escape);
        event->accept();
        return;
    }
    // Enter presses nothing: the sheet has no default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A click is a press and a release of the left button on the same place: the window's
// background (no visible control under the mouse) or the return label.
void TFmConsCdFr::mousePressEvent(QMouseEvent* event) {
    // A label passes on mouse events it does not handle, so a press arriving here may still have
    // been on a label; childAt() rules that out.
    m_backgroundPressed =
        event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr;
    QDialog::mousePressEvent(event);
}

void TFmConsCdFr::mouseReleaseEvent(QMouseEvent* event) {
    // The form keeps receiving the mouse while the button is held, so a release can lie outside
    // the window: at x = -5 rect() excludes it and the sheet stays open.
    const bool click = m_backgroundPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint()) &&
                       childAt(event->position().toPoint()) == nullptr;
    m_backgroundPressed = false;
    QDialog::mouseReleaseEvent(event);
    if (click)
        FormClick();
}

bool TFmConsCdFr::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Label7) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A press of another button resets the flag, so left down, right down, left up is no
            // click. Returning true keeps the event from both the label and the form's own mouse
            // handlers.
            m_returnPressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool click = m_returnPressed && mouse->button() == Qt::LeftButton &&
                               ui->Label7->rect().contains(mouse->position().toPoint());
            m_returnPressed = false;
            if (click)
                SeSkinSpeedButton1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kavrin::search
