/*
 * Runs the program entry inside the test process and compares what it leaves behind: its outcome,
 * the calls on the forms, the messages, the processes it asked to start and the files in its
 * folder. Most tests build a Run, which puts a program file into a fresh temporary folder and
 * wires an ExeMod and the entry to recording fakes, so no real form, message or process appears.
 * Test files and fake settings must be in place before Run::run is called, because the entry acts
 * on them during that one call. The removal of the desktop copy is the exception to the temporary
 * folder: it is tested in the platform's desktop folder. The last tests leave the entry aside and
 * check the font files and the style's arrow icons directly.
 */
#include "common/gui/screeninfo.h"
#include "common/gui/usermessages.h"
#include "common/platform.h"
#include "kavrin/startup/exemod.h"
#include "kavrin/startup/gui/cataloguestyle.h"
#include "kavrin/startup/gui/fontcheck.h"
#include "kavrin/startup/gui/programentry.h"
#include "kavrin/startup/gui/startupmessages.h"
#include "kavrin/startup/quitrequest.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using kavrin::ExeMod;
using kavrin::ProgramEntry;
using kavrin::StartupForms;
using Outcome = kavrin::ProgramEntry::Outcome;

// Lets an Outcome travel through the test data tables. The macro has to stand outside the
// namespaces and name the type in full.
Q_DECLARE_METATYPE(kavrin::ProgramEntry::Outcome)

namespace {

// The default width lies above the limit of 800, so tests that do not care about the screen get
// past that check.
class FixedScreen : public kavrin::ScreenInfo {
public:
    int width = 1024;
    int screenWidth() const override { return width; }
};

// Records the entry's calls on the forms; one call may be told to fail.
class RecordingForms : public StartupForms {
public:
    // Run is the enumerator inherited from StartupForms here, not the struct of the same name
    // further down.
    InstallationMode mode = Run;
    // Name of the call that throws. Empty, it matches no call and nothing fails.
    QString failAt;
    QStringList calls;

    void createDataForm() override { call(QStringLiteral("createDataForm")); }
    InstallationMode createInstallDialog() override {
        call(QStringLiteral("createInstallDialog"));
        return mode;
    }
    void showInstallDialog() override { call(QStringLiteral("showInstallDialog")); }
    void freeInstallDialog() override { call(QStringLiteral("freeInstallDialog")); }
    void startCatalogue() override { call(QStringLiteral("startCatalogue")); }
    void freeSearchScreen() override { call(QStringLiteral("freeSearchScreen")); }
    void freeLanguageScreen() override { call(QStringLiteral("freeLanguageScreen")); }
    void freeDataForm() override { call(QStringLiteral("freeDataForm")); }

private:
    // The name is recorded before the throw, so a failing call still shows in the list. A call
    // that is made twice under the failing name throws both times.
    void call(const QString& name) {
        calls.append(name);
        if (name == failAt)
            throw std::runtime_error("failed on purpose");
    }
};

// Call order of an undisturbed run, joined with single spaces as the tests join the recorded list.
// The installation dialog is gone before the catalogue starts, and the data form is freed last.
const QString kNormalRun =
    QStringLiteral("createDataForm createInstallDialog freeInstallDialog startCatalogue "
                   "freeSearchScreen freeLanguageScreen freeDataForm");
// The clean-up at the end of a run. The entry also makes these calls when the matching create or
// start call was never reached, so an implementation of the forms must bear being freed without
// having been created.
const QString kEndOfRun = QStringLiteral("freeSearchScreen freeLanguageScreen freeDataForm");

// Creates or overwrites a file. The default single byte is enough for marker files, where only
// existence counts. A failed QVERIFY leaves this helper only; the calling test carries on,
// although it is already marked as failed.
void touch(const QString& path, const QByteArray& bytes = "x") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One program start with its surroundings. Members are destroyed in reverse order, so exe,
// declared after the starter and the quit request it was built with, goes before them.
struct Run {
    QTemporaryDir dir;
    RecordingStarter starter;
    RecordingMessages messages;
    FixedScreen screen;
    RecordingForms forms;
    kavrin::QuitRequest quit;
    std::unique_ptr<ExeMod> exe;
    QStringList fontChecks;

    // The program file is written before the ExeMod for it is built. The temporary folder also
    // becomes the current one, so that a bare name such as cat.zip refers to the file placed
    // there.
    explicit Run(const QString& programName, const QByteArray& programBytes = "program") {
        touch(dir.filePath(programName), programBytes);
        exe = std::make_unique<ExeMod>(dir.filePath(programName), starter, quit);
        QDir::setCurrent(dir.path());
    }
    // The entry and the ExeMod share one starter and one quit request, so the tests see in one
    // place what either of them did. The font check only notes its folder, and the window number
    // is fixed at 4242 so that the updater's arguments can be compared exactly.
    Outcome run(const QStringList& arguments) {
        ProgramEntry entry({.arguments = arguments,
                            .exe = *exe,
                            .quit = quit,
                            .messages = messages,
                            .starter = starter,
                            .screen = screen,
                            .forms = forms,
                            .website = QStringLiteral("http://www.kavrin.example"),
                            .fontCheck = [this](const QString& folder) { fontChecks.append(folder); },
                            .windowId = [] { return qint64(4242); }});
        return entry.run();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

// This path lies outside Run's temporary folder and is not cleaned up with it; a test that puts a
// file here has to remove it itself.
QString desktopCopyOf(const QString& programName) {
    return QDir(kavrin::platform::desktopFolder()).filePath(programName);
}

} // namespace

class TestProgramEntry : public QObject {
    Q_OBJECT
private slots:
    // Markers are files created before the run; of these names, those in remaining must still
    // exist afterwards and those in gone must not. Each row streams its values in the order and
    // with the exact types of the columns.
    void runModes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("markers");
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QString>("formCalls");

        const QString kavrin = QStringLiteral("kavrin.exe");
        const QString marker = QStringLiteral("dd_obs.temp");
        const QString waiting = QStringLiteral("kavrin.exet");
        QTest::newRow("normal start") << QStringList{} << kavrin << QStringList{} << 1024 << Outcome::Ran
                                      << QStringList{} << QStringList{} << kNormalRun;
        // The mode word is compared with case: in capitals it is not recognised, and the two words
        // after it are ignored without a message.
        QTest::newRow("packer word in other letter case is a normal start")
            << QStringList{QStringLiteral("UPADATE_FILE"), QStringLiteral("a"), QStringLiteral("b")} << kavrin
            << QStringList{} << 1024 << Outcome::Ran << QStringList{} << QStringList{} << kNormalRun;
        // The marker file neither blocks this mode nor is removed by it, so deltemp is recognised
        // ahead of the marker check.
        QTest::newRow("deltemp ends the run")
            << QStringList{QStringLiteral("deltemp")} << kavrin << QStringList{marker} << 1024
            << Outcome::DeleteTempRun << QStringList{marker} << QStringList{} << QString();
        QTest::newRow("rewrite copy ends the run")
            << QStringList{} << QStringLiteral("temp0a0.exe") << QStringList{} << 1024 << Outcome::RewriteCopy
            << QStringList{} << QStringList{} << QString();
        QTest::newRow("rewrite copy name is compared with case")
            << QStringList{} << QStringLiteral("TEMP0A0.EXE") << QStringList{} << 1024 << Outcome::Ran
            << QStringList{} << QStringList{} << kNormalRun;
        QTest::newRow("marker blocks kavrin.exe and stays")
            << QStringList{} << kavrin << QStringList{marker} << 1024 << Outcome::Blocked
            << QStringList{marker} << QStringList{} << QString();
        // Removing the marker does not rescue the current run: it still ends as Blocked, without
        // touching the forms.
        QTest::newRow("kavrin2009.exe removes the marker")
            << QStringList{} << QStringLiteral("kavrin2009.exe") << QStringList{marker} << 1024
            << Outcome::Blocked << QStringList{} << QStringList{marker} << QString();
        // The marker is looked at first. Nothing of the waiting update is touched, so
        // atual2009.inf survives here although the hand-over in the next row deletes it.
        QTest::newRow("marker wins over a waiting program")
            << QStringList{} << kavrin << QStringList{marker, waiting, QStringLiteral("atual2009.inf")}
            << 1024 << Outcome::Blocked << QStringList{marker, waiting, QStringLiteral("atual2009.inf")}
            << QStringList{} << QString();
        // Both information files are deleted, while kavrin.exet itself stays in the folder for the
        // updater.
        QTest::newRow("waiting program hands over to the updater")
            << QStringList{} << kavrin
            << QStringList{waiting, QStringLiteral("inf2009.inf"), QStringLiteral("atual2009.inf")} << 1024
            << Outcome::HandedToUpdater << QStringList{waiting}
            << QStringList{QStringLiteral("inf2009.inf"), QStringLiteral("atual2009.inf")} << QString();
        // The width is checked before the data form is created, yet the clean-up calls still
        // follow. Together with the next row this fixes the limit: 799 is refused, 800 passes.
        QTest::newRow("screen narrower than 800")
            << QStringList{} << kavrin << QStringList{} << 799 << Outcome::LowResolution << QStringList{}
            << QStringList{} << kEndOfRun;
        QTest::newRow("screen of exactly 800 passes")
            << QStringList{} << kavrin << QStringList{} << 800 << Outcome::Ran << QStringList{}
            << QStringList{} << kNormalRun;
    }

    void runModes() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, program);
        QFETCH(QStringList, markers);
        QFETCH(int, screenWidth);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, remaining);
        QFETCH(QStringList, gone);
        QFETCH(QString, formCalls);

        // Building the Run creates the program file, so the row's markers are added to the same
        // folder afterwards, but still before the entry looks for them.
        Run run(program);
        for (const QString& marker : markers)
            touch(run.path(marker));
        run.screen.width = screenWidth;

        QCOMPARE(run.run(arguments), outcome);
        // The font check happens exactly once in every row, even in those that end before any form
        // call.
        QCOMPARE(run.fontChecks.size(), 1);
        for (const QString& name : remaining)
            QVERIFY2(QFile::exists(run.path(name)), qPrintable(name));
        for (const QString& name : gone)
            QVERIFY2(!QFile::exists(run.path(name)), qPrintable(name));
        QCOMPARE(run.forms.calls.join(QLatin1Char(' ')), formCalls);

        // The updater is expected in the program's own folder, with Run's fixed window number
        // passed as text in the second argument. In every other row a start of any process is an
        // error.
        if (outcome == Outcome::HandedToUpdater) {
            QCOMPARE(run.starter.starts.size(), 1);
            QCOMPARE(run.starter.starts[0].program, run.path(QStringLiteral("atualiza.exe")));
            QCOMPARE(run.starter.starts[0].arguments,
                     (QStringList{QStringLiteral("2"), QStringLiteral("4242")}));
        } else {
            QVERIFY(run.starter.starts.isEmpty());
        }
        // Only the narrow screen speaks to the user; blocked runs and the hand-over end silently.
        if (outcome == Outcome::LowResolution) {
            QCOMPARE(run.messages.texts(), QStringList{kavrin::startupmessages::lowResolutionText()});
            QCOMPARE(run.messages.captions(), QStringList{QStringLiteral("Kavrin")});
        } else {
            QVERIFY(run.messages.texts().isEmpty());
        }
    }

    void lowResolutionTextIsExact() {
        QCOMPARE(kavrin::startupmessages::lowResolutionText(),
                 QString::fromUtf8(
                     "Sua resolu\u00e7\u00e3o de v\u00eddeo precisa ser de 800X600 ou superior. Mude-a no "
                     "\"Painel de Controle\" clicando no \u00edcone \"V\u00ecdeo\".\r\n\r\nYour video "
                     "resolution must be 800X600 or greater. Change it in \"Control Panel\", \"Video\" "
                     "icon."));
    }

    // The number in the message tells which step failed. The desktop copy survives only when the
    // run ends as Installed or HandedOver; after a failure it is removed just as after a normal
    // run.
    void failures_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("desktopCopyRemoved");
        QTest::addColumn<QString>("formCalls");

        QTest::newRow("mode 0 runs and removes the desktop copy")
            << 0 << QString() << Outcome::Ran << QString() << true << kNormalRun;
        // After an installation the data form is freed before the dialog, and the usual clean-up
        // calls do not follow.
        QTest::newRow("mode 1 installs and keeps the desktop copy")
            << 1 << QString() << Outcome::Installed << QString() << false
            << QStringLiteral(
                   "createDataForm createInstallDialog showInstallDialog freeDataForm freeInstallDialog");
        QTest::newRow("mode 2 hands over and keeps the desktop copy")
            << 2 << QString() << Outcome::HandedOver << QString() << false
            << QStringLiteral("createDataForm createInstallDialog freeDataForm freeInstallDialog");
        // The dialog was never created, but it is freed all the same before the clean-up.
        QTest::newRow("data form fails: 677")
            << 0 << QStringLiteral("createDataForm") << Outcome::Failed << QStringLiteral("677") << true
            << QStringLiteral("createDataForm freeInstallDialog ") + kEndOfRun;
        QTest::newRow("installation dialog fails: 678")
            << 0 << QStringLiteral("createInstallDialog") << Outcome::Failed << QStringLiteral("678") << true
            << QStringLiteral("createDataForm createInstallDialog freeInstallDialog ") + kEndOfRun;
        // The throw skips the freeing of the data form that normally follows the dialog, so the
        // form is freed once, by the clean-up at the end.
        QTest::newRow("showing the installation dialog fails: 680")
            << 1 << QStringLiteral("showInstallDialog") << Outcome::Failed << QStringLiteral("680") << true
            << QStringLiteral("createDataForm createInstallDialog showInstallDialog freeInstallDialog ") +
                   kEndOfRun;
        // freeDataForm matches failAt twice: the first throw gives 681, then the dialog is freed
        // and the clean-up calls freeDataForm again. That second throw must be swallowed, as
        // exactly one message is expected.
        QTest::newRow("freeing after the hand-over fails: 681")
            << 2 << QStringLiteral("freeDataForm") << Outcome::Failed << QStringLiteral("681") << true
            << QStringLiteral("createDataForm createInstallDialog freeDataForm freeInstallDialog ") +
                   kEndOfRun;
        // The list equals that of a normal run because the throwing call is recorded too and the
        // same clean-up follows it.
        QTest::newRow("catalogue start-up fails: 682")
            << 0 << QStringLiteral("startCatalogue") << Outcome::Failed << QStringLiteral("682") << true
            << kNormalRun;
        // An error while freeing the dialog must not keep the catalogue from starting: the run
        // goes on to Ran and shows no message.
        QTest::newRow("freeing the dialog in mode 0 is ignored")
            << 0 << QStringLiteral("freeInstallDialog") << Outcome::Ran << QString() << true << kNormalRun;
    }

    void failures() {
        QFETCH(int, mode);
        QFETCH(QString, failAt);
        QFETCH(Outcome, outcome);
        QFETCH(QString, message);
        QFETCH(bool, desktopCopyRemoved);
        QFETCH(QString, formCalls);

        Run run(QStringLiteral("kavrin.exe"));
        run.forms.mode = static_cast<StartupForms::InstallationMode>(mode);
        run.forms.failAt = failAt;
        // The desktop folder may not exist on a test machine; mkpath creates it with its parents
        // and accepts one that is already there.
        QDir().mkpath(kavrin::platform::desktopFolder());
        touch(desktopCopyOf(QStringLiteral("kavrin.exe")));

        QCOMPARE(run.run({}), outcome);
        QCOMPARE(run.forms.calls.join(QLatin1Char(' ')), formCalls);
        QCOMPARE(!QFile::exists(desktopCopyOf(QStringLiteral("kavrin.exe"))), desktopCopyRemoved);
        if (message.isEmpty()) {
            QVERIFY(run.messages.texts().isEmpty());
        } else {
            // Exactly one message is expected, with the row's number in place of %1 and the
            // website that Run handed to the entry.
            QCOMPARE(run.messages.texts(),
                     QStringList{QStringLiteral(
                                     "Error %1 in catalogue execution. Please, donwload catalogue again in "
                                     "http://www.kavrin.example")
                                     .arg(message)});
            QCOMPARE(run.messages.captions(), QStringList{QStringLiteral("Kavrin")});
        }
        // Rows that keep the copy would otherwise leave it for later tests; where the entry
        // already removed it, this call does nothing.
        QFile::remove(desktopCopyOf(QStringLiteral("kavrin.exe")));
    }

    // Packing appends the sections to a copy of the program and starts that copy to replace the
    // original. The starter only records the start, so the copy stays in the folder and can be
    // read.
    void packerAppendsTheFourSectionsAndCommits() {
        // The program bytes must reach past the relocation flag's offset, because the flag is set
        // inside them.
        Run run(QStringLiteral("kavrin.exe"), QByteArray(64, '\0'));
        touch(run.path(QStringLiteral("cat.zip")), "PK zip bytes");
        touch(run.path(QStringLiteral("info.inf")), "1\r\n2\r\n3\r\n");
        QCOMPARE(
            run.run({QStringLiteral("upadate_file"), QStringLiteral("cat.zip"), QStringLiteral("info.inf")}),
            Outcome::Packed);

        QFile copy(run.path(QStringLiteral("temp0a0.exe")));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QByteArray expected(64, '\0');
        expected[kavrin::platform::relocationFlagOffset()] = 'P';
        // A section is SO!# and its name, the byte B6, the content, then EO!# and the name again.
        // The first one takes 15 + 1 + 6 + 15 = 37 bytes and so fills offsets 64 to 100. Where the
        // content begins with a hex digit, as in "atual" or "1", it stands in a literal of its
        // own; otherwise the \xB6 escape would swallow that digit.
        expected += QByteArray("SO!#KAVRIN_CDS1\xB6kavrinEO!#KAVRIN_CDS1") +
                    "SO!#KAVRIN_M1\xB6PK zip bytesEO!#KAVRIN_M1" + "SO!#ATUAL_INF1\xB6" +
                    "atualEO!#ATUAL_INF1" + "SO!#ATUAL_I1\xB6" + "1\r\n2\r\n3\r\nEO!#ATUAL_I1";
        QCOMPARE(copy.readAll(), expected);
        QCOMPARE(run.starter.starts.size(), 1);
        // The copy is told the bare name of the file to replace, not its path.
        QCOMPARE(run.starter.starts[0].arguments, QStringList{QStringLiteral("kavrin.exe")});
        // The running program has to end, since the copy waits for that before it replaces the
        // file.
        QVERIFY(run.quit.isRequested());
        QVERIFY(run.forms.calls.isEmpty());
    }

    // The release the program is published with rides along, for the first start to record.
    void packerWithAReleaseAppendsItsSection() {
        // A fourth argument gives the release. Its section comes last, after ATUAL_I1, and the
        // other sections keep their places.
        Run run(QStringLiteral("kavrin.exe"), QByteArray(64, '\0'));
        touch(run.path(QStringLiteral("cat.zip")), "PK zip bytes");
        touch(run.path(QStringLiteral("info.inf")), "1\r\n2\r\n3\r\n");
        QCOMPARE(run.run({QStringLiteral("upadate_file"), QStringLiteral("cat.zip"),
                          QStringLiteral("info.inf"), QStringLiteral("12")}),
                 Outcome::Packed);
        QFile copy(run.path(QStringLiteral("temp0a0.exe")));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(copy.readAll().endsWith("EO!#ATUAL_I1SO!#KAVRIN_REL1\xB6"
                                        "12EO!#KAVRIN_REL1"));
    }

    // When the finished copy cannot be started, it is deleted again and one message names it. The
    // single recorded start is the failed attempt itself, so the entry does not try again.
    void packerWhoseRelayCannotStartFails() {
        Run run(QStringLiteral("kavrin.exe"), QByteArray(64, '\0'));
        touch(run.path(QStringLiteral("cat.zip")), "PK zip bytes");
        touch(run.path(QStringLiteral("info.inf")), "1\r\n2\r\n3\r\n");
        run.starter.fail = true;
        QCOMPARE(
            run.run({QStringLiteral("upadate_file"), QStringLiteral("cat.zip"), QStringLiteral("info.inf")}),
            Outcome::PackerFailed);
        QVERIFY(!QFile::exists(run.path(QStringLiteral("temp0a0.exe"))));
        QCOMPARE(run.messages.texts().size(), 1);
        QVERIFY2(run.messages.texts()[0].contains(QStringLiteral("temp0a0.exe")),
                 qPrintable(run.messages.texts()[0]));
        QCOMPARE(run.starter.starts.size(), 1);
    }

    // Started from the desktop folder, the program is the desktop copy: its own file stays.
    void programRunningFromTheDesktopKeepsItsFile() {
        QDir().mkpath(kavrin::platform::desktopFolder());
        const QString program = desktopCopyOf(QStringLiteral("kavrin.exe"));
        touch(program);
        Run run(QStringLiteral("kavrin.exe"));
        // Replaces the ExeMod that the constructor made for the temporary folder. This has to come
        // before run(), which hands the current one to the entry. In the same mode a desktop copy
        // that is not the running program is removed.
        run.exe = std::make_unique<ExeMod>(program, run.starter, run.quit);
        QCOMPARE(run.run({}), Outcome::Ran);
        QVERIFY(QFile::exists(program));
        QFile::remove(program);
    }

    void packerWithBadInputWritesNothing_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named"); // what the error message must name
        QTest::newRow("missing archive")
            << QStringList{QStringLiteral("upadate_file"), QStringLiteral("none.zip"),
                           QStringLiteral("info.inf")}
            << QStringLiteral("none.zip");
        QTest::newRow("missing information file")
            << QStringList{QStringLiteral("upadate_file"), QStringLiteral("cat.zip"),
                           QStringLiteral("none.inf")}
            << QStringLiteral("none.inf");
        // The name exists but belongs to a folder, so a test for mere existence would not be
        // enough to refuse it.
        QTest::newRow("archive is a folder")
            << QStringList{QStringLiteral("upadate_file"), QStringLiteral("folder"),
                           QStringLiteral("info.inf")}
            << QStringLiteral("folder");
        // There is no bad name to report here, so the message must contain the words ARCHIVE INFO
        // instead.
        QTest::newRow("no files named")
            << QStringList{QStringLiteral("upadate_file")} << QStringLiteral("ARCHIVE INFO");
        QTest::newRow("release 0") << QStringList{QStringLiteral("upadate_file"), QStringLiteral("cat.zip"),
                                                  QStringLiteral("info.inf"), QStringLiteral("0")}
                                   << QStringLiteral("release");
        // 012 is refused rather than read as 12, and the message repeats it as it was typed.
        QTest::newRow("release with a leading zero")
            << QStringList{QStringLiteral("upadate_file"), QStringLiteral("cat.zip"),
                           QStringLiteral("info.inf"), QStringLiteral("012")}
            << QStringLiteral("012");
        QTest::newRow("release not a number")
            << QStringList{QStringLiteral("upadate_file"), QStringLiteral("cat.zip"),
                           QStringLiteral("info.inf"), QStringLiteral("twelve")}
            << QStringLiteral("twelve");
    }

    // Both valid input files and the folder exist for every row, so only the row's own arguments
    // can cause the failure.
    void packerWithBadInputWritesNothing() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        Run run(QStringLiteral("kavrin.exe"), QByteArray(64, '\0'));
        touch(run.path(QStringLiteral("cat.zip")), "PK");
        touch(run.path(QStringLiteral("info.inf")), "1\r\n2\r\n3\r\n");
        QDir(run.dir.path()).mkdir(QStringLiteral("folder"));
        // Taken after the inputs are in place and compared again after the run: a rewrite copy
        // left behind would show as an additional name.
        const QStringList before = QDir(run.dir.path()).entryList(QDir::Files);

        QCOMPARE(run.run(arguments), Outcome::PackerFailed);
        QCOMPARE(QDir(run.dir.path()).entryList(QDir::Files), before);
        QVERIFY(run.starter.starts.isEmpty());
        QCOMPARE(run.messages.texts().size(), 1);
        QVERIFY2(run.messages.texts()[0].contains(named), qPrintable(run.messages.texts()[0]));
    }

    void fontCheckWritesRegistersAndSubstitutes_data() {
        QTest::addColumn<bool>("secondThread");
        // As the catalogue starts: the check runs while the splash shows, and is finished before
        // the first screen lays out its text. (First: the substitution is made here, not inherited.)
        QTest::newRow("on a second thread") << true;
        QTest::newRow("on this thread") << false;
    }

    void fontCheckWritesRegistersAndSubstitutes() {
        QFETCH(bool, secondThread);
        QTemporaryDir dir;
        // A FIFO under a font's name would block a write that opens it.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("trebucbd.ttf"))).constData(), 0600),
                 0);
        if (secondThread) {
            kavrin::FontCheck::start(dir.path(), QCoreApplication::applicationFilePath());
            // The files and the substitution are examined right below, so the second thread must
            // be done with them first. This path has no return value to check; those later
            // comparisons decide.
            kavrin::FontCheck::finish();
        } else {
            QVERIFY(kavrin::FontCheck::run(dir.path(), QCoreApplication::applicationFilePath()));
        }
        // A missing file and a FIFO both report size 0, so the size shows that a real font was
        // written and, for trebucbd.ttf, that the FIFO was replaced.
        for (const char* name : {"trebuc.ttf", "trebucbd.ttf", "trebucbi.ttf", "trebucit.ttf"})
            QVERIFY2(QFileInfo(dir.filePath(QLatin1String(name))).size() > 100000, name);
        // QFont keeps the family that was asked for, while QFontInfo tells which one is really
        // used; only the latter reveals the substitution.
        QFont font(QStringLiteral("Trebuchet MS"));
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Open Sans"));
        font.setBold(true);
        QVERIFY(QFontInfo(font).bold());
    }

    // The menu bar's overflow arrows are drawn by the catalogue's style, at whatever size the
    // button asks: two chevrons pointing right, or down for a vertical bar.
    void menuBarOverflowArrows_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("pixels");
        QTest::newRow("horizontal, 16 pixels") << false << 16;
        QTest::newRow("vertical, 16 pixels") << true << 16;
        QTest::newRow("horizontal, 32 pixels") << false << 32;
    }
    void menuBarOverflowArrows() {
        QFETCH(bool, vertical);
        QFETCH(int, pixels);
        const kavrin::CatalogueStyle style;
        const QIcon icon = style.standardIcon(vertical ? QStyle::SP_ToolBarVerticalExtensionButton
                                                       : QStyle::SP_ToolBarHorizontalExtensionButton);
        QVERIFY(!icon.isNull());
        const QImage image =
            icon.pixmap(QSize(pixels, pixels)).toImage().convertToFormat(QImage::Format_ARGB32);
        // QIcon may return a pixmap smaller than requested, so this proves that the arrows exist
        // at the full size, also at 32 pixels.
        QCOMPARE(image.size(), QSize(pixels, pixels));
        // The chevrons' tips: the ink furthest right (or down) lies on the middle line.
        int inked = 0;
        // Starts below the first coordinate, so ink in column or row 0 would count as well.
        int tipAlong = -1;
        int tipAcross = -1;
        for (int y = 0; y < pixels; ++y) {
            for (int x = 0; x < pixels; ++x) {
                // Pixels less than half opaque are soft edges and do not count as ink.
                if (qAlpha(image.pixel(x, y)) < 128)
                    continue;
                ++inked;
                const int along = vertical ? y : x;
                // Along is the direction the arrow points in, across the other one. The strict
                // comparison keeps the first pixel found at the furthest position, so of a tip two
                // pixels thick the upper or left one counts.
                if (along > tipAlong) {
                    tipAlong = along;
                    tipAcross = vertical ? x : y;
                }
            }
        }
        // A single stray line is not enough: at 16 pixels at least 17 must be inked.
        QVERIFY(inked > pixels);
        // The tip may miss the middle by an eighth of the size: 6 to 10 at 16 pixels, 12 to 20 at
        // 32.
        QVERIFY2(qAbs(tipAcross - pixels / 2) <= pixels / 8, QByteArray::number(tipAcross).constData());
        // The tip must come close to the edge without touching it: 12 to 14 at 16 pixels, 24 to 29
        // at 32. Multiplying before dividing keeps the integer arithmetic exact for these sizes.
        QVERIFY(tipAlong >= pixels * 3 / 4 && tipAlong < pixels * 15 / 16);
    }
};

// Fonts, pixmaps and the style need a GUI application object, which the guiless variant of this
// macro does not create.
QTEST_MAIN(TestProgramEntry)
#include "tst_programentry.moc"
