#include "fmmain.h"

#include "common/filepath.h"
#include "common/gui/clipboardhold.h"
#include "common/gui/usermessages.h"
#include "common/gui/windowplacement.h"
#include "common/pathjoin.h"
#include "common/platform.h"
#include "common/releaseinformation.h"
#include "common/safefile.h"
#include "common/settingsstore.h"
#include "common/stagedextract.h"
#include "common/updateinformation.h"
#include "fontcheck.h"
#include "kavrin/assets/assets.h"
#include "kavrin/i18n/gui/fmidioma.h"
#include "kavrin/startup/cataloguesettings.h"
#include "kavrin/startup/desktopcopy.h"
#include "kavrin/startup/exemod.h"
#include "kavrin/startup/quitrequest.h"
#include "kavrin/startup/reloadchannel.h"
#include "kavrin/startup/resourcefiles.h"
#include "kavrinapplication.h"
#include "modal.h"
#include "startupmessages.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// The updater, compiled into this library as a resource.
static void initUpdaterResource() {
    Q_INIT_RESOURCE(updater);
}

namespace kavrin {

using startupmessages::Failure;

TFmMain* TFmMain::s_instance = nullptr;
const QString TFmMain::kUpdateInformationFile = QStringLiteral("atual2009.inf");
const QString TFmMain::kFirstRunMarkerTable = QStringLiteral("72e480558308e4b1c3db175b79c5cc80");

namespace {

const QString kEmbeddedArchiveFile = QStringLiteral("kavrin2009.zip");
const QString kUpdaterFile = QStringLiteral("atualiza.exe");
// How long the start waits for an updater that is moving a data update into place.
constexpr int kStagingWaitMs = 60000;
constexpr int kReloadRetryMs = 250;
const QString kSplashPicture = QStringLiteral("splash/splash.svg");
constexpr QSize kSplashSize(640, 500);

std::filesystem::path toPath(const QString& folder) {
    return toFilesystemPath(folder.isEmpty() ? QStringLiteral(".") : folder);
}

} // namespace

TFmMain::TFmMain(Context context, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_context(std::move(context)) {
    initUpdaterResource();
    s_instance = this;
    setObjectName(QStringLiteral("FmMain"));
    setWindowTitle(QStringLiteral("Kavrin"));
    setFixedSize(640, 500);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    QFont trebuchet(QStringLiteral("Trebuchet MS"));
    trebuchet.setPixelSize(11);
    setFont(trebuchet);

    // The splash is drawn ahead of time: it needs the resources, not the fonts (the font check
    // may still be registering them).
    assets::initializeResources();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 640, 500);
    Image1->setPixmap(
        assets::picturePixmap(kSplashPicture, kSplashSize, 1.0, assets::PictureFit::StretchOnWhite));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFmMain::Timer1Timer);
    Timer1->start();

    // A reload that had to wait looks again now and then: a window the user closes sends no news.
    m_reloadRetry = new QTimer(this);
    m_reloadRetry->setInterval(kReloadRetryMs);
    connect(m_reloadRetry, &QTimer::timeout, this, [this] {
        if (m_reloadPending)
            ReloadCatalogue();
        else
            m_reloadRetry->stop();
    });

    FormCreate();
}

TFmMain::~TFmMain() {
    // The screens refer to the data form: they go first.
    m_searchScreen.reset();
    m_languageScreen.reset();
    if (s_instance == this)
        s_instance = nullptr;
}

void TFmMain::FormCreate() {
    const auto guarded = [this](Failure failure, auto&& step) {
        try {
            step();
        } catch (...) {
            m_context.messages.information(startupmessages::kCaption,
                                           startupmessages::failureText(failure, m_context.website));
        }
    };
    // From here on an error that escapes an event handler is dropped without a message.
    guarded(Failure::ExceptionHandler, [] {
        KavrinApplication* app = KavrinApplication::instance();
        if (!app)
            throw std::runtime_error("no catalogue application");
        app->setExceptionHandler([](const std::exception*) {});
    });
    guarded(Failure::TranslatedForm, [this] { m_translatedForm = new QWidget(this, Qt::Window); });
    guarded(Failure::SettingsStore, [this] { m_settings = std::make_unique<SettingsStore>(); });
}

void TFmMain::setLanguageAndMarket(int languageNumber, int marketNumber) {
    m_languageNumber = languageNumber;
    m_marketNumber = marketNumber;
}

void TFmMain::StartCatalogue() {
    try {
        startCatalogue();
    } catch (const std::exception& error) {
        // The entry shows only the numbered message: the reason goes to the error output.
        qWarning().noquote() << "The catalogue start-up failed:" << error.what();
        throw;
    }
}

void TFmMain::startCatalogue() {
    if (!m_settings)
        throw std::runtime_error("the settings store could not be created");
    // The splash, painted at once: the unpacking below handles no window messages.
    centreOnScreen(*this);
    show();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    readCatalogueFolder();
    m_resourceFiles =
        std::make_unique<ResourceFiles>(m_catalogueFolder.isEmpty() ? QDir::currentPath() : m_catalogueFolder,
                                        m_context.exe.programFilePath());
    LoadFromResAndSave(QStringLiteral("START"), catalogueFile(QStringLiteral("start.swf")));
    m_reportIdle = true;
    readLanguageAndMarket();
    LoadFromResAndSave(QStringLiteral("UP_KAVRIN"), catalogueFile(kUpdaterFile));
    LoadFromResAndSave(QStringLiteral("IC_KAVRINNEW"), catalogueFile(QStringLiteral("kavrin.ico")));
    LoadFromResAndSave(QStringLiteral("MENU_IDIOMA"), catalogueFile(QStringLiteral("menu_idioma.swf")));
    LoadFromResAndSave(QStringLiteral("LOGOSWF"), catalogueFile(QStringLiteral("logo.swf")));
    m_resourceFiles->save();
    m_resourceFiles.reset();

    // Before anything is read: a data install or an unpacking cut off while its files moved into
    // place is completed (one cut off earlier is dropped), so the tables are never a mix of old
    // and new. One still in progress in the updater is waited for.
    const StagingFinish finished = finishStagedExtractions(m_catalogueFolder, kStagingWaitMs);
    if (!finished.ok)
        qWarning().noquote() << "An interrupted data install could not be completed:" << finished.error;
    const QString information = catalogueFile(kUpdateInformationFile);
    // A damaged information file (a full disk once left it empty) is unpacked anew like a
    // missing one instead of ending every start.
    bool unpacked = false;
    if (firstRunDue() || !readUpdateInformationFile(information))
        unpacked = unpackEmbeddedCatalogue();
    if (QFileInfo::exists(information))
        readUpdateInformation(information);
    // Listening from here on, answering only once the first screen shows.
    listenForReload();
    startLoadingTables(unpacked);
    createSearchScreen();
    waitForTables();
    showFirstScreen();
    // Also where no screen showed (a quit asked for meanwhile): the start is over.
    if (m_reloadChannel)
        m_reloadChannel->answerWaiting();
    close();
}

void TFmMain::readCatalogueFolder() {
    m_catalogueFolder = m_settings->readString(cataloguesettings::kFolderKey, cataloguesettings::kFolderValue)
                            .value_or(QString());
}

void TFmMain::readLanguageAndMarket() {
    m_languageNumber =
        m_settings->readInteger(cataloguesettings::kLanguageKey, cataloguesettings::kLanguageValue)
            .value_or(0);
    m_marketNumber =
        m_settings->readInteger(cataloguesettings::kMarketKey, cataloguesettings::kMarketValue).value_or(0);
}

void TFmMain::LoadFromResAndSave(const QString& resourceName, const QString& filePath) {
    const auto bytes = [&resourceName] { return assets::exeFileResource(resourceName); };
    const bool executable = filePath.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
    // Written whole or not at all: a file that cannot be written (the updater while it runs, a
    // full disk) keeps what it held. Every start writes these files, so one that already holds
    // the bytes is left alone; the start-up's record spares even reading it.
    if (s_instance && s_instance->m_resourceFiles) {
        s_instance->m_resourceFiles->write(filePath, bytes, executable);
        return;
    }
    writeFileAtomically(filePath, bytes(),
                        {.executable = executable, .keepSameContent = true, .replace = {}});
}

bool TFmMain::firstRunDue() const {
    for (const QString& marker : {kFirstRunMarkerTable, kUpdateInformationFile, kUpdaterFile}) {
        if (!QFileInfo::exists(catalogueFile(marker)))
            return true;
    }
    return false;
}

bool TFmMain::unpackEmbeddedCatalogue() {
    QString error = unpackTables();
    CreateDesktopShortcut();
    if (!error.isEmpty()) {
        // The start-up goes on with the tables already there; the next start unpacks again.
        qWarning().noquote() << "The embedded catalogue was not unpacked:" << error;
        m_unpackError = error;
        return false;
    }
    m_unpackError.clear();
    return true;
}

QString TFmMain::unpackTables() {
    QByteArray archiveBytes;
    if (!m_context.exe.ReadSection(QStringLiteral("KAVRIN_M1"), archiveBytes) || archiveBytes.isEmpty())
        return QStringLiteral("the program carries no catalogue");
    archiveBytes.clear();
    const QString archive = catalogueFile(kEmbeddedArchiveFile);
    try {
        m_context.exe.ExtractSection(QStringLiteral("KAVRIN_M1"), archive);
    } catch (const ExeModError& error) {
        return QString::fromStdString(error.what());
    }
    QByteArray information;
    m_context.exe.ReadSection(QStringLiteral("ATUAL_I1"), information);
    std::optional<ExtractionMarker> marker;
    if (!information.isEmpty())
        marker = ExtractionMarker{kUpdateInformationFile, information};
    // The tables go into place only once all of them are out, and the information file, which
    // tells a finished unpacking, last: a failure or a kill leaves it missing.
    const ZipResult unzipped = extractZipStaged(
        archive, m_catalogueFolder.isEmpty() ? QDir::currentPath() : m_catalogueFolder, marker);
    if (!unzipped.ok)
        return unzipped.error; // the archive stays for the next start
    QFile::remove(archive);
    recordEmbeddedRelease();
    return {};
}

void TFmMain::recordEmbeddedRelease() {
    QByteArray text;
    if (!m_context.exe.ReadSection(QStringLiteral("KAVRIN_REL1"), text) || text.isEmpty())
        return; // packed without a release: the folder's record stays as it is
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    QString error;
    if (!ok || number < 1 || number > release::kMaxRelease)
        qWarning().noquote() << "The program carries a damaged release number:" << text;
    else if (!release::raiseFolderRelease(
                 m_catalogueFolder.isEmpty() ? QDir::currentPath() : m_catalogueFolder, number, &error))
        qWarning().noquote() << "The release of the catalogue was not recorded:" << error;
}

void TFmMain::startLoadingTables(bool unpackedNow) {
    m_unpackedNow = unpackedNow;
    const std::filesystem::path folder = toPath(m_catalogueFolder);
    m_tableLoad = std::async(std::launch::async, [this, folder] {
        data::LoadTables(m_tables, folder);
        if (!m_context.prepareSearchScreen)
            return;
        try {
            m_context.prepareSearchScreen(m_tables, m_marketNumber);
        } catch (const std::exception&) {
            // Only a head start: the screen's own fill meets the same fault and reports it.
        }
    });
}

void TFmMain::waitForTables() {
    if (!m_tableLoad.valid())
        return;
    std::future<void> load = std::move(m_tableLoad);
    try {
        load.get();
        return;
    } catch (const std::exception& error) {
        // The program carries its whole catalogue: a damaged table file is unpacked anew once.
        if (m_unpackedNow)
            throw;
        qWarning().noquote() << "The catalogue tables could not be loaded, unpacking them again:"
                             << error.what();
    }
    if (!unpackEmbeddedCatalogue())
        throw std::runtime_error(m_unpackError.toStdString());
    const QString information = catalogueFile(kUpdateInformationFile);
    if (QFileInfo::exists(information))
        readUpdateInformation(information);
    LoadTables(m_catalogueFolder);
}

void TFmMain::readUpdateInformation(const QString& path) {
    QString error;
    const std::optional<UpdateInformation> information = readUpdateInformationFile(path, &error);
    if (!information)
        throw std::runtime_error(error.toStdString());
    m_versionLabel = information->versionLabel;
    m_dataStamp = information->dataStamp;
}

void TFmMain::LoadTables(const QString& folder) {
    data::LoadTables(m_tables, toPath(folder));
}

void TFmMain::CreateDesktopShortcut() {
    const QString program = m_context.exe.programFilePath();
    const QString programName = QFileInfo(program).fileName();
    const QString icon = program.left(program.size() - 4) + QStringLiteral(".ico");
    const QString desktop = platform::desktopFolder();
    RemoveDesktopCopy(program, desktop);
    const QString link = joinPath(desktop, programName.left(programName.size() - 4));
    QFile::remove(link + platform::shortcutExtension());
    platform::writeShortcut(link, program, m_context.exe.programFolder(), icon);
}

void TFmMain::createSearchScreen() {
    // The screens are set in "Trebuchet MS": the font check must have put the family in place.
    FontCheck::finish();
    if (m_context.searchScreenFactory) {
        m_searchScreen = m_context.searchScreenFactory(*this);
        return;
    }
    // Until the search screen is built, the run shows the catalogue's plain main window.
    m_searchScreen = std::make_unique<QDialog>();
    m_searchScreen->setObjectName(QStringLiteral("FmMenu"));
    m_searchScreen->setWindowTitle(QStringLiteral("Kavrin"));
    m_searchScreen->resize(800, 600);
}

void TFmMain::showFirstScreen() {
    if (m_languageNumber != 0 && m_marketNumber != 0) {
        hideSplash();
        answerReloadOnceShown(*m_searchScreen);
        ShowModal(*m_searchScreen, m_context.quit);
        return;
    }
    m_languageScreen = createLanguageScreen();
    hideSplash();
    if (m_languageScreen) {
        answerReloadOnceShown(*m_languageScreen);
        ShowModal(*m_languageScreen, m_context.quit);
    }
}

void TFmMain::answerReloadOnceShown(QWidget& screen) {
    if (!m_reloadChannel)
        return;
    // The window made now rather than by the showing, so that its coming on the screen can be
    // watched: the clients that connected while the screen was built are answered then, not
    // after its first painting.
    screen.winId();
    QWindow* window = screen.windowHandle();
    if (!window) {
        m_reloadChannel->answerWaiting();
        return;
    }
    auto shown = std::make_shared<QMetaObject::Connection>();
    *shown = connect(window, &QWindow::visibleChanged, this, [this, shown](bool visible) {
        if (!visible)
            return;
        disconnect(*shown);
        if (m_reloadChannel)
            m_reloadChannel->answerWaiting();
    });
}

std::unique_ptr<QDialog> TFmMain::createLanguageScreen() {
    FontCheck::finish();
    if (!m_settings)
        return nullptr;
    i18n::LanguageScreenContext context{
        .settings = *m_settings,
        .setLanguageAndMarket = [this](int language, int market) { setLanguageAndMarket(language, market); },
        .endProgram = [this] { m_context.quit.request(); },
        .installEmptyExceptionHandler =
            [] {
                if (KavrinApplication* app = KavrinApplication::instance())
                    app->setExceptionHandler([](const std::exception*) {});
            }};
    return std::make_unique<i18n::TFmIdioma>(std::move(context));
}

void TFmMain::hideSplash() {
    // The splash disappears once the first screen shows. Hidden rather than made transparent: a
    // display without compositing draws a fully transparent window as a dark one. It is never
    // shown again: its picture goes. (On Windows the window itself stays: it receives the reload
    // message.)
    hide();
    Image1->clear();
    assets::releasePicture(kSplashPicture, kSplashSize, assets::PictureFit::StretchOnWhite);
#ifndef Q_OS_WIN
    // Its window's drawing surface goes too: nothing addresses the window here.
    destroy();
#endif
}

void TFmMain::listenForReload() {
    if (m_reloadChannel)
        return;
    m_reloadChannel = new ReloadChannel(m_catalogueFolder, this);
    connect(m_reloadChannel, &ReloadChannel::reloadRequested, this, &TFmMain::ReloadCatalogue);
    // Until the first screen shows: the tables are not loaded yet.
    m_reloadChannel->holdAnswers();
    m_reloadChannel->listen();
}

void TFmMain::setReportIdle(bool idle) {
    m_reportIdle = idle;
    // Queued: the report's own code is still on its way out when it raises the flag.
    if (idle && m_reloadPending)
        QTimer::singleShot(0, this, [this] {
            if (m_reloadPending)
                ReloadCatalogue();
        });
}

bool TFmMain::reloadMustWait() const {
    // Reports and the report selection read the tables while they are prepared; a dialog open
    // over the search screen shows rows of the tables it was opened on.
    if (!m_reportIdle || m_reloading)
        return true;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != m_searchScreen.get() && modal != this;
}

void TFmMain::ReloadCatalogue() {
    if (reloadMustWait()) {
        m_reloadPending = true;
        m_reloadRetry->start();
        return;
    }
    m_reloadPending = false;
    m_reloadRetry->stop();
    const QScopedValueRollback<bool> reloading(m_reloading, true);
    // Runs from a message of another program: a failure leaves the catalogue as it was.
    try {
        reloadCatalogue();
    } catch (const std::exception& error) {
        qWarning().noquote() << "The catalogue was not reloaded:" << error.what();
    } catch (...) {
        qWarning("The catalogue was not reloaded.");
    }
}

void TFmMain::reloadCatalogue() {
    const QString information = joinPath(m_context.exe.programFolder(), kUpdateInformationFile);
    if (!QFileInfo::exists(information))
        return;
    QString error;
    const std::optional<UpdateInformation> read = readUpdateInformationFile(information, &error);
    if (!read)
        throw std::runtime_error(error.toStdString());
    // Every table is read before any is replaced.
    data::CatalogueTables fresh;
    data::LoadTables(fresh, toPath(m_catalogueFolder));
    m_tables = std::move(fresh);
    m_versionLabel = read->versionLabel;
    m_dataStamp = read->dataStamp;
    qInfo().noquote() << QStringLiteral("The catalogue was reloaded: data stamp \"%1\", %2 applications.")
                             .arg(m_dataStamp)
                             .arg(m_tables.cdsStringGrid.data() ? int(m_tables.cdsStringGrid.data()->rowCount)
                                                                : 0);
    // A request that comes meanwhile waits for this reload to end (m_reloading).
    QCoreApplication::processEvents();
    if (m_searchScreen) {
        // The search screen refills its lists and its status bar from the reloaded tables (a
        // screen without its own reload runs its creation handler again).
        const bool ownReload = m_searchScreen->metaObject()->indexOfMethod("ReloadTables()") >= 0;
        QMetaObject::invokeMethod(m_searchScreen.get(), ownReload ? "ReloadTables" : "FormCreate");
        m_searchScreen->show();
    }
}

void TFmMain::Timer1Timer() {
    // A window the user pastes into and copies from (the list of numbers) keeps it meanwhile.
    if (ClipboardHold::isHeld())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->clear();
}

void TFmMain::freeSearchScreen() {
    m_searchScreen.reset();
}

void TFmMain::freeLanguageScreen() {
    m_languageScreen.reset();
}

#ifdef Q_OS_WIN
bool TFmMain::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    const MSG* msg = static_cast<const MSG*>(message);
    if (eventType == "windows_generic_MSG" && msg->message == UINT(ReloadChannel::kReloadMessage)) {
        ReloadCatalogue();
        *result = 0;
        return true;
    }
    return QWidget::nativeEvent(eventType, message, result);
}
#endif

} // namespace kavrin
