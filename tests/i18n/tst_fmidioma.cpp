// The language screen: hot spots, the stored choice, the restart and every way out.
#include "common/platform.h"
#include "common/processstarter.h"
#include "common/settingsstore.h"
#include "kavrin/assets/assets.h"
#include "kavrin/i18n/gui/fmidioma.h"

#include <QFile>
#include <QLabel>
#include <QResource>
#include <QTest>
#include <QTimer>

using namespace kavrin;
using namespace kavrin::i18n;

namespace {

// The arguments of one startProgram call, kept for checking afterwards.
struct StartedProgram {
    QString program;
    QStringList arguments;
    QString workingFolder;
};

// Takes the place of the real process starter, so a choice on the screen launches nothing and the
// test can look at what would have been started.
class RecordingStarter : public ProcessStarter {
public:
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override {
        // Recorded before the result is returned, so an attempt that is reported as failed counts
        // too.
        started.append({program, arguments, workingFolder});
        return result;
    }
    bool shellOpen(const QString& file, const QString&, const QString&) override {
        opened.append(file);
        return result;
    }
    QList<StartedProgram> started;
    QStringList opened;
    // What the next call reports back. Set it to false to play a start that fails.
    bool result = true;
};

// Key paths only; the values inside them are named "idioma" and "mercado".
const QString kLanguageKey = QStringLiteral("Software\\kavrin\\idioma");
const QString kMarketKey = QStringLiteral("Software\\kavrin\\mercado");

} // namespace

// The screen acts on the outside world through a settings store, a process starter and three
// callbacks. init() resets all of these, makeScreen() wires the callbacks to the fields below, and
// the tests drive the screen with real mouse and key events before reading those fields and the
// store.
class TestFmIdioma : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowAndHotSpots();
    void pictureFillsTheWindow();
    void pictureIsDrawnFromTheResource();
    void hotSpotClickStoresChoiceAndRestarts_data();
    void hotSpotClickStoresChoiceAndRestarts();
    void clicksOutsideHotSpotsDoNothing_data();
    void clicksOutsideHotSpotsDoNothing();
    void releaseOutsideThePressedHotSpotDoesNothing();
    void escapeEndsWithoutChoice();
    void closingEndsWithoutChoiceAndOnlyOnce();
    void choiceEndsTheModalShow();
    void failedStartStillEndsTheProgram();
    void previousChoiceIsOverwritten();
    void emptyExceptionHandlerIsInstalledAtCreation();

private:
    std::unique_ptr<TFmIdioma> makeScreen();

    std::unique_ptr<SettingsStore> m_settings;
    // A member, because ProcessStarter is handed its address. init() resets it by assignment,
    // which keeps that address the same.
    RecordingStarter m_starter;
    // Pairs of language and market, in the order the callback received them.
    QList<std::pair<int, int>> m_dataFormChoices;
    // How often the screen asked for the program to end. The callback only counts, so the test
    // process goes on running.
    int m_endRequests = 0;
    int m_handlerInstalls = 0;
};

// Qt Test calls this before every test function and every data row, so each row starts without a
// stored choice and with counters at zero.
void TestFmIdioma::init() {
    m_settings = std::make_unique<SettingsStore>();
    // The values outlive the store object, so a choice saved by an earlier row would still be
    // found and would spoil the checks that nothing was stored.
    m_settings->deleteValue(kLanguageKey, QStringLiteral("idioma"));
    m_settings->deleteValue(kMarketKey, QStringLiteral("mercado"));
    // Also puts result back to true after the test of the failed start.
    m_starter = RecordingStarter();
    ProcessStarter::setInstance(&m_starter);
    m_dataFormChoices.clear();
    m_endRequests = 0;
    m_handlerInstalls = 0;
}

// Runs after a failed check as well, so the recorder does not stay installed beyond the test that
// used it.
void TestFmIdioma::cleanup() {
    ProcessStarter::setInstance(nullptr);
}

// Builds the screen without showing it; a test that needs real clicks shows it and waits until it
// is exposed. The callbacks capture this test object, so the screen must not outlive it.
std::unique_ptr<TFmIdioma> TestFmIdioma::makeScreen() {
    LanguageScreenContext context{
        *m_settings,
        [this](int language, int market) {
            m_dataFormChoices.append({language, market});
        },
        [this] { ++m_endRequests; },
        [this] { ++m_handlerInstalls; },
    };
    return std::make_unique<TFmIdioma>(std::move(context));
}

void TestFmIdioma::windowAndHotSpots() {
    const auto screen = makeScreen();
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Kavrin"));
    QCOMPARE(screen->size(), QSize(813, 460));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    QCOMPARE(screen->minimumSize(), screen->maximumSize());
    QVERIFY(screen->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(screen->windowFlags() & Qt::WindowMaximizeButtonHint));

    // In label order: entry 0 belongs to Label1, entry 6 to Label7.
    const QList<QRect> positions = {{624, 224, 57, 17}, {624, 254, 57, 17}, {624, 283, 72, 17},
                                    {624, 312, 79, 17}, {624, 342, 65, 17}, {624, 371, 55, 17},
                                    {624, 399, 92, 17}};
    for (int i = 0; i < 7; ++i) {
        auto* hotSpot = screen->findChild<QLabel*>(QStringLiteral("Label%1").arg(i + 1));
        QVERIFY(hotSpot);
        QCOMPARE(hotSpot->geometry(), positions[i]);
        // The language names are part of the picture, so the labels on top must show no text of
        // their own.
        QVERIFY(hotSpot->text().isEmpty());
        QCOMPARE(hotSpot->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!hotSpot->autoFillBackground()); // invisible over the picture
        QVERIFY(hotSpot->isVisible());
    }
}

void TestFmIdioma::pictureFillsTheWindow() {
    const auto screen = makeScreen();
    auto* image = screen->findChild<QLabel*>(QStringLiteral("Image1"));
    QVERIFY(image);
    // One pixel higher than the window's 460, so the last row of the picture lies below the
    // visible area.
    QCOMPARE(image->geometry(), QRect(0, 0, 813, 461));
    // The artwork when it is there, a white picture while it is not: never an empty area.
    const QPixmap picture = image->pixmap();
    // Compared in device-independent units, so the check also holds on a scaled display.
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(813, 461));
    QCOMPARE(screen->palette().color(QPalette::Window), QColor(Qt::white));
}

// Works with whichever picture is available. With the real artwork it looks for dark pixels under
// each hot spot; otherwise it registers a test picture and checks exact pixels.
void TestFmIdioma::pictureIsDrawnFromTheResource() {
    const QString resource = QString::fromLatin1(TFmIdioma::kPictureResource);
    kavrin::assets::initialize();
    const bool artwork = QFile::exists(resource);
    // The test picture is registered only when the artwork is absent, and before the screen is
    // built, so that the screen can find it.
    if (!artwork)
        QVERIFY(QResource::registerResource(QStringLiteral(KAVRIN_TEST_PICTURE_RCC)));
    const auto screen = makeScreen();
    // Copied into an image now, so the checks below no longer need the resource.
    const QImage picture = screen->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().toImage();
    // Unregistered before the comparisons: a failing QCOMPARE returns at once and would leave the
    // resource registered for the tests that follow.
    if (!artwork)
        QVERIFY(QResource::unregisterResource(QStringLiteral(KAVRIN_TEST_PICTURE_RCC)));
    QCOMPARE(picture.size(), QSize(813, 461));
    if (artwork) {
        // The artwork writes a language name under every hot spot.
        for (const TFmIdioma::HotSpot& spot : TFmIdioma::kHotSpots) {
            const QRect area = screen->findChild<QLabel*>(QLatin1String(spot.name))->geometry();
            int ink = 0;
            // bottom() and right() are the last row and column inside the rectangle, hence <=. For
            // Label1 that is rows 224 to 240 and columns 624 to 680.
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x)
                    ink += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
            }
            // A pixel counts as ink when its grey value is below 100, and more than 20 of them are
            // required, so a few dark specks are not taken for a name.
            QVERIFY2(ink > 20, spot.name);
        }
        // The exact pixels below hold for the test picture only.
        return;
    }
    // The stand-in's block lies exactly under the German hot spot: drawn at full size, unmoved.
    QCOMPARE(picture.pixelColor(625, 225), QColor(Qt::black));
    // Hot spot 1 spans x 624 to 680 and y 224 to 240. The black points lie one pixel inside two
    // opposite corners and the white ones two or three pixels outside, so a shifted or scaled
    // picture fails.
    QCOMPARE(picture.pixelColor(679, 239), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(622, 230), QColor(Qt::white));
    QCOMPARE(picture.pixelColor(683, 230), QColor(Qt::white));
    QCOMPARE(picture.pixelColor(650, 243), QColor(Qt::white));
}

// Four of the languages share market 3, so the market alone does not tell which hot spot was
// clicked.
void TestFmIdioma::hotSpotClickStoresChoiceAndRestarts_data() {
    QTest::addColumn<QString>("hotSpot");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("market");
    QTest::newRow("German") << QStringLiteral("Label1") << 4 << 3;
    QTest::newRow("English") << QStringLiteral("Label2") << 11 << 4;
    QTest::newRow("Spanish") << QStringLiteral("Label3") << 1 << 1;
    QTest::newRow("Portuguese") << QStringLiteral("Label4") << 2 << 2;
    QTest::newRow("French") << QStringLiteral("Label5") << 6 << 3;
    QTest::newRow("Italian") << QStringLiteral("Label6") << 5 << 3;
    QTest::newRow("Dutch") << QStringLiteral("Label7") << 7 << 3;
}

// One click must do everything once: report the choice, store both values, start the program
// again, hide the screen and ask for the end.
void TestFmIdioma::hotSpotClickStoresChoiceAndRestarts() {
    QFETCH(QString, hotSpot);
    QFETCH(int, language);
    QFETCH(int, market);
    const auto screen = makeScreen();
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    auto* label = screen->findChild<QLabel*>(hotSpot);
    QVERIFY(label);
    // Near the hot spot's corner, so the click lands on it and on no neighbour.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));

    // Comparing the whole list also proves that the callback ran exactly once.
    QCOMPARE(m_dataFormChoices, (QList<std::pair<int, int>>{{language, market}}));
    SettingsStore reader; // a fresh reader: the values are in the store, not only in memory
    QCOMPARE(reader.readInteger(kLanguageKey, QStringLiteral("idioma")), std::optional<qint32>(language));
    QCOMPARE(reader.readInteger(kMarketKey, QStringLiteral("mercado")), std::optional<qint32>(market));
    QCOMPARE(m_starter.started.size(), 1);
    // Joined without a separator, so the expected path relies on programFolder() ending in one.
    QCOMPARE(m_starter.started[0].program, platform::programFolder() + QStringLiteral("kavrin.exe"));
    QVERIFY(m_starter.started[0].arguments.isEmpty());
    QCOMPARE(m_starter.started[0].workingFolder, platform::programFolder());
    QVERIFY(!screen->isVisible());
    QCOMPARE(m_endRequests, 1);
}

// Points just off the edges of the hot spots. German covers x 624 to 680, so 620 and 682 miss it;
// its last row is 240 and English starts at 254, so 246 falls between them. Dutch ends at x 715
// and y 415, which 717 and 417 just pass.
void TestFmIdioma::clicksOutsideHotSpotsDoNothing_data() {
    QTest::addColumn<QPoint>("position");
    QTest::newRow("logo area") << QPoint(100, 100);
    QTest::newRow("left of German") << QPoint(620, 230);
    QTest::newRow("right of German") << QPoint(682, 230);
    QTest::newRow("between German and English") << QPoint(640, 246);
    QTest::newRow("above German") << QPoint(640, 222);
    QTest::newRow("right of Dutch") << QPoint(717, 405);
    QTest::newRow("below Dutch") << QPoint(640, 417);
    // The last pixel of the 813 by 460 window.
    QTest::newRow("bottom right corner") << QPoint(812, 459);
}

void TestFmIdioma::clicksOutsideHotSpotsDoNothing() {
    QFETCH(QPoint, position);
    const auto screen = makeScreen();
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    // Finds the widget that would really receive a click at this point. It must exist and must not
    // be one of the labels.
    QWidget* target = screen->childAt(position);
    QVERIFY(target);
    QVERIFY2(!target->objectName().startsWith(QLatin1String("Label")), qPrintable(target->objectName()));
    // The position is given in window coordinates, while the simulated click expects those of the
    // target.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(screen.get(), position));
    // A double click is tried too, since it reaches a widget as an event of its own.
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(screen.get(), position));

    QVERIFY(m_dataFormChoices.isEmpty());
    QVERIFY(!m_settings->valueExists(kLanguageKey, QStringLiteral("idioma")));
    QVERIFY(m_starter.started.isEmpty());
    QCOMPARE(m_endRequests, 0);
    QVERIFY(screen->isVisible());
}

void TestFmIdioma::releaseOutsideThePressedHotSpotDoesNothing() {
    const auto screen = makeScreen();
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    auto* german = screen->findChild<QLabel*>(QStringLiteral("Label1"));
    QTest::mousePress(german, Qt::LeftButton, {}, QPoint(2, 2));
    // The label is 17 pixels high, so y 40 is well below it. The release still goes to the label
    // that was pressed, which has to notice that the position is outside.
    QTest::mouseRelease(german, Qt::LeftButton, {}, QPoint(2, 40)); // dragged off before letting go
    // The right button must not choose a language, even inside the hot spot.
    QTest::mouseClick(german, Qt::RightButton, {}, QPoint(2, 2));
    QVERIFY(m_starter.started.isEmpty());
    QVERIFY(!m_settings->valueExists(kLanguageKey, QStringLiteral("idioma")));
    QCOMPARE(m_endRequests, 0);
}

// Leaving by Escape still asks for the program to end, but stores nothing and starts nothing.
void TestFmIdioma::escapeEndsWithoutChoice() {
    const auto screen = makeScreen();
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    QCOMPARE(m_endRequests, 1);
    QVERIFY(!screen->isVisible());
    QVERIFY(m_dataFormChoices.isEmpty());
    QVERIFY(!m_settings->valueExists(kLanguageKey, QStringLiteral("idioma")));
    QVERIFY(!m_settings->valueExists(kMarketKey, QStringLiteral("mercado")));
    QVERIFY(m_starter.started.isEmpty());
}

void TestFmIdioma::closingEndsWithoutChoiceAndOnlyOnce() {
    const auto screen = makeScreen();
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    QTest::keyClick(screen.get(), Qt::Key_A); // other keys do nothing
    QCOMPARE(m_endRequests, 0);
    QVERIFY(screen->close());
    // Closing a screen that is already closed must not ask for the end a second time.
    screen->close();
    QCOMPARE(m_endRequests, 1);
    QVERIFY(!m_settings->valueExists(kLanguageKey, QStringLiteral("idioma")));
    QVERIFY(m_starter.started.isEmpty());
}

void TestFmIdioma::choiceEndsTheModalShow() {
    const auto screen = makeScreen();
    // Queued before exec(), which blocks. The click is delivered once the modal event loop is
    // running.
    QTimer::singleShot(0, screen.get(), [&] {
        QTest::mouseClick(screen->findChild<QLabel*>(QStringLiteral("Label4")), Qt::LeftButton, {},
                          QPoint(2, 2));
    });
    QTimer watchdog; // a screen that failed to end its modal show would hang the test
    watchdog.setSingleShot(true);
    // If the click does not end the loop, this rejects the dialog after 10 seconds so that exec()
    // returns.
    connect(&watchdog, &QTimer::timeout, screen.get(), &QDialog::reject);
    watchdog.start(10000);
    screen->exec();
    // A single-shot timer that has fired is no longer active, so this tells an end by choice from
    // one forced by the watchdog.
    QVERIFY(watchdog.isActive());
    QCOMPARE(m_starter.started.size(), 1);
    QCOMPARE(m_endRequests, 1);
}

void TestFmIdioma::failedStartStillEndsTheProgram() {
    // Set after init(), which had put it back to true.
    m_starter.result = false;
    const auto screen = makeScreen();
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    QTest::mouseClick(screen->findChild<QLabel*>(QStringLiteral("Label2")), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(m_starter.started.size(), 1);
    // The choice stays stored although the start failed, and there is one attempt only, without a
    // retry.
    QCOMPARE(m_settings->readInteger(kLanguageKey, QStringLiteral("idioma")), std::optional<qint32>(11));
    QCOMPARE(m_endRequests, 1);
}

void TestFmIdioma::previousChoiceIsOverwritten() {
    // Both values start as 2 and the new choice is 7 and 3, so a value left unwritten would be
    // noticed.
    m_settings->writeInteger(kLanguageKey, QStringLiteral("idioma"), 2);
    m_settings->writeInteger(kMarketKey, QStringLiteral("mercado"), 2);
    const auto screen = makeScreen();
    // Called directly, without showing the screen: storing and asking for the end do not depend on
    // a visible window.
    screen->SelectLanguageAndMarket(7, 3);
    QCOMPARE(m_settings->readInteger(kLanguageKey, QStringLiteral("idioma")), std::optional<qint32>(7));
    QCOMPARE(m_settings->readInteger(kMarketKey, QStringLiteral("mercado")), std::optional<qint32>(3));
    QCOMPARE(m_endRequests, 1);
}

void TestFmIdioma::emptyExceptionHandlerIsInstalledAtCreation() {
    const auto screen = makeScreen();
    // The screen is never shown here, so the one call must come from its construction.
    QCOMPARE(m_handlerInstalls, 1);
}

// Creates the QApplication that the screen, its pixmaps and the simulated input need.
QTEST_MAIN(TestFmIdioma)
#include "tst_fmidioma.moc"
