/*
 * Shows a fixed-size picture with seven labels as hot spots, each standing for a language and
 * market. The event filter turns a press and release on one label into a call of its click
 * handler, which stores the choice, starts kavrin.exe and closes the dialog. Close events end in
 * FormClose, which ends the program once. Click and Escape handlers run through runGuarded, so an
 * exception from them does not reach Qt's event loop.
 */
#include "fmidioma.h"

#include "common/gui/windowplacement.h"
#include "common/platform.h"
#include "common/processstarter.h"
#include "common/settingsstore.h"
#include "kavrin/assets/assets.h"
#include "ui_fmidioma.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

namespace kavrin::i18n {

namespace {

constexpr QSize kClientSize(813, 460);
constexpr QSize kPictureSize(813, 461);

QPixmap languagePicture() {
    assets::initialize();
    // Drawn at the screen's pixel density, so the vector artwork stays sharp on scaled screens.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // At a ratio of 2 the pixmap has 1626 x 922 pixels, while the painter below still works in 813
    // x 461 units.
    QPixmap picture(kPictureSize * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    const QString resource = QString::fromLatin1(TFmIdioma::kPictureResource);
    // A missing or unreadable drawing leaves a plain white picture; the hot spots are separate
    // labels and work without it.
    if (!QFile::exists(resource))
        return picture;
    QSvgRenderer renderer(resource);
    if (renderer.isValid()) {
        QPainter painter(&picture);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(kPictureSize)));
    }
    return picture;
}

} // namespace

TFmIdioma::TFmIdioma(LanguageScreenContext context, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFmIdioma>())
    , m_context(std::move(context)) {
    ui->setupUi(this);
    // A fixed window with the system menu and the minimise button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientSize);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);

    ui->Image1->setPixmap(languagePicture());
    // The clicks are recognised in eventFilter, which sees a label's events only after this
    // registration.
    for (QLabel* hotSpot :
         {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6, ui->Label7}) {
        hotSpot->installEventFilter(this);
    }

    // The context's callbacks may be empty, so each is tested before its call.
    if (m_context.installEmptyExceptionHandler)
        m_context.installEmptyExceptionHandler();
}

// Defined here because deleting the Ui object needs its complete type, which the generated header
// provides.
TFmIdioma::~TFmIdioma() = default;

// The choice is written before the program is started, so that the new process can find it. An
// exception from the callback or the settings leaves before hide, and the screen stays up for
// another try.
void TFmIdioma::SelectLanguageAndMarket(int languageNumber, int marketNumber) {
    if (m_context.setLanguageAndMarket)
        m_context.setLanguageAndMarket(languageNumber, marketNumber);
    m_context.settings.writeInteger(QStringLiteral("Software\\kavrin\\idioma"), QStringLiteral("idioma"),
                                    languageNumber);
    m_context.settings.writeInteger(QStringLiteral("Software\\kavrin\\mercado"), QStringLiteral("mercado"),
                                    marketNumber);
    hide();
    // Always kavrin.exe, whatever the running file is called; a failed start is not reported:
    // the choice is stored and the next start uses it.
    const QString folder = platform::programFolder();
    ProcessStarter::instance().startProgram(folder + QStringLiteral("kavrin.exe"), {}, folder);
    close();
}

// The seven handlers differ only in their index: Label1 uses entry 0 and Label7 entry 6, so the
// order of kHotSpots must follow the label numbers.
void TFmIdioma::Label1Click() {
    SelectLanguageAndMarket(kHotSpots[0].languageNumber, kHotSpots[0].marketNumber);
}
void TFmIdioma::Label2Click() {
    SelectLanguageAndMarket(kHotSpots[1].languageNumber, kHotSpots[1].marketNumber);
}
void TFmIdioma::Label3Click() {
    SelectLanguageAndMarket(kHotSpots[2].languageNumber, kHotSpots[2].marketNumber);
}
void TFmIdioma::Label4Click() {
    SelectLanguageAndMarket(kHotSpots[3].languageNumber, kHotSpots[3].marketNumber);
}
void TFmIdioma::Label5Click() {
    SelectLanguageAndMarket(kHotSpots[4].languageNumber, kHotSpots[4].marketNumber);
}
void TFmIdioma::Label6Click() {
    SelectLanguageAndMarket(kHotSpots[5].languageNumber, kHotSpots[5].marketNumber);
}
void TFmIdioma::Label7Click() {
    SelectLanguageAndMarket(kHotSpots[6].languageNumber, kHotSpots[6].marketNumber);
}

// Leaving this way stores no choice and starts nothing.
void TFmIdioma::FormKeyDown(int key) {
    if (key == Qt::Key_Escape)
        close();
}

void TFmIdioma::FormClose() {
    if (m_closed)
        return;
    // Set before the callback, so a close event that arrives while endProgram runs returns at
    // once.
    m_closed = true;
    if (m_context.endProgram)
        m_context.endProgram();
}

void TFmIdioma::runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        // Dropped without a message, as the application's handler drops it: the screen stays.
    }
}

bool TFmIdioma::eventFilter(QObject* watched, QEvent* event) {
    using Click = void (TFmIdioma::*)();
    // Handlers and labels share one index, so both arrays must keep the same order.
    static constexpr Click kClicks[] = {
        &TFmIdioma::Label1Click, &TFmIdioma::Label2Click, &TFmIdioma::Label3Click, &TFmIdioma::Label4Click,
        &TFmIdioma::Label5Click, &TFmIdioma::Label6Click, &TFmIdioma::Label7Click};
    const QLabel* hotSpots[] = {ui->Label1, ui->Label2, ui->Label3, ui->Label4,
                                ui->Label5, ui->Label6, ui->Label7};
    auto* label = qobject_cast<QLabel*>(watched);
    if (event->type() == QEvent::MouseButtonPress) {
        // Only remembered here; the choice is made on release, so the user can still back out by
        // moving off the label.
        if (static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_pressedHotSpot = label;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // A click: the left button pressed and released over the same hot spot.
        const bool click = mouse->button() == Qt::LeftButton && label && label == m_pressedHotSpot &&
                           label->rect().contains(mouse->position().toPoint());
        // Cleared on a release of whichever button, and before the handler runs, so no press
        // carries over to a later release.
        m_pressedHotSpot = nullptr;
        for (std::size_t i = 0; click && i < std::size(hotSpots); ++i) {
            if (hotSpots[i] == label)
                runGuarded([this, i] { (this->*kClicks[i])(); });
        }
    }
    // The event is passed on even after a click, so the label still handles it as usual.
    return QDialog::eventFilter(watched, event);
}

void TFmIdioma::keyPressEvent(QKeyEvent* event) {
    // Escape is kept from QDialog, whose own handling would reject the dialog; FormKeyDown calls
    // close instead, which leads to closeEvent.
    if (event->key() == Qt::Key_Escape) {
        runGuarded([this] { FormKeyDown(Qt::Key_Escape); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFmIdioma::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

void TFmIdioma::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the first show only, so a later show keeps the place the user moved the window
    // to.
    if (m_placed)
        return;
    m_placed = true;
    centreOnScreen(*this);
}

} // namespace kavrin::i18n
