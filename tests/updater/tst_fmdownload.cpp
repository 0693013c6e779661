// The updater window in-process: its controls, the start sequence of each mode, texts by
// language, the days field, the help button, the progress gauge, every way to close it, Cancel
// during a request, and the proxy dialog driven for real against nginx and tinyproxy.
#include "atualiza/core/updatersettings.h"
#include "atualiza/core/updatertexts.h"
#include "atualiza/gui/fmdownload.h"
#include "atualiza/gui/fmproxy.h"
#include "atualiza/net/httpclient.h"
#include "common/settingsstore.h"
#include "tests/support/servers/testservers.h"
#include "tests/support/testfiles.h"
#include "updaterfakes.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace atualiza;
using namespace kavrin::testsupport;

// addColumn and QFETCH carry the mode through Qt's metatype system. The declaration has to stand
// at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(atualiza::UpdaterMode)

namespace {

const QString kLanguageKey = QStringLiteral("Software\\kavrin\\idioma");
const QString kLanguageValue = QStringLiteral("idioma");
// Served as inf2009.inf and also laid out as a local file. Both are later compared byte for byte,
// so the CRLF line ends count too.
const QByteArray kInformation = "30/09/2009\r\n18/06/2014\r\n2.11\r\n";
const QString kUser = QStringLiteral("bob");
// The proxy is started with it, the dialog test types it, and the same test then searches the
// stored settings for it. It must therefore be a string that no ordinary setting contains.
const QString kPassword = QStringLiteral("hunter2x");
// Upper limit in milliseconds for the QTRY macros. They run the event loop and return as soon as
// the condition holds, so a passing test rarely comes near it.
constexpr int kWait = 20000;

} // namespace

// Qt Test runs the private slots: initTestCase once, then init and cleanup around each test
// function and each of its data rows. The servers live for the whole run, while the folder and the
// message recorder are new for each row. Settings persist between rows, so init has to clear what
// a test may have written.
class TestFmDownload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowLayout();
    void modeWithoutJobShowsDone();
    void modesRunTheirJobAfterTheCheck_data();
    void modesRunTheirJobAfterTheCheck();
    void finishedJobLeavesWindowAndFolder_data();
    void finishedJobLeavesWindowAndFolder();
    void daysFieldStartsAt30AndWritesAtOnce();
    void helpButtonShowsTheHint_data();
    void helpButtonShowsTheHint();
    void textsByLanguage_data();
    void textsByLanguage();
    void progressCreep();
    void finishProgress();
    void escapeAndCancelClose_data();
    void escapeAndCancelClose();
    void cancelDuringARequest();
    void pauseEndsWhenTheWindowCloses();
    void jobErrorShowsTheErrorBox();
    void proxyCredentialsThroughTheDialog();
    void cancelInTheProxyDialog();

private:
    std::unique_ptr<TFmDownload> makeWindow(UpdaterMode mode, JobFactory& jobs);
    // Writes the address the window's check will use. Tests call it before makeWindow, because the
    // start sequence begins as soon as the event loop runs.
    void pointServerAt(const QString& url);
    // The server that wants a proxy, and the proxy that wants a password set as the system's.
    void useGuardedServerThroughProxy();
    // Finds a control by type and object name; the window keeps ownership. A wrong name or type
    // gives null, and the callers use the result unchecked, so renaming a control in the window
    // means changing the name here too.
    template <typename T> T* child(QWidget& window, const char* name) {
        return window.findChild<T*>(QLatin1String(name));
    }

    // Document root of both nginx servers. It is declared before them because members are
    // destroyed in reverse order: the servers go first, then the directory they serve.
    QTemporaryDir m_root;
    // Held by pointer so that init can replace it; destroying the old QTemporaryDir removes its
    // files from disk.
    std::unique_ptr<QTemporaryDir> m_folder;
    NginxServer m_open;
    NginxServer m_guarded;
    TinyproxyServer m_authProxy;
    std::unique_ptr<ScopedMessages> m_messages;
};

void TestFmDownload::initTestCase() {
    const QDir root(m_root.path());
    QVERIFY(root.mkpath(QStringLiteral("kavrin2009")));
    writeFile(root.filePath(QStringLiteral("kavrin2009/inf2009.inf")), kInformation);
    // At 64 KB a second, 4 MB take about 64 seconds, over three times kWait. The request in
    // cancelDuringARequest can therefore end in time only by being cancelled.
    writeFile(root.filePath(QStringLiteral("slow.bin")), QByteArray(4 * 1024 * 1024, 'k'));
    // A missing server is no failure here. The tests that need one skip themselves, and the rest
    // still run.
    if (NginxServer::isInstalled()) {
        QVERIFY2(m_open.start(
                     {m_root.path(), false, QStringLiteral("location = /slow.bin { limit_rate 64k; }\n")}),
                 qPrintable(m_open.error()));
        // Same root as the open server, so both hand out the same inf2009.inf; only the access
        // rule differs.
        QVERIFY2(m_guarded.start({m_root.path(), true, {}}), qPrintable(m_guarded.error()));
    }
    if (TinyproxyServer::isInstalled())
        QVERIFY2(m_authProxy.start({kUser, kPassword}), qPrintable(m_authProxy.error()));
}

void TestFmDownload::init() {
    kavrin::SettingsStore store;
    // Absent values are part of the tests: the "missing: English" row needs no language value, and
    // the tests without a proxy need both proxy values gone.
    store.deleteValue(kLanguageKey, kLanguageValue);
    store.deleteValue(settings::kUpdateKey, settings::kDaysValue);
    store.deleteValue(settings::kInternetSettingsKey, settings::kProxyEnableValue);
    store.deleteValue(settings::kInternetSettingsKey, settings::kProxyServerValue);
    // No server answers unless the test says so: the check fails fast and the job runs anyway.
    pointServerAt(QStringLiteral("http://127.0.0.1:%1").arg(freeLocalPort()));
    m_folder = std::make_unique<QTemporaryDir>();
    m_messages = std::make_unique<ScopedMessages>();
}

void TestFmDownload::cleanup() {
    // Ends the recorder before the next init. Without this, the assignment in init would build the
    // new recorder while the old one still existed, and two would overlap.
    m_messages.reset();
}

void TestFmDownload::pointServerAt(const QString& url) {
    kavrin::SettingsStore().writeString(settings::kUpdateKey, settings::kServerValue, url);
}

void TestFmDownload::useGuardedServerThroughProxy() {
    // The address and the port come from the running servers, so callers first skip when either
    // one is not installed.
    pointServerAt(m_guarded.baseUrl());
    kavrin::SettingsStore store;
    store.writeInteger(settings::kInternetSettingsKey, settings::kProxyEnableValue, 1);
    store.writeString(settings::kInternetSettingsKey, settings::kProxyServerValue,
                      QStringLiteral("127.0.0.1:%1").arg(m_authProxy.port()));
}

// Builds the window as the program would for one mode, with the test's folder and job factory.
// Callers declare the jobs, and whatever the job body captures, before the window, so that these
// are destroyed after it.
std::unique_ptr<TFmDownload> TestFmDownload::makeWindow(UpdaterMode mode, JobFactory& jobs) {
    UpdaterCommand command;
    command.mode = mode;
    auto window = std::make_unique<TFmDownload>(
        TFmDownload::Context{command, m_folder->path() + QLatin1Char('/'), jobs, nullptr, QByteArray()});
    // Replacement starts hidden; its tests check when the window appears, so it must not be shown
    // here.
    if (mode != UpdaterMode::Replacement)
        window->show();
    return window;
}

void TestFmDownload::windowLayout() {
    RecordingJobs jobs;
    UpdaterCommand command;
    command.mode = UpdaterMode::Check;
    // Built directly and never shown. This test runs no event loop, so no timer fires and the
    // checks see the state the constructor left, such as the gauge at 0.
    TFmDownload window({command, m_folder->path(), jobs, nullptr, {}});
    QCOMPARE(window.windowTitle(), QString::fromUtf8("Atualizações Catálogo Kavrin"));
    QCOMPARE(window.size(), QSize(439, 132));
    QCOMPARE(window.font().family(), QStringLiteral("Trebuchet MS"));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);

    QCOMPARE(child<QLabel>(window, "Label61")->property("tag").toInt(), 1);
    QCOMPARE(child<QLabel>(window, "Label1")->property("tag").toInt(), 2);
    auto* button = child<QPushButton>(window, "BitBtn1");
    QCOMPARE(button->property("tag").toInt(), 4);
    QVERIFY(!button->icon().isNull());
    auto* help = child<QToolButton>(window, "SpeedButton1");
    QVERIFY(help->autoRaise());
    QVERIFY(help->text().isEmpty());
    QVERIFY(!help->icon().isNull());
    auto* days = child<QSpinBox>(window, "UpCat");
    QCOMPARE(days->minimum(), 1);
    QCOMPARE(days->maximum(), 999);
    QCOMPARE(days->value(), 30);
    // isHidden tells whether the control itself was hidden. isVisible would be false for every
    // child here, since the window is not shown, and would prove nothing.
    for (const char* hidden : {"Label61", "UpCat", "Label1"})
        QVERIFY2(child<QWidget>(window, hidden)->isHidden(), hidden);
    auto* gauge = child<QProgressBar>(window, "Gauge1");
    QCOMPARE(gauge->minimum(), 0);
    QCOMPARE(gauge->maximum(), 100);
    QCOMPARE(gauge->value(), 0);
    QVERIFY(child<QStatusBar>(window, "StatusBar1"));
    auto* caption = child<QLabel>(window, "StatusCaption");
    QCOMPARE(caption->text(), QStringLiteral("Status"));
    QCOMPARE(caption->width(), 40);
    // One millisecond: the start sequence follows almost at once when the event loop runs. Timer2
    // below moves the gauge and begins with one second.
    QCOMPARE(window.findChild<QTimer*>(QStringLiteral("Timer1"))->interval(), 1);
    QCOMPARE(window.findChild<QTimer*>(QStringLiteral("Timer2"))->interval(), 1000);
    QVERIFY(window.findChild<HttpClient*>(QStringLiteral("Kavrin")));
}

void TestFmDownload::modeWithoutJobShowsDone() {
    if (!NginxServer::isInstalled())
        QSKIP(qPrintable(NginxServer::missingReason()));
    pointServerAt(m_open.baseUrl());
    RecordingJobs jobs;
    auto window = makeWindow(UpdaterMode::None, jobs);
    QTRY_COMPARE_WITH_TIMEOUT(window->statusText(), QStringLiteral("Done."), kWait);
    QVERIFY(window->isVisible());
    // No job was asked for, yet the status reached "Done.", so this mode ends after the check
    // alone.
    QVERIFY(jobs.created.isEmpty());
    // The start sequence ran: texts applied, the hint of the other modes, the check passed.
    QCOMPARE(child<QPushButton>(*window, "BitBtn1")->text(), QStringLiteral("Cancel"));
    QCOMPARE(window->hint(), GetUpdaterText(texts::kComponentsHint));
    // Waits rather than looking once, as the server's record of the request may come slightly
    // later than the window's status.
    QTRY_VERIFY_WITH_TIMEOUT(!m_open.requests().isEmpty(), kWait);
    QCOMPARE(m_open.requests().constLast().uri, QStringLiteral("/kavrin2009/inf2009.inf"));
}

void TestFmDownload::modesRunTheirJobAfterTheCheck_data() {
    QTest::addColumn<UpdaterMode>("mode");
    QTest::addColumn<bool>("visible");
    QTest::newRow("check") << UpdaterMode::Check << true;
    QTest::newRow("replacement runs hidden") << UpdaterMode::Replacement << false;
    QTest::newRow("components") << UpdaterMode::Components << true;
}

void TestFmDownload::modesRunTheirJobAfterTheCheck() {
    QFETCH(UpdaterMode, mode);
    QFETCH(bool, visible);
    RecordingJobs jobs;
    QString statusWhenTheJobRan;
    bool visibleWhenTheJobRan = false;
    // The status and visibility are taken inside the job, because the window may change both once
    // the job ends.
    jobs.body = [&](JobHost& host) {
        statusWhenTheJobRan = static_cast<TFmDownload&>(host).statusText();
        visibleWhenTheJobRan = static_cast<TFmDownload&>(host).isVisible();
        // A failing QCOMPARE returns from the lambda only. Qt Test still records the failure, but
        // the job then counts as run and the outer test goes on.
        QCOMPARE(host.command().mode, mode);
        QCOMPARE(host.days(), 30);
    };
    auto window = makeWindow(mode, jobs);
    QTRY_COMPARE_WITH_TIMEOUT(jobs.finished, 1, kWait);
    QCOMPARE(jobs.created, QList<UpdaterMode>{mode});
    // The server did not answer and no proxy is set: the job runs all the same.
    QCOMPARE(statusWhenTheJobRan, QStringLiteral("Connection failed. Trying Proxy."));
    QCOMPARE(visibleWhenTheJobRan, visible);
    // The days field belongs to the check mode alone. For replacement it would be invisible
    // anyway, since its window is hidden.
    QCOMPARE(child<QSpinBox>(*window, "UpCat")->isVisible(), mode == UpdaterMode::Check);
}

void TestFmDownload::finishedJobLeavesWindowAndFolder_data() {
    QTest::addColumn<UpdaterMode>("mode");
    QTest::newRow("check") << UpdaterMode::Check;
    QTest::newRow("replacement") << UpdaterMode::Replacement;
    QTest::newRow("components") << UpdaterMode::Components;
}

void TestFmDownload::finishedJobLeavesWindowAndFolder() {
    QFETCH(UpdaterMode, mode);
    // Both files are in place before the window exists, so any write, rename or deletion by the
    // window would show in the comparisons at the end.
    writeFile(QDir(m_folder->path()).filePath(QStringLiteral("atual2009.inf")), kInformation);
    writeFile(QDir(m_folder->path()).filePath(QStringLiteral("kavrin.exet")), "downloaded program");
    // A job that only shows the window, fills the gauge and says so, touching no file.
    const QString note = QStringLiteral("Nothing to update.");
    RecordingJobs jobs;
    jobs.body = [&](JobHost& host) {
        // Needed for replacement mode, which starts hidden; for the other two modes the window is
        // visible already.
        host.showWindow();
        host.finishProgress();
        host.setStatus(QStringLiteral("Done. ") + note);
    };
    auto window = makeWindow(mode, jobs);
    QTRY_VERIFY_WITH_TIMEOUT(window->statusText().startsWith(QStringLiteral("Done.")), kWait);
    // The job's own text must survive: the window may not replace it with a bare "Done." after the
    // job returns.
    QVERIFY(window->statusText().contains(note));
    // The window stays for the user to close, replacement mode included, and says it is done;
    // the window itself writes nothing into the folder.
    QVERIFY(window->isVisible());
    QCOMPARE(child<QProgressBar>(*window, "Gauge1")->value(), 100);
    // QDir sorts by name unless told otherwise, so the order of the two names is fixed.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("atual2009.inf"), QStringLiteral("kavrin.exet")}));
    QCOMPARE(readAll(QDir(m_folder->path()).filePath(QStringLiteral("atual2009.inf"))), kInformation);
}

void TestFmDownload::daysFieldStartsAt30AndWritesAtOnce() {
    // A stored 7 differs from the starting 30, which separates two rules: the field ignores the
    // stored value, and opening the window does not write 30 over it. The store still holds 7
    // until the field is edited.
    kavrin::SettingsStore().writeInteger(settings::kUpdateKey, settings::kDaysValue, 7);
    RecordingJobs jobs;
    auto window = makeWindow(UpdaterMode::Check, jobs);
    QTRY_COMPARE_WITH_TIMEOUT(jobs.finished, 1, kWait);
    auto* days = child<QSpinBox>(*window, "UpCat");
    QVERIFY(days->isVisible());
    QVERIFY(child<QLabel>(*window, "Label61")->isVisible());
    QVERIFY(child<QLabel>(*window, "Label1")->isVisible());
    QCOMPARE(days->value(), 30);
    QCOMPARE(kavrin::SettingsStore().readInteger(settings::kUpdateKey, settings::kDaysValue), 7);
    days->setValue(45);
    QCOMPARE(kavrin::SettingsStore().readInteger(settings::kUpdateKey, settings::kDaysValue), 45);
    // Typed: at most three digits.
    days->selectAll();
    // The selected 45 is replaced by the first key. The field then goes 1, 12, 123, and the 4 is
    // refused because 1234 is above the maximum of 999.
    QTest::keyClicks(days, QStringLiteral("1234"));
    QCOMPARE(days->value(), 123);
    QCOMPARE(kavrin::SettingsStore().readInteger(settings::kUpdateKey, settings::kDaysValue), 123);
    // The days a job is given come from the field as it stands now, not from the value at the
    // start.
    QCOMPARE(window->days(), 123);
}

void TestFmDownload::helpButtonShowsTheHint_data() {
    QTest::addColumn<UpdaterMode>("mode");
    QTest::addColumn<int>("index");
    QTest::newRow("check: text 6") << UpdaterMode::Check << 6;
    QTest::newRow("components: text 7") << UpdaterMode::Components << 7;
    QTest::newRow("replacement: text 7") << UpdaterMode::Replacement << 7;
    QTest::newRow("other: text 7") << UpdaterMode::None << 7;
}

void TestFmDownload::helpButtonShowsTheHint() {
    QFETCH(UpdaterMode, mode);
    QFETCH(int, index);
    // Written before the window is made, because the start sequence applies the texts of the
    // language it finds then.
    kavrin::SettingsStore().writeInteger(kLanguageKey, kLanguageValue, 2);
    RecordingJobs jobs;
    auto window = makeWindow(mode, jobs);
    // Two ways to be ready: three modes finish a job, while UpdaterMode::None creates none and
    // only reaches the status "Done.".
    QTRY_VERIFY_WITH_TIMEOUT(jobs.finished == 1 || window->statusText() == QLatin1String("Done."), kWait);
    // Brings up the hidden replacement window so that the click lands on a visible button; for the
    // others it changes nothing.
    window->show();
    QTest::mouseClick(child<QToolButton>(*window, "SpeedButton1"), Qt::LeftButton);
    QCOMPARE(m_messages->shown.size(), 1);
    const RecordingMessages::Message message = m_messages->shown.at(0);
    QCOMPARE(message.icon, kavrin::UserMessages::Icon::Plain);
    QCOMPARE(message.caption, QStringLiteral("Kavrin Update"));
    QCOMPARE(message.text, GetUpdaterText(index));
    // Pins the text to language 2. The comparison above uses the same lookup on both sides and
    // would also hold for an empty or wrong text.
    QVERIFY(
        message.text.startsWith(index == 6 ? QStringLiteral("Verificando") : QStringLiteral("Conectando")));
    QCOMPARE(window->toolTip(), message.text);
}

void TestFmDownload::textsByLanguage_data() {
    QTest::addColumn<int>("number"); // -1: no value
    QTest::addColumn<QString>("updateEvery");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("close");
    QTest::newRow("missing: English") << -1 << "Update by"
                                      << "day(s)"
                                      << "Cancel"
                                      << "Close";
    QTest::newRow("1: Espanha") << 1 << QString::fromUtf8("Actualización a cada") << "dia(s)"
                                << "Cancelan"
                                << "Cerrar";
    QTest::newRow("11: English") << 11 << "Update by"
                                 << "day(s)"
                                 << "Cancel"
                                 << "Close";
    // A number without a table gives empty texts, with no fallback to English; only a missing
    // value falls back.
    QTest::newRow("13: no table") << 13 << ""
                                  << ""
                                  << ""
                                  << "";
}

void TestFmDownload::textsByLanguage() {
    QFETCH(int, number);
    QFETCH(QString, updateEvery);
    QFETCH(QString, days);
    QFETCH(QString, cancel);
    QFETCH(QString, close);
    // For -1 nothing is written, and init has already deleted the value.
    if (number != -1)
        kavrin::SettingsStore().writeInteger(kLanguageKey, kLanguageValue, number);
    RecordingJobs jobs;
    QString cancelWhileRunning;
    jobs.body = [&](JobHost& host) {
        // One button carries both texts. The first has to be read before finishProgress turns it
        // into the close text, which is checked after the job.
        cancelWhileRunning =
            static_cast<TFmDownload&>(host).findChild<QPushButton*>(QStringLiteral("BitBtn1"))->text();
        host.finishProgress();
    };
    auto window = makeWindow(UpdaterMode::Check, jobs);
    QTRY_COMPARE_WITH_TIMEOUT(jobs.finished, 1, kWait);
    QCOMPARE(child<QLabel>(*window, "Label61")->text(), updateEvery);
    QCOMPARE(child<QLabel>(*window, "Label1")->text(), days);
    QCOMPARE(cancelWhileRunning, cancel);
    QCOMPARE(child<QPushButton>(*window, "BitBtn1")->text(), close);
    // The window's caption is fixed in every language.
    QCOMPARE(window->windowTitle(), QString::fromUtf8("Atualizações Catálogo Kavrin"));
}

void TestFmDownload::progressCreep() {
    RecordingJobs jobs;
    // This mode creates no job, so no job fills the gauge while its steps are being watched.
    auto window = makeWindow(UpdaterMode::None, jobs);
    auto* gauge = child<QProgressBar>(*window, "Gauge1");
    auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer2"));
    QVERIFY(timer->isActive());
    // The gauge moves by itself (1 after a second); each step sets the next interval.
    QTRY_VERIFY_WITH_TIMEOUT(gauge->value() >= 1, kWait);
    timer->stop(); // the test takes the ticks from here
    // Read rather than assumed to be 1, since a slow machine may let more than one tick pass
    // before the timer is stopped.
    const int value = gauge->value();
    // The steps slow down as the gauge fills: the wait is the value times 1500 ms, so 1500 at 1,
    // 3000 at 2 and 4500 at 3.
    QCOMPARE(timer->interval(), value * 1500);
    window->Timer2Timer();
    QCOMPARE(gauge->value(), value + 1);
    QCOMPARE(timer->interval(), (value + 1) * 1500);
    window->Timer2Timer();
    QCOMPARE(timer->interval(), (value + 2) * 1500);
    // From 99 one tick gives 100, and a further tick stays there.
    gauge->setValue(99);
    window->Timer2Timer();
    QCOMPARE(gauge->value(), 100);
    window->Timer2Timer();
    QCOMPARE(gauge->value(), 100);
}

void TestFmDownload::finishProgress() {
    kavrin::SettingsStore().writeInteger(kLanguageKey, kLanguageValue, 2);
    RecordingJobs jobs;
    auto window = makeWindow(UpdaterMode::Check, jobs);
    // The default job body does not fill the gauge, so the button still reads "Cancelar" and the
    // direct call below makes the change.
    QTRY_COMPARE_WITH_TIMEOUT(jobs.finished, 1, kWait);
    auto* button = child<QPushButton>(*window, "BitBtn1");
    QCOMPARE(button->text(), QStringLiteral("Cancelar"));
    window->FinishProgress();
    QCOMPARE(child<QProgressBar>(*window, "Gauge1")->value(), 100);
    QCOMPARE(button->text(), QStringLiteral("Fechar"));
    QVERIFY(button->icon().isNull());
    // A full gauge: nothing happens.
    button->setText(QStringLiteral("unchanged"));
    window->FinishProgress();
    QCOMPARE(button->text(), QStringLiteral("unchanged"));
    QVERIFY(window->isVisible());
}

void TestFmDownload::escapeAndCancelClose_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("Cancel") << false;
}

void TestFmDownload::escapeAndCancelClose() {
    QFETCH(bool, escape);
    RecordingJobs jobs;
    auto window = makeWindow(UpdaterMode::None, jobs);
    // Waits for idle, so the two rows test closing with no job or request under way.
    QTRY_COMPARE_WITH_TIMEOUT(window->statusText(), QStringLiteral("Done."), kWait);
    QSignalSpy closed(window.get(), &TFmDownload::closed);
    if (escape)
        QTest::keyClick(window.get(), Qt::Key_Escape);
    else
        QTest::mouseClick(child<QPushButton>(*window, "BitBtn1"), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QCOMPARE(closed.size(), 1);
    // Closing counts as cancelling even when nothing was left to cancel.
    QVERIFY(window->cancelled());
    // The full gauge is checked only for the button; the Escape row makes no statement about it.
    if (!escape)
        QCOMPARE(child<QProgressBar>(*window, "Gauge1")->value(), 100);
    QVERIFY(m_messages->shown.isEmpty());
}

void TestFmDownload::cancelDuringARequest() {
    if (!NginxServer::isInstalled())
        QSKIP(qPrintable(NginxServer::missingReason()));
    pointServerAt(m_open.baseUrl());
    const QString target = QDir(m_folder->path()).filePath(QStringLiteral("kavrin.exet"));
    RecordingJobs jobs;
    HttpClient::Result result;
    bool statusShownDuringRequest = false;
    jobs.body = [&](JobHost& host) {
        host.setStatus(QStringLiteral("Downloading Updates"));
        // The job waits inside getFile while the event loop keeps running. That is why the gauge
        // can move and the click can arrive before the call returns.
        result = host.http().getFile(host.servers().serverUrl(QStringLiteral("/slow.bin")), target);
        // Set after getFile has returned: a cancelled request comes back to the job as a result,
        // not as an exception that would skip this line.
        statusShownDuringRequest = true;
    };
    auto window = makeWindow(UpdaterMode::Components, jobs);
    QSignalSpy closed(window.get(), &TFmDownload::closed);
    // The window stays alive while the 4 MB trickle: the gauge moves by itself, and Cancel works.
    auto* gauge = child<QProgressBar>(*window, "Gauge1");
    bool busyWhenCancelled = false;
    // The click waits for three signs at once: the job's status, a gauge that moved by itself, and
    // bytes in the target file. It therefore lands in the middle of the transfer.
    whenTrue(
        this,
        [&] {
            return window->statusText() == QLatin1String("Downloading Updates") && gauge->value() >= 1 &&
                   QFileInfo(target).size() > 0;
        },
        [&] {
            // Read before the click, since the click ends the request.
            busyWhenCancelled = window->http().isBusy();
            QTest::mouseClick(child<QPushButton>(*window, "BitBtn1"), Qt::LeftButton);
        });
    QTRY_COMPARE_WITH_TIMEOUT(jobs.finished, 1, kWait);
    QVERIFY(busyWhenCancelled);
    QCOMPARE(result.outcome, HttpClient::Result::Outcome::Cancelled);
    QVERIFY(statusShownDuringRequest);
    // The partly written file is removed; the condition above made sure that it had existed.
    QVERIFY(!QFile::exists(target));
    QCOMPARE(closed.size(), 1);
    QVERIFY(!window->isVisible());
    QVERIFY(m_messages->shown.isEmpty());
}

void TestFmDownload::pauseEndsWhenTheWindowCloses() {
    RecordingJobs jobs;
    bool cancelledAfterPause = false;
    jobs.body = [&](JobHost& host) {
        host.setStatus(QStringLiteral("Waiting"));
        // Ten minutes is far beyond kWait, so the test can pass only if closing the window ends
        // the pause early.
        host.pause(std::chrono::minutes(10));
        cancelledAfterPause = host.cancelled();
    };
    auto window = makeWindow(UpdaterMode::Components, jobs);
    whenTrue(
        this, [&] { return window->statusText() == QLatin1String("Waiting"); },
        [&] { QTest::keyClick(window.get(), Qt::Key_Escape); });
    QTRY_COMPARE_WITH_TIMEOUT(jobs.finished, 1, kWait);
    QVERIFY(cancelledAfterPause);
    QVERIFY(!window->isVisible());
}

void TestFmDownload::jobErrorShowsTheErrorBox() {
    RecordingJobs jobs;
    jobs.body = [](JobHost& host) {
        // Nothing listens on a port just found free, so the request fails and throwIfFailed throws
        // out of the job body.
        host.http()
            .getText(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(freeLocalPort())), nullptr)
            .throwIfFailed();
    };
    // Replacement starts hidden, so finding the window visible at the end proves that the error
    // brought it up.
    auto window = makeWindow(UpdaterMode::Replacement, jobs);
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->shown.size(), 1, kWait);
    QCOMPARE(m_messages->shown.at(0).icon, kavrin::UserMessages::Icon::Error);
    QCOMPARE(m_messages->shown.at(0).caption, QStringLiteral("Kavrin Update"));
    QVERIFY(!m_messages->shown.at(0).text.isEmpty());
    // The window stays (shown) so that the user closes it.
    QVERIFY(window->isVisible());
    // The exception left the body before its end, so the job does not count as finished.
    QCOMPARE(jobs.finished, 0);
}

void TestFmDownload::proxyCredentialsThroughTheDialog() {
    if (!NginxServer::isInstalled() || !TinyproxyServer::isInstalled())
        QSKIP(
            "nginx and tinyproxy are needed (Debian packages nginx-light and tinyproxy, see scripts/setup)");
    useGuardedServerThroughProxy();

    // First answer: a port with a letter; the message comes and the dialog keeps what was typed.
    // Then the right port and OK.
    QString hostOffered;
    QString portOffered;
    bool stayedWithTypedValues = false;
    int dialogs = 0;
    // Set up before the window is made, because the dialog opens during the check while the test
    // is waiting in the event loop.
    answerWhenShown<TFmProxy>(this, [&](TFmProxy* dialog) {
        ++dialogs;
        hostOffered = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
        portOffered = dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->text();
        auto* port = dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"));
        port->clear();
        // The field accepts the letter while typing; the port is judged only when OK is clicked.
        QTest::keyClicks(port, QStringLiteral("31a8"));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("Edit3")), kUser);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("Edit4")), kPassword);
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("BitBtn2"));
        QTest::mouseClick(ok, Qt::LeftButton);
        // The click is handled before mouseClick returns, and the message is recorded instead of
        // blocking, so the dialog's state can be read at once.
        stayedWithTypedValues = dialog->isVisible() && port->text() == QLatin1String("31a8") &&
                                dialog->user() == kUser && dialog->password() == kPassword;
        port->setText(QString::number(m_authProxy.port()));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    RecordingJobs jobs;
    QString statusWhenTheJobRan;
    jobs.body = [&](JobHost& host) { statusWhenTheJobRan = static_cast<TFmDownload&>(host).statusText(); };
    auto window = makeWindow(UpdaterMode::Check, jobs);
    QTRY_COMPARE_WITH_TIMEOUT(jobs.finished, 1, kWait);
    // One dialog for two clicks on OK: the wrong port kept the same dialog open rather than
    // closing it and asking again.
    QCOMPARE(dialogs, 1);
    // Host and port were offered from the system proxy settings that useGuardedServerThroughProxy
    // wrote.
    QCOMPARE(hostOffered, QStringLiteral("127.0.0.1"));
    QCOMPARE(portOffered, QString::number(m_authProxy.port()));
    QVERIFY(stayedWithTypedValues);
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.at(0).text, TFmProxy::kPortMessage);
    QCOMPARE(statusWhenTheJobRan, QStringLiteral("Proxy connected."));
    // The check itself saved the file in the program's folder, and matching bytes show that it
    // came whole through the proxy.
    QCOMPARE(readAll(QDir(m_folder->path()).filePath(QStringLiteral("inf2009.inf"))), kInformation);
    // The job's requests go through the proxy with the typed credentials.
    QCOMPARE(window->http().proxy().user, kUser);
    // The credentials are kept in memory only: nothing of them reached the settings store.
    QVERIFY(!readAll(kavrin::SettingsStore().location()).contains(kPassword.toUtf8()));
}

void TestFmDownload::cancelInTheProxyDialog() {
    if (!NginxServer::isInstalled() || !TinyproxyServer::isInstalled())
        QSKIP(
            "nginx and tinyproxy are needed (Debian packages nginx-light and tinyproxy, see scripts/setup)");
    useGuardedServerThroughProxy();
    // Declines the dialog without entering anything. The check then fails, yet the job is still
    // run, as it is when no server answers.
    answerWhenShown<TFmProxy>(this, [](TFmProxy* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BitBtn3")), Qt::LeftButton);
    });
    RecordingJobs jobs;
    QString statusWhenTheJobRan;
    jobs.body = [&](JobHost& host) { statusWhenTheJobRan = static_cast<TFmDownload&>(host).statusText(); };
    auto window = makeWindow(UpdaterMode::Components, jobs);
    QTRY_COMPARE_WITH_TIMEOUT(jobs.finished, 1, kWait);
    QCOMPARE(statusWhenTheJobRan, QStringLiteral("Proxy Failed. Need authentication."));
    QVERIFY(window->isVisible());
}

// Supplies main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestFmDownload)
#include "tst_fmdownload.moc"
