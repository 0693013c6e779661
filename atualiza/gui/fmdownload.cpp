/*
 * Drives the updater's window: the first timer tick checks the connection, then creates and runs
 * the job of the mode, handing it the window as its JobHost. The job reports back through that
 * interface, and its pauses spin a nested event loop, so clicks, keys and timer ticks are handled
 * while the job is still on the stack. m_cancelled is the shared stop mark: once it is set, no job
 * is started after the connection check, pauses return at once and errors are no longer shown. The
 * gauge moves by time and measures nothing of the job.
 */
#include "fmdownload.h"

#include "applyupdatertexts.h"
#include "atualiza/assets/updaterassets.h"
#include "atualiza/core/progresscreep.h"
#include "atualiza/core/updatertexts.h"
#include "atualiza/net/connectioncheck.h"
#include "atualiza/net/httpclient.h"
#include "common/gui/usermessages.h"
#include "common/gui/windowplacement.h"
#include "common/settingsstore.h"
#include "fmproxy.h"
#include "ui_fmdownload.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <cstdio>

namespace atualiza {

namespace {
constexpr QSize kClientSize(439, 132);
constexpr int kStatusCaptionWidth = 40;
} // namespace

// Members are initialised in the order the class declares them, so m_settings has to stay declared
// before m_servers, which is read from it.
TFmDownload::TFmDownload(Context context, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TFmDownload>())
    , m_context(std::move(context))
    , m_settings(std::make_unique<kavrin::SettingsStore>())
    , m_servers(ServerSettings::read(*m_settings)) {
    ui->setupUi(this);
    // A fixed window with the system menu and the minimise button only.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientSize);
    setWindowIcon(assets::windowIcon());

    // The days field and its labels stay hidden even when the window is shown, until prepareForJob
    // shows them for check mode.
    ui->Label61->hide();
    ui->UpCat->hide();
    ui->Label1->hide();
    ui->SpeedButton1->setIcon(QIcon(assets::picture(assets::kHelpGlyph, QSize(22, 22))));
    ui->BitBtn1->setIcon(QIcon(assets::picture(assets::kCancelGlyph, QSize(16, 16))));

    // Two panels: a fixed "Status" caption and the message every status text goes to.
    m_statusCaption = new QLabel(QStringLiteral("Status"), ui->StatusBar1);
    m_statusCaption->setObjectName(QStringLiteral("StatusCaption"));
    m_statusCaption->setFixedWidth(kStatusCaptionWidth);
    m_statusMessage = new QLabel(ui->StatusBar1);
    m_statusMessage->setObjectName(QStringLiteral("StatusMessage"));
    ui->StatusBar1->addWidget(m_statusCaption);
    ui->StatusBar1->addWidget(m_statusMessage, 1);

    Kavrin = new HttpClient(this);
    Kavrin->setObjectName(QStringLiteral("Kavrin"));
    if (!m_servers.caCertificates.isEmpty()) {
        // A file that cannot be used leaves the system's authorities: a server they do not vouch
        // for is then refused, with the certificate error on the status line and in the box.
        QString error;
        if (!Kavrin->addCaCertificates(m_servers.caCertificates, &error))
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TFmDownload::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(ProgressCreep::kFirstIntervalMs);
    connect(Timer2, &QTimer::timeout, this, &TFmDownload::Timer2Timer);

    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFmDownload::BitBtn1Click);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TFmDownload::SpeedButton1Click);
    // Connected after setupUi, so a value the form itself gives the field is not written to the
    // settings.
    connect(ui->UpCat, &QSpinBox::valueChanged, this, &TFmDownload::UpCatChange);

    // A timer ticks only from an event loop, so the start sequence cannot begin inside the
    // constructor and the creator still has time to connect to closed().
    Timer1->start();
    Timer2->start();
}

TFmDownload::~TFmDownload() = default;

void TFmDownload::Timer1Timer() {
    // Stopped before anything else: the proxy dialog or a pause runs an event loop, in which a 1
    // ms timer would tick again and start a second sequence inside the first.
    Timer1->stop();
    // Replacement mode works without a visible window.
    if (m_context.command.mode == UpdaterMode::Replacement)
        hide();
    ApplyUpdaterTexts(this, *m_settings);
    setHint(GetUpdaterText(texts::kComponentsHint, *m_settings));
    runConnectionCheck();
    // The window may have been closed during the check; without this test a job would start for a
    // closed window.
    if (m_cancelled)
        return;
    runJob();
}

void TFmDownload::runConnectionCheck() {
    // The dialog prompt is a local of this method because the check may hold a reference to it
    // until run() returns. It costs no dialog unless it is asked.
    DialogProxyPrompt dialogPrompt(this);
    ConnectionCheck check({*Kavrin, m_servers, m_context.catalogueFolder, *m_settings,
                           m_context.proxyPrompt ? *m_context.proxyPrompt : dialogPrompt,
                           [this](const QString& text) { setStatus(text); }, m_context.httpProxyVariable});
    check.run();
}

// The window's part of each job's first step.
void TFmDownload::prepareForJob() {
    switch (m_context.command.mode) {
    case UpdaterMode::Check:
        ui->Label61->show();
        ui->UpCat->show();
        ui->Label1->show();
        showWindow();
        // Replaces the components hint that Timer1Timer set before the connection check.
        setHint(GetUpdaterText(texts::kCheckHint, *m_settings));
        break;
    case UpdaterMode::Components:
        showWindow();
        break;
    case UpdaterMode::Replacement:
    case UpdaterMode::None:
        break;
    }
}

void TFmDownload::runJob() {
    if (m_context.command.mode == UpdaterMode::None) {
        setStatus(kDone);
        return;
    }
    // This runs inside a timer slot, and Qt does not support exceptions passing through its event
    // loop, so they end here as an error box. The job is already destroyed when the handler runs.
    try {
        prepareForJob();
        std::unique_ptr<UpdateJob> job = m_context.jobs.create(m_context.command.mode);
        if (job)
            job->run(*this);
    } catch (const std::exception& error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
}

void TFmDownload::showError(const QString& message) {
    // A job that ends because the user closed the window has nothing to report.
    if (m_cancelled)
        return;
    // The window stays (shown, should the job have run hidden) so that the user closes it.
    showWindow();
    kavrin::UserMessages::instance().error(kTitle, message);
}

void TFmDownload::Timer2Timer() {
    const int value = ProgressCreep::nextValue(ui->Gauge1->value());
    ui->Gauge1->setValue(value);
    if (value >= ProgressCreep::kMaximum) {
        Timer2->stop();
        return;
    }
    // The interval is chosen anew from the value just reached; setting it on a running timer
    // restarts the wait with the new length.
    Timer2->setInterval(ProgressCreep::intervalAfter(value));
}

void TFmDownload::BitBtn1Click() {
    ui->Gauge1->setValue(ProgressCreep::kMaximum);
    // Set before the request is cancelled, so that a job which resumes because of it already finds
    // cancelled() true. close() then leads to closeEvent, which repeats both steps harmlessly for
    // the other ways of closing.
    m_cancelled = true;
    Kavrin->cancel();
    close();
}

void TFmDownload::SpeedButton1Click() {
    kavrin::UserMessages::instance().plain(kTitle, m_hint);
}

void TFmDownload::UpCatChange(int value) {
    try {
        m_settings->writeInteger(settings::kUpdateKey, settings::kDaysValue, value);
    } catch (const std::exception& error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
}

void TFmDownload::FormKeyDown(int key) {
    if (key == Qt::Key_Escape)
        close();
}

void TFmDownload::FinishProgress() {
    // A full gauge doubles as the mark of having finished, so a second call, or one after the
    // cancel button, leaves the button as it is.
    if (ui->Gauge1->value() >= ProgressCreep::kMaximum)
        return;
    ui->Gauge1->setValue(ProgressCreep::kMaximum);
    Timer2->stop();
    ui->BitBtn1->setText(GetUpdaterText(texts::kClose, *m_settings));
    ui->BitBtn1->setIcon(QIcon());
}

QString TFmDownload::statusText() const {
    return m_statusMessage->text();
}

void TFmDownload::setStatus(const QString& text) {
    m_statusMessage->setText(text);
}

void TFmDownload::setHint(const QString& text) {
    m_hint = text;
    setToolTip(text);
}

void TFmDownload::showWindow() {
    show();
}

void TFmDownload::closeWindow() {
    close();
}

int TFmDownload::days() const {
    return ui->UpCat->value();
}

void TFmDownload::pause(std::chrono::milliseconds duration) {
    if (m_cancelled || duration.count() <= 0)
        return;
    // Blocks the job but not the window. With a pause of 500 ms and a close after 100 ms,
    // closeEvent quits the loop and the method returns at about 100 ms; the single shot has the
    // loop as its context and is dropped with it.
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    // A pause can begin while another is still waiting further down the stack; the outer loop's
    // pointer is put back afterwards, as the local loop is about to be destroyed.
    QEventLoop* outer = m_pauseLoop;
    m_pauseLoop = &loop;
    loop.exec();
    m_pauseLoop = outer;
}

void TFmDownload::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        FormKeyDown(event->key());
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFmDownload::closeEvent(QCloseEvent* event) {
    // Whatever closes the window ends the updater: a request in flight is dropped and a pause
    // ends, so that a running job returns.
    m_cancelled = true;
    Kavrin->cancel();
    if (m_pauseLoop)
        m_pauseLoop->quit();
    event->accept();
    // A further close event does not announce the end again. The signal can be emitted while a job
    // is still on the stack beneath this event, so a directly connected receiver must not delete
    // the window.
    if (!m_closed) {
        m_closed = true;
        emit closed();
    }
}

void TFmDownload::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centred on the first showing alone: a window that is hidden and shown again, as for an error
    // in replacement mode, keeps the place it had.
    if (!m_placed) {
        m_placed = true;
        kavrin::centreOnScreen(*this);
    }
}

} // namespace atualiza
