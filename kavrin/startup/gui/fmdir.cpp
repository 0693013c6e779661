/*
 * Decides how the program is installed and, when asked, lets the user pick a folder and installs
 * there. The constructor makes the decision first, so the mode can be read without showing the
 * dialog. Controls are built once, at the latest before the first show, which then fills the drive
 * and folder lists. OK runs the installation and closes the dialog only on success.
 */
#include "fmdir.h"

#include "common/gui/usermessages.h"
#include "common/gui/windowplacement.h"
#include "common/settingsstore.h"
#include "kavrin/startup/installfolder.h"
#include "startupmessages.h"
#include "ui_fmdir.h"

#include <QDir>
#include <QStorageInfo>

namespace kavrin {

namespace {
constexpr QSize kClientSize(293, 256);
} // namespace

TFmDir::TFmDir(Context context, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFmDir>())
    , m_context(std::move(context)) {
    setObjectName(QStringLiteral("FmDir"));
    FormCreate();
    // Every start creates the dialog for its decision; most never show it, and its controls are
    // made only for a dialog that may be.
    if (m_mode == StartupForms::Install)
        buildControls();
}

void TFmDir::buildControls() {
    // Several paths lead here; a second pass would create the controls and their connections
    // again.
    if (m_built)
        return;
    m_built = true;
    ui->setupUi(this);
    setObjectName(QStringLiteral("FmDir"));
    // A fixed dialog with a single border.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientSize);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    connect(ui->btnOk, &QPushButton::clicked, this, &TFmDir::btnOkClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The activated signal comes only from the user's choice, so selecting the drive in FormShow
    // does not replace the default folder with the volume's root.
    connect(ui->dcbDriver, &QComboBox::activated, this, &TFmDir::dcbDriverChange);
}

// Building must precede the base call, since changing the window flags hides a widget that is
// already visible.
void TFmDir::setVisible(bool visible) {
    if (visible)
        buildControls();
    QDialog::setVisible(visible);
}

TFmDir::~TFmDir() = default;

void TFmDir::FormCreate() {
    m_settings = std::make_unique<SettingsStore>();
    m_installation =
        std::make_unique<Installation>(m_context.programFilePath, *m_settings, m_context.starter);
    const Installation::Decision decision = m_installation->decide();
    if (!decision.message.isEmpty())
        m_context.messages.warning(startupmessages::kCaption, decision.message);
    // The cast keeps the number, so both enumerations must list their modes with the same values.
    m_mode = static_cast<StartupForms::InstallationMode>(decision.mode);
}

void TFmDir::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events also come when a window is shown again or restored; the user's chosen folder and
    // the window's position must survive those.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    centreOnScreen(*this);
}

void TFmDir::fillDrives() {
    ui->dcbDriver->clear();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // A drive without a medium is not ready and is left out.
        if (volume.isValid() && volume.isReady())
            ui->dcbDriver->addItem(QDir::toNativeSeparators(volume.rootPath()), volume.rootPath());
    }
}

void TFmDir::FormShow() {
    buildControls();
    const QString folder = Installation::prepareDefaultFolder();
    fillDrives();
    const QString volume = QStorageInfo(folder).rootPath();
    const int index = ui->dcbDriver->findData(volume);
    // The default folder's volume may be missing from the list. It is then appended and selected
    // as the last entry: with three drives listed, the count becomes 4 and the index 3.
    if (index < 0)
        ui->dcbDriver->addItem(QDir::toNativeSeparators(volume), volume);
    ui->dcbDriver->setCurrentIndex(index < 0 ? ui->dcbDriver->count() - 1 : index);
    ui->dlbDiretorio->setDirectory(folder);
}

void TFmDir::dcbDriverChange(int index) {
    ui->dlbDiretorio->setDirectory(ui->dcbDriver->itemData(index).toString());
}

void TFmDir::btnOkClick() {
    buildControls();
    // Both buttons stay off during the installation, so a click on them cannot start a second run
    // or cancel the dialog midway.
    ui->btnOk->setEnabled(false);
    ui->btnCancelar->setEnabled(false);
    const Installation::Outcome outcome =
        m_installation->install(ui->dlbDiretorio->selectedFolder(), {}, [this](int value) {
            ui->pbBarra->setValue(value);
            // Draws the bar at once instead of waiting for the event loop, which this handler is
            // holding up.
            ui->pbBarra->repaint();
        });
    ui->btnOk->setEnabled(true);
    ui->btnCancelar->setEnabled(true);
    if (!outcome.ok) {
        // The user may pick another folder.
        ui->pbBarra->setValue(0);
        m_context.messages.warning(startupmessages::kCaption, outcome.error);
        return;
    }
    accept();
}

} // namespace kavrin
