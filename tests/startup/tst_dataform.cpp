// The data form's catalogue start-up over a small demo catalogue embedded in a program file.
#include "common/gui/clipboardhold.h"
#include "common/gui/usermessages.h"
#include "common/platform.h"
#include "common/settingsstore.h"
#include "common/stagedextract.h"
#include "kavrin/assets/assets.h"
#include "kavrin/search/gui/checkedcombobox.h"
#include "kavrin/search/gui/fmmenu.h"
#include "kavrin/startup/cataloguesettings.h"
#include "kavrin/startup/exemod.h"
#include "kavrin/startup/gui/fmmain.h"
#include "kavrin/startup/gui/kavrinapplication.h"
#include "kavrin/startup/gui/searchscreen.h"
#include "kavrin/startup/quitrequest.h"
#include "kavrin/startup/reloadchannel.h"
#include "tests/support/democatalogue_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/testfiles.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <zip.h>

using namespace kavrin::testsupport;

using kavrin::TFmMain;
namespace settings = kavrin::cataloguesettings;

namespace {

// Three lines ending in CRLF. After a start, the tests find the second in dataStamp() and the
// third in versionLabel(), so this text gives "15/12/2026" and "Demo 2026.12". A text with just
// two lines makes the start-up fail.
const QByteArray kInformation = "2026121501\r\n15/12/2026\r\nDemo 2026.12\r\n";

// Builds a real ZIP whose single entry has a name that climbs out of the unpack folder. Unpacked
// literally in m_work/catalogue7, "../escaped" would land at m_work/escaped, which is the path
// badInputEndsTheStartUp checks for absence.
QByteArray hostileArchive(const QString& path) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The last argument 0 leaves the buffer with the caller, so libzip does not free it. It must
    // stay valid until zip_close, which a string literal does.
    zip_source_t* source = zip_source_buffer(zip, "x", 1, 0);
    zip_file_add(zip, "../escaped", source, ZIP_FL_ENC_UTF_8);
    // libzip writes the archive to disk here, so the file can be read back only after this call.
    zip_close(zip);
    return readAll(path);
}

} // namespace

// Qt Test runs initTestCase once, then init before each test function and each of its data rows. A
// test usually calls installProgram to lay out a fresh folder, start to run the start-up there,
// and then looks at the form and at the files through file(). Because the Q_OBJECT class lives in
// a .cpp file, its moc output has to be included at the end.
class TestDataForm : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    // Bytes of the intact demo catalogue's ZIP, filled once by initTestCase. Tests embed it
    // through installProgram and do not change it; badInputEndsTheStartUp works on a copy.
    QByteArray m_archive;
    // The folder of the latest installProgram call, without a closing separator. file() and
    // start() both depend on it, so a path taken from file() before another install still names
    // the earlier folder.
    QString m_folder;
    // Shared by every form that start() builds. init() clears what it has recorded, so a check for
    // no messages covers the current test alone.
    RecordingMessages m_messages;
    RecordingStarter m_starter;

    // A program file carrying the catalogue's sections, in a fresh catalogue folder recorded as
    // the installed one.
    QString installProgram(const QByteArray& archive, const QByteArray& information = kInformation,
                           const QString& folderSeparator = QStringLiteral("/"),
                           const QString& folderName = {}) {
        // Counted even when a folder name is given, so that other names built from the number,
        // such as "outside3", stay unique across data rows too. The first unnamed install goes to
        // "catalogue1".
        ++m_installs;
        m_folder = m_work.filePath(folderName.isEmpty() ? QStringLiteral("catalogue%1").arg(m_installs)
                                                        : folderName);
        QDir().mkpath(m_folder);
        const QString program = QDir(m_folder).filePath(QStringLiteral("kavrin.exe"));
        // The filler puts 4096 bytes ahead of the first section, so the catalogue has to be
        // located inside the program file rather than at its beginning.
        writeFile(program, QByteArray(4096, 'p') + section("KAVRIN_CDS1", "kavrin") +
                               section("KAVRIN_M1", archive) + section("ATUAL_INF1", "atual") +
                               section("ATUAL_I1", information));
        // The start-up takes the folder from this setting. An empty folderSeparator records it
        // without a closing slash, the case that catalogueFolderWithoutSeparator needs.
        kavrin::SettingsStore store;
        store.writeString(settings::kFolderKey, settings::kFolderValue, m_folder + folderSeparator);
        return program;
    }

    // Keeps the form together with the objects it was built from. Members are destroyed in reverse
    // order, so the form goes first, then exe, then quit; changing the declaration order would
    // leave the form or exe outliving something it was given. The struct is held by unique_ptr, so
    // handing it to a test does not move quit.
    struct Start {
        kavrin::QuitRequest quit;
        std::unique_ptr<kavrin::ExeMod> exe;
        std::unique_ptr<TFmMain> form;
    };

    // Runs the start-up with every modal window closing at once, as after a quit request; with
    // the real search screen or a plain window in its place.
    std::unique_ptr<Start> start(const QString& program, bool realSearchScreen = false) {
        auto run = std::make_unique<Start>();
        // The request must be in place before StartCatalogue runs: a modal window opened there
        // would otherwise wait for a user and the test would hang.
        run->quit.request();
        run->exe = std::make_unique<kavrin::ExeMod>(program, m_starter, run->quit);
        // The plain dialog spares most tests the cost of the real screen. It is no TFmMenu, so a
        // test that casts searchScreen() to that type must pass realSearchScreen as true, or the
        // cast gives null.
        TFmMain::SearchScreenFactory plain = [](TFmMain&) { return std::make_unique<QDialog>(); };
        run->form = std::make_unique<TFmMain>(
            TFmMain::Context{.exe = *run->exe,
                             .quit = run->quit,
                             .messages = m_messages,
                             .website = QStringLiteral("http://www.kavrin.example"),
                             .searchScreenFactory = realSearchScreen ? kavrin::CreateSearchScreen : plain});
        // Uses m_folder and not the program's path, so start() belongs to the latest install. The
        // working directory is state of the whole process and stays changed after the test.
        QDir::setCurrent(m_folder);
        // If this throws, the exception passes on to the test and unwinding destroys the
        // half-started run, so a failed start leaves no form to inspect, only the files in the
        // folder.
        run->form->StartCatalogue();
        return run;
    }

    QString file(const QString& name) const { return QDir(m_folder).filePath(name); }
    int m_installs = 0;
    QByteArray m_damagedArchive;
    QMap<QString, QByteArray> m_tableFiles;    // the catalogue's table files by name
    QMap<QString, QByteArray> m_newTableFiles; // another catalogue's, as a data update brings them
    // Differs from kInformation in its date alone. Tests therefore recognise the new catalogue by
    // dataStamp(), "16/12/2026" against "15/12/2026"; versionLabel() would read the same for both.
    static inline const QByteArray kNewInformation = "2026121501\r\n16/12/2026\r\nDemo 2026.12\r\n";

    // The other catalogue's tables written over the folder's, as an update puts them in place.
    void installNewTables() {
        // The tables go first and the information file last, so a folder that shows the new stamp
        // already holds the new tables.
        for (auto it = m_newTableFiles.cbegin(); it != m_newTableFiles.cend(); ++it)
            writeFile(file(it.key()), it.value());
        writeFile(file(QStringLiteral("atual2009.inf")), kNewInformation);
    }

    // A data install killed after it unpacked the other catalogue: its staging folder, marked
    // ready or not.
    QString stageNewTables(bool ready) {
        // The random-looking end of the name stands for what a killed install would have left.
        // Callers keep the returned path to check that the next start removes the folder.
        const QString staging = file(kavrin::kStagingFolderPrefix + QStringLiteral("k1ll3d"));
        const QString files = staging + QLatin1Char('/') + kavrin::kStagedFilesFolder;
        QDir().mkpath(files);
        for (auto it = m_newTableFiles.cbegin(); it != m_newTableFiles.cend(); ++it)
            writeFile(files + QLatin1Char('/') + it.key(), it.value());
        // The ready folder is what separates the two cases: with it the next start finishes the
        // install, without it the staged tables are thrown away. The information file travels
        // inside it, apart from the tables.
        if (ready) {
            QDir().mkpath(staging + QLatin1Char('/') + kavrin::kStagingReadyFolder);
            writeFile(staging + QLatin1Char('/') + kavrin::kStagingReadyFolder +
                          QStringLiteral("/atual2009.inf"),
                      kNewInformation);
        }
        return staging;
    }

    // Reads the row count of the loaded data and not count(), which the real search screen's clear
    // search can bring to zero. Without loaded data it gives -1, which matches neither catalogue's
    // count, so the comparison fails instead of following a null pointer.
    static int applications(TFmMain& form) {
        return form.tables().cdsStringGrid.data() ? int(form.tables().cdsStringGrid.data()->rowCount) : -1;
    }
    // Row counts of the two catalogues, measured in initTestCase. They show which catalogue's
    // tables a form really holds, independently of the stamp it displays.
    int m_newApplications = 0;
    int m_oldApplications = 0;

    // The table that the damage cases alter. Its file name also appears in the expected warnings,
    // which proves that the reason names the table at fault.
    static inline const QString kApplicationsTable = QStringLiteral("8eb5a853d124022269c09d74266cc5cd");
    // Flips one bit of the middle byte and keeps the size: in a table of 100 bytes, byte 50
    // changes from 0x41 to 0x01. A check of presence or length would not notice it. The table must
    // not be empty, as there would be no middle byte, and damaging it twice restores it.
    static QByteArray damage(QByteArray table) {
        table[table.size() / 2] = char(table[table.size() / 2] ^ 0x40);
        return table;
    }

    // Every table file of the catalogue folder as the archive holds it, and the information file.
    void verifyCompleteCatalogue() {
        // Compares byte for byte with the original catalogue, so it suits folders unpacked from
        // m_archive with kInformation, not those holding the new tables. A failed check here
        // returns from this helper alone: the test is marked as failed, yet the calling function
        // runs on.
        for (auto it = m_tableFiles.cbegin(); it != m_tableFiles.cend(); ++it)
            QVERIFY2(readAll(file(it.key())) == it.value(), qPrintable(it.key()));
        QCOMPARE(readAll(file(QStringLiteral("atual2009.inf"))), kInformation);
    }

private slots:
    // Builds the two catalogues and the archives once, since the tests only read them. Everything
    // lies under m_work, a temporary folder that goes away with the test object.
    void initTestCase() {
        const std::filesystem::path tables =
            QFile::encodeName(m_work.filePath(QStringLiteral("tables"))).toStdString();
        kavrin::testsupport::writeDemoTableFiles(tables, kavrin::demo::Scale::Small);
        const QString archive = m_work.filePath(QStringLiteral("catalogue.zip"));
        kavrin::testsupport::writeCatalogueArchive(tables, QFile::encodeName(archive).toStdString());
        m_archive = readAll(archive);
        const QString newTables = m_work.filePath(QStringLiteral("new tables"));
        // The extra arguments make this catalogue differ from the first one at the same scale. If
        // they change, the two row counts must still differ, which is verified below.
        kavrin::testsupport::writeDemoTableFiles(QFile::encodeName(newTables).toStdString(),
                                                 kavrin::demo::Scale::Small, 77, 5);
        for (const QString& name : QDir(newTables).entryList(QDir::Files))
            m_newTableFiles.insert(name, readAll(QDir(newTables).filePath(name)));
        // One object takes both loads in turn, so the first row count has to be read before the
        // second load replaces the data.
        kavrin::data::CatalogueTables loaded;
        kavrin::data::LoadTables(loaded, QFile::encodeName(newTables).toStdString());
        m_newApplications = int(loaded.cdsStringGrid.data()->rowCount);
        kavrin::data::LoadTables(loaded, tables);
        m_oldApplications = int(loaded.cdsStringGrid.data()->rowCount);
        // The two catalogues must be told apart.
        QVERIFY(m_newApplications != m_oldApplications);
        const QDir tableDir(m_work.filePath(QStringLiteral("tables")));
        for (const QString& name : tableDir.entryList(QDir::Files))
            m_tableFiles.insert(name, readAll(tableDir.filePath(name)));

        // The same catalogue with one damaged table.
        const QString damaged = m_work.filePath(QStringLiteral("damaged"));
        QDir().mkpath(damaged);
        for (auto it = m_tableFiles.cbegin(); it != m_tableFiles.cend(); ++it)
            writeFile(QDir(damaged).filePath(it.key()), it.value());
        // The table is damaged before the archive is written, so the ZIP itself is intact and
        // unpacks without error. The fault comes to light only when the tables are loaded, a later
        // stage than the broken archive reaches.
        writeFile(QDir(damaged).filePath(kApplicationsTable), damage(m_tableFiles.value(kApplicationsTable)));
        const QString damagedArchive = m_work.filePath(QStringLiteral("damaged.zip"));
        kavrin::testsupport::writeCatalogueArchive(QFile::encodeName(damaged).toStdString(),
                                                   QFile::encodeName(damagedArchive).toStdString());
        m_damagedArchive = readAll(damagedArchive);
    }

    // Language and market are both set, so the language screen stays closed unless a test stores a
    // 0. The folder setting is not reset here: installProgram writes it.
    void init() {
        m_messages.shown.clear();
        kavrin::SettingsStore store;
        store.writeInteger(settings::kLanguageKey, settings::kLanguageValue, 2);
        store.writeInteger(settings::kMarketKey, settings::kMarketValue, 2);
        // Deletes whatever desktopFolder() names together with its contents, so that folder must
        // hold nothing worth keeping. Starting empty, a launcher found later can only come from
        // the test's own start.
        QDir(kavrin::platform::desktopFolder()).removeRecursively();
        QDir().mkpath(kavrin::platform::desktopFolder());
    }

    void firstStartUnpacksThenLaterStartsLoad() {
        // The copy of the program placed on the desktop next is expected to disappear during the
        // first start, which leaves a launcher in its place.
        const QString program = installProgram(m_archive);
        writeFile(QDir(kavrin::platform::desktopFolder()).filePath(QStringLiteral("kavrin.exe")),
                  "a desktop copy");
        {
            auto run = start(program);
            TFmMain& form = *run->form;
            // One list for the different kinds of output: movies, updater and icon from the
            // program's resources, the information file, and three of the table files. The loop
            // reports the missing name on failure.
            for (const char* name : {"start.swf", "atualiza.exe", "kavrin.ico", "menu_idioma.swf", "logo.swf",
                                     "atual2009.inf", "72e480558308e4b1c3db175b79c5cc80",
                                     "8eb5a853d124022269c09d74266cc5cd", "1511814a273cf05c0e094e4f9808d941"})
                QVERIFY2(QFile::exists(file(QLatin1String(name))), name);
            QVERIFY(QFileInfo(file(QStringLiteral("atualiza.exe"))).isExecutable());
            // Existence and the executable flag would also hold for an empty or cut-off file, so a
            // lower bound on the size shows that real content was written.
            QVERIFY(QFileInfo(file(QStringLiteral("atualiza.exe"))).size() > 10000);
            // The embedded archive is written to the folder only to be unpacked, and a successful
            // start removes it. After a failed unpack it stays, as badInputEndsTheStartUp checks.
            QVERIFY(!QFile::exists(file(QStringLiteral("kavrin2009.zip"))));
            QCOMPARE(readAll(file(QStringLiteral("atual2009.inf"))), kInformation);
            QCOMPARE(form.versionLabel(), QStringLiteral("Demo 2026.12"));
            QCOMPARE(form.dataStamp(), QStringLiteral("15/12/2026"));
            QVERIFY(form.tables().cdsStringGrid.count() > 0);
            QVERIFY(form.tables().cdsPesqVeiculoMontadora.isOpen());
            QVERIFY(form.reportIdle());
            QCOMPARE(form.languageNumber(), 2);
            QCOMPARE(form.marketNumber(), 2);
            QVERIFY(form.searchScreen());
            QVERIFY(!form.languageScreen());
            QVERIFY(m_messages.texts().isEmpty());

            const QDir desktop(kavrin::platform::desktopFolder());
            QVERIFY(!desktop.exists(QStringLiteral("kavrin.exe")));
            const QString launcher =
                QString::fromUtf8(readAll(desktop.filePath(QStringLiteral("kavrin.desktop"))));
            QVERIFY2(launcher.contains(QStringLiteral("Exec=\"") + program + QLatin1Char('"')),
                     qPrintable(launcher));
            QVERIFY(launcher.contains(QStringLiteral("Icon=") + file(QStringLiteral("kavrin.ico"))));
        }

        // A later start unpacks nothing: the information file keeps what it holds now. It still
        // clears the staging folder that a start killed after its last move left behind.
        writeFile(file(QStringLiteral("atual2009.inf")), "1\r\n2\r\nlocal\r\n");
        // Removed so that the check after the next start means something: if the launcher were
        // left in place, its presence would not show whether a later start writes it again.
        QFile::remove(QDir(kavrin::platform::desktopFolder()).filePath(QStringLiteral("kavrin.desktop")));
        const QString abandoned = file(QStringLiteral(".kavrin-staging-k1ll3d"));
        QVERIFY(QDir().mkpath(abandoned));
        {
            auto run = start(program);
            QCOMPARE(run->form->versionLabel(), QStringLiteral("local"));
            QVERIFY(!QFileInfo::exists(abandoned));
            QVERIFY(!QFile::exists(
                QDir(kavrin::platform::desktopFolder()).filePath(QStringLiteral("kavrin.desktop"))));
        }

        // Without the information file the whole catalogue is unpacked again, launcher included.
        QFile::remove(file(QStringLiteral("atual2009.inf")));
        {
            auto run = start(program);
            // The label was "local" in the previous run, so getting the embedded text back proves
            // that the information file came out of the program again.
            QCOMPARE(run->form->versionLabel(), QStringLiteral("Demo 2026.12"));
            QVERIFY(QFile::exists(
                QDir(kavrin::platform::desktopFolder()).filePath(QStringLiteral("kavrin.desktop"))));
        }
    }

    // Every file the first start writes replaces a link planted under its name with a file of
    // its own: the bytes never go where the link points, and what it points to stays as it was.
    void firstStartWritesNeverFollowALink_data() {
        QTest::addColumn<QString>("name");     // in the catalogue folder, or "desktop/" and a name
        QTest::addColumn<QString>("resource"); // the resource it holds; empty for other files
        QTest::addColumn<QString>("pointsTo"); // "other bytes", "same bytes" or "nothing"
        QTest::newRow("updater") << "atualiza.exe"
                                 << "UP_KAVRIN"
                                 << "other bytes";
        // Here the content behind the link is already right and runnable, so a start that compares
        // bytes or permissions alone would keep the link. It has to look at the kind of file as
        // well.
        QTest::newRow("updater, link to its own bytes") << "atualiza.exe"
                                                        << "UP_KAVRIN"
                                                        << "same bytes";
        // A dangling link looks like a missing file to an existence check that follows links, and
        // writing through it would create the file it points to. The test therefore expects that
        // nothing has appeared outside.
        QTest::newRow("updater, dangling link") << "atualiza.exe"
                                                << "UP_KAVRIN"
                                                << "nothing";
        QTest::newRow("icon") << "kavrin.ico"
                              << "IC_KAVRINNEW"
                              << "other bytes";
        QTest::newRow("start movie") << "start.swf"
                                     << "START"
                                     << "other bytes";
        QTest::newRow("language movie") << "menu_idioma.swf"
                                        << "MENU_IDIOMA"
                                        << "same bytes";
        QTest::newRow("logo movie") << "logo.swf"
                                    << "LOGOSWF"
                                    << "nothing";
        QTest::newRow("table file") << QString(kApplicationsTable) << ""
                                    << "other bytes";
        QTest::newRow("table file, dangling link") << "72e480558308e4b1c3db175b79c5cc80"
                                                   << ""
                                                   << "nothing";
        QTest::newRow("information file") << "atual2009.inf"
                                          << ""
                                          << "other bytes";
        // This file exists only while the start is running, so the row expects no file and no link
        // under the name afterwards, unlike the rows whose file stays.
        QTest::newRow("embedded archive while it is unpacked") << "kavrin2009.zip"
                                                               << ""
                                                               << "nothing";
        QTest::newRow("desktop launcher") << "desktop/kavrin.desktop"
                                          << ""
                                          << "other bytes";
        QTest::newRow("desktop launcher, dangling link") << "desktop/kavrin.desktop"
                                                         << ""
                                                         << "nothing";
    }
    void firstStartWritesNeverFollowALink() {
        QFETCH(QString, name);
        QFETCH(QString, resource);
        QFETCH(QString, pointsTo);
        const QString program = installProgram(m_archive);
        const QString desktopPrefix = QStringLiteral("desktop/");
        const bool onDesktop = name.startsWith(desktopPrefix);
        const QString target =
            onDesktop ? QDir(kavrin::platform::desktopFolder()).filePath(name.mid(desktopPrefix.size()))
                      : file(name);
        // Lies beside the catalogue folder and carries the install number, so one row's target
        // cannot be mistaken for the file of another row.
        const QString outside = m_work.filePath(QStringLiteral("outside%1").arg(m_installs));
        const QByteArray resourceBytes =
            resource.isEmpty() ? QByteArray() : kavrin::assets::exeFileResource(resource);
        // "same bytes" makes sense only in a row that names a resource; without one, resourceBytes
        // is empty and the outside file would be empty too.
        const QByteArray outsideBytes = pointsTo == QLatin1String("same bytes") ? resourceBytes : "not yours";
        if (pointsTo != QLatin1String("nothing")) {
            writeFile(outside, outsideBytes);
            // Runnable too, so that only being a link tells it from the file the start wants.
            QFile::setPermissions(outside, QFile::permissions(outside) | QFile::ExeOwner | QFile::ExeGroup |
                                               QFile::ExeOther);
        }
        // The link is planted after installProgram has made the folder and before the start.
        // QFile::link does not replace an existing file, so the name must still be free at this
        // point.
        QVERIFY(QFile::link(outside, target));

        // The returned run is destroyed at once; what matters here is what the start left on disk.
        start(program);

        const QFileInfo written(target);
        if (name == QLatin1String("kavrin2009.zip")) {
            // Unpacked and removed, link and all.
            QVERIFY(!written.exists() && !written.isSymLink());
        } else {
            // Reading the target would follow a link that was left in place, and in the "same
            // bytes" rows the content would still match. The kind of file is therefore checked
            // before the bytes.
            QVERIFY2(kavrin::platform::isRegularFile(target), qPrintable(target));
            if (!resource.isEmpty())
                QCOMPARE(readAll(target), resourceBytes);
            else if (m_tableFiles.contains(name))
                QCOMPARE(readAll(target), m_tableFiles.value(name));
            else if (name == QLatin1String("atual2009.inf"))
                QCOMPARE(readAll(target), kInformation);
            else
                QVERIFY(readAll(target).contains(QByteArray("Exec=\"" + QFile::encodeName(program) + '"')));
        }
        if (pointsTo == QLatin1String("nothing"))
            QVERIFY(!QFileInfo::exists(outside));
        else
            QCOMPARE(readAll(outside), outsideBytes);
        verifyCompleteCatalogue();
    }

    // Letters of several scripts in the catalogue folder's name reach the unzip and the tables whole.
    void catalogueFolderInAnyScript() {
        // Mixes Cyrillic, Greek and Chinese letters, so no single 8-bit code page can hold the
        // whole name. A conversion through one would lose letters and miss the folder.
        const QString name = QStringLiteral("Каталог-Ωμέγα-目录");
        const QString program = installProgram(m_archive, kInformation, QStringLiteral("/"), name);
        auto run = start(program);
        QVERIFY(QFile::exists(file(QStringLiteral("8eb5a853d124022269c09d74266cc5cd"))));
        const kavrin::data::Table& applications = run->form->tables().cdsStringGrid;
        QVERIFY(applications.count() > 0);
        // fromStdString reads the stored path as UTF-8. If the tables had been given the path in a
        // damaged form, the folder's name would not be found in it.
        QVERIFY2(QString::fromStdString(applications.fileName()).contains(name),
                 applications.fileName().c_str());
        QVERIFY(m_messages.texts().isEmpty());
    }

    void languageOrMarketNotChosenOpensTheLanguageScreen_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("market");
        QTest::addColumn<bool>("languageScreen");
        QTest::newRow("both chosen") << 11 << 4 << false;
        // 0 stands for not chosen, and one missing choice is enough: language 2 with market 0
        // opens the language screen, while 11 with 4 does not. The search screen is expected in
        // all three rows.
        QTest::newRow("market not chosen") << 2 << 0 << true;
        QTest::newRow("language not chosen") << 0 << 3 << true;
    }

    void languageOrMarketNotChosenOpensTheLanguageScreen() {
        QFETCH(int, language);
        QFETCH(int, market);
        QFETCH(bool, languageScreen);
        // Written after init() has stored 2 for both and before the start reads them, so the row's
        // values are the ones that count.
        kavrin::SettingsStore store;
        store.writeInteger(settings::kLanguageKey, settings::kLanguageValue, language);
        store.writeInteger(settings::kMarketKey, settings::kMarketValue, market);
        auto run = start(installProgram(m_archive));
        QCOMPARE(run->form->languageScreen() != nullptr, languageScreen);
        QVERIFY(run->form->searchScreen());
    }

    void badInputEndsTheStartUp_data() {
        QTest::addColumn<QString>("fault");
        // The tables load on a second thread while the search screen is built: the real screen
        // waits for them inside its construction, a plain window only after it.
        QTest::addColumn<bool>("realSearchScreen");
        QTest::newRow("corrupt table in the embedded archive") << QStringLiteral("embedded table") << false;
        QTest::newRow("corrupt table in the embedded archive, real search screen")
            << QStringLiteral("embedded table") << true;
        QTest::newRow("corrupt embedded archive") << QStringLiteral("archive") << false;
        QTest::newRow("hostile embedded archive") << QStringLiteral("hostile") << false;
        QTest::newRow("information file with two lines") << QStringLiteral("information") << false;
        QTest::newRow("language setting of the wrong type") << QStringLiteral("setting") << false;
        QTest::newRow("folder setting of the wrong type") << QStringLiteral("folder") << false;
    }

    void badInputEndsTheStartUp() {
        QFETCH(QString, fault);
        QFETCH(bool, realSearchScreen);
        QByteArray archive = m_archive;
        QByteArray information = kInformation;
        // Begins with the signature of a ZIP local file header, but no archive structure follows,
        // so opening it has to fail even though the first bytes look right.
        if (fault == QLatin1String("archive"))
            archive = "PK\x03\x04 this archive is broken";
        if (fault == QLatin1String("hostile"))
            archive = hostileArchive(m_work.filePath(QStringLiteral("hostile.zip")));
        if (fault == QLatin1String("information"))
            information = "1\r\n2\r\n";
        if (fault == QLatin1String("embedded table"))
            archive = m_damagedArchive;
        // Faults inside the program must be chosen before this call, which embeds them. Faults in
        // the settings come after it, because it writes the folder setting itself and would
        // overwrite a wrong type stored earlier.
        const QString program = installProgram(archive, information);
        kavrin::SettingsStore store;
        if (fault == QLatin1String("setting"))
            store.writeString(settings::kLanguageKey, settings::kLanguageValue, QStringLiteral("2"));
        if (fault == QLatin1String("folder"))
            store.writeInteger(settings::kFolderKey, settings::kFolderValue, 1);
        // The entry shows only the numbered message: the reason goes to the error output.
        if (fault == QLatin1String("embedded table")) {
            // The table's own reason, whichever thread found it.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^The catalogue start-up failed: .*") +
                                                    kApplicationsTable + QStringLiteral(": .+")));
        } else {
            // Has to be announced before the start. Qt Test also fails a test whose announced
            // message does not arrive, so this demands the warning as well as silencing it.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^The catalogue start-up failed: .+")));
        }
        QVERIFY_THROWS_EXCEPTION(std::exception, start(program, realSearchScreen));

        if (fault == QLatin1String("archive") || fault == QLatin1String("hostile")) {
            // The archive stays for the next start, and without the information file that start
            // unpacks again.
            QCOMPARE(readAll(file(QStringLiteral("kavrin2009.zip"))), archive);
            QVERIFY(!QFile::exists(file(QStringLiteral("atual2009.inf"))));
            QVERIFY(!QFile::exists(file(QStringLiteral("72e480558308e4b1c3db175b79c5cc80"))));
            QVERIFY(!QFile::exists(m_work.filePath(QStringLiteral("escaped"))));
        }
        // Gives both settings their proper type again, so that the wrong one does not stay in the
        // store after this test.
        if (fault == QLatin1String("setting"))
            store.writeInteger(settings::kLanguageKey, settings::kLanguageValue, 2);
        if (fault == QLatin1String("folder"))
            store.writeString(settings::kFolderKey, settings::kFolderValue, m_folder + QLatin1Char('/'));
    }

    // The program carries its whole catalogue: a damaged file in the folder is unpacked anew.
    void damagedFilesAreUnpackedAgain_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("realSearchScreen");
        QTest::newRow("empty information file") << QStringLiteral("empty information") << false;
        QTest::newRow("information file with one line") << QStringLiteral("short information") << false;
        QTest::newRow("information file is a FIFO") << QStringLiteral("fifo information") << false;
        QTest::newRow("damaged table file") << QStringLiteral("damaged table") << false;
        QTest::newRow("damaged table file, real search screen") << QStringLiteral("damaged table") << true;
        QTest::newRow("empty table file") << QStringLiteral("empty table") << false;
    }

    void damagedFilesAreUnpackedAgain() {
        QFETCH(QString, fault);
        QFETCH(bool, realSearchScreen);
        const QString program = installProgram(m_archive);
        // The first start unpacks a sound catalogue. The fault is then put into that folder, so
        // the second start meets an already installed catalogue with one bad file.
        start(program);
        const QString information = file(QStringLiteral("atual2009.inf"));
        const QString table = file(kApplicationsTable);
        if (fault == QLatin1String("empty information"))
            writeFile(information, "");
        if (fault == QLatin1String("short information"))
            writeFile(information, "2026121501\r\n");
        if (fault == QLatin1String("fifo information")) {
            // mkfifo fails on an existing name, so the file has to go first. Opening a FIFO for
            // reading normally blocks until somebody writes to it, so a start that simply opened
            // this one would hang.
            QFile::remove(information);
            QCOMPARE(::mkfifo(QFile::encodeName(information).constData(), 0600), 0);
        }
        if (fault == QLatin1String("damaged table"))
            writeFile(table, damage(readAll(table)));
        if (fault == QLatin1String("empty table"))
            writeFile(table, "");

        // Matches "damaged table" and "empty table" but not the information faults. Those rows
        // must not announce this warning, because an announced message that never comes fails the
        // test.
        if (fault.endsWith(QLatin1String("table")))
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(QStringLiteral("^The catalogue tables could not be loaded, "
                                                                "unpacking them again: .*") +
                                                 kApplicationsTable));
        auto run = start(program, realSearchScreen);
        QCOMPARE(run->form->versionLabel(), QStringLiteral("Demo 2026.12"));
        if (!realSearchScreen) // the real screen's clear search empties the grid's table
            QVERIFY(run->form->tables().cdsStringGrid.count() > 0);
        else
            QVERIFY(run->form->searchScreen()->findChild<QComboBox*>(QStringLiteral("cbCodKavrin"))->count() >
                    0);
        verifyCompleteCatalogue();
        QVERIFY(!QFile::exists(file(QStringLiteral("kavrin2009.zip"))));
    }

    // A folder setting without its closing separator still names the folder.
    void catalogueFolderWithoutSeparator() {
        const QString program = installProgram(m_archive, kInformation, QString());
        auto run = start(program);
        verifyCompleteCatalogue();
        // Joining folder and name without a separator would give a path such as
        // "catalogue9atual2009.inf" beside the folder. These two checks look for such strays.
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("atual2009.inf")));
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("start.swf")));
        QCOMPARE(run->form->versionLabel(), QStringLiteral("Demo 2026.12"));
    }

    // With the disk full at any write of the start-up, the start either works or fails with a
    // reason; whatever it left, the next start ends with the complete catalogue.
    void fullDiskNeverLeavesAHalfCatalogue() {
        // Limits just below the sizes of the files written, so that a different write fails first.
        QList<qint64> tableSizes;
        for (const QByteArray& table : std::as_const(m_tableFiles))
            tableSizes << table.size();
        std::sort(tableSizes.begin(), tableSizes.end());
        // A limit of 0 stops the first byte written. kInformation has 38 bytes, so a limit of 39
        // lets that file through while larger ones still fail.
        QList<qint64> sizes{0, kInformation.size() + 1};
        // Takes every fourth table size less one: for a table of 1000 bytes the limit is 999, so
        // smaller tables are written and this one is the first of its size to fail. Stepping by
        // four keeps the number of starts down.
        for (qsizetype i = 0; i < tableSizes.size(); i += 4)
            sizes << tableSizes.at(i) - 1;
        // One byte below the archive's size makes the archive itself fail; one byte above lets it
        // through, so that any failure must come from a larger file. The 20 MiB limit leaves the
        // most room.
        sizes << tableSizes.last() - 1 << m_archive.size() - 1 << m_archive.size() + 1 << 20 * 1024 * 1024;
        std::sort(sizes.begin(), sizes.end());
        // std::unique drops only neighbouring duplicates, which is why the list is sorted first.
        // Without this step, equal limits would repeat the same slow round.
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        int failures = 0;
        for (const qint64 size : std::as_const(sizes)) {
            // Done before the limit applies, as the program file contains the whole archive and
            // could not be written under most of these limits. A new folder per round also keeps
            // one round's leftovers away from the next.
            const QString program = installProgram(m_archive);
            bool started = true;
            {
                // An empty table would put -1 in the list, and converting that to the unsigned
                // rlim_t would give a huge limit instead of a tiny one; qMax turns it into 0. The
                // limit lasts until the end of this block, so the checks and the second start run
                // without it.
                FileSizeLimit diskFull(rlim_t(qMax<qint64>(size, 0)));
                try {
                    start(program);
                } catch (const std::exception&) {
                    started = false;
                }
            }
            failures += started ? 0 : 1;
            // Nothing half written is used: the information file stands only beside every table.
            if (QFile::exists(file(QStringLiteral("atual2009.inf"))))
                verifyCompleteCatalogue();
            if (started)
                verifyCompleteCatalogue();
            // Runs in the same folder on whatever the limited start left, be it nothing, part of
            // the files or a full catalogue, and must end with the same result in each case.
            auto again = start(program);
            verifyCompleteCatalogue();
            QVERIFY(again->form->tables().cdsStringGrid.count() > 0);
        }
        QVERIFY(failures > 0); // the limits did bite
    }

    void timerEmptiesTheClipboard() {
        auto run = start(installProgram(m_archive));
        QGuiApplication::clipboard()->setText(QStringLiteral("copied from the catalogue"));
        // Nothing calls the timer by hand here: the macro runs the event loop for up to three
        // seconds, so the form's own timer must fire in that time. run has to stay alive until
        // then.
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().isEmpty(), 3000);
    }

    // A window that takes a pasted list holds the clipboard; the emptying resumes after it.
    void timerLeavesTheClipboardWhileHeld() {
        auto run = start(installProgram(m_archive));
        // Held by pointer so that the test can end the hold in the middle with reset() and then
        // watch the emptying resume.
        auto hold = std::make_unique<kavrin::ClipboardHold>();
        QGuiApplication::clipboard()->setText(QStringLiteral("BD0001; 0 986 400 773"));
        // Called directly, without running the event loop in between, so the result does not
        // depend on when the real timer would fire.
        run->form->Timer1Timer();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("BD0001; 0 986 400 773"));
        hold.reset();
        run->form->Timer1Timer();
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    }

    void reloadRequestReloadsTablesAndVersion() {
        const QString program = installProgram(m_archive);
        auto run = start(program);
        writeFile(file(QStringLiteral("atual2009.inf")), "3\r\n16/12/2026\r\nDemo reloaded\r\n");
        // m_folder has no closing separator, so it is added here to give the folder in the form
        // that installProgram records. The reload happens later in the event loop, hence the
        // waiting comparison that follows.
        QVERIFY(kavrin::ReloadChannel::requestReload(m_folder + QLatin1Char('/')));
        QTRY_COMPARE(run->form->versionLabel(), QStringLiteral("Demo reloaded"));
        QCOMPARE(run->form->dataStamp(), QStringLiteral("16/12/2026"));
        QVERIFY(run->form->tables().cdsStringGrid.count() > 0);
    }

    // The open search screen follows a reload: new lists, the new stamp in its status bar, and
    // the markets the user checked kept.
    void reloadRefreshesTheOpenSearchScreen() {
        auto run = start(installProgram(m_archive), true);
        TFmMain& form = *run->form;
        auto* menu = qobject_cast<kavrin::search::TFmMenu*>(form.searchScreen());
        QVERIFY(menu);
        auto* status = menu->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
        auto* markets = menu->findChild<kavrin::search::TCheckedComboBox*>(QStringLiteral("Escolhe_Mercado"));
        auto* codes = menu->findChild<QComboBox*>(QStringLiteral("cbCodKavrin"));
        QVERIFY(status && markets && codes);
        QVERIFY2(status->text().contains(QStringLiteral("15/12/2026")), qPrintable(status->text()));
        // The stored market is Brazil (2); the user checks Europe (3) as well.
        markets->setChecked(3, true);
        // The check box and the search logic keep separate states. Both are tested before and
        // after the reload, as a refresh could restore one and forget the other.
        QVERIFY(menu->logic().isMarketChecked(3));
        const auto itemsOf = [](const QComboBox* box) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            return items;
        };
        // Copied as text before the reload, because the combo box is refilled in place and its old
        // items are then gone.
        const QStringList oldCodes = itemsOf(codes);

        installNewTables();
        QVERIFY(kavrin::ReloadChannel::requestReload(m_folder + QLatin1Char('/')));
        QTRY_COMPARE(form.dataStamp(), QStringLiteral("16/12/2026"));
        QCOMPARE(applications(form), m_newApplications);
        QVERIFY2(status->text().contains(QStringLiteral("16/12/2026")), qPrintable(status->text()));
        // With market 2 stored and 3 checked by hand, positions 0, 1 and 4 must stay clear and 2
        // and 3 set, in the widget and in the logic alike.
        for (int position : {0, 1, 4})
            QVERIFY(!markets->checked(position) && !menu->logic().isMarketChecked(position));
        for (int position : {2, 3})
            QVERIFY(markets->checked(position) && menu->logic().isMarketChecked(position));

        // The code list is the new tables' list for the same markets.
        kavrin::data::CatalogueTables fresh;
        // Loads the folder a second time, independently of the form, so the expected list comes
        // from the new files and not from what the reload happened to produce.
        kavrin::data::LoadTables(fresh, QFile::encodeName(m_folder).toStdString());
        kavrin::search::SearchLogic expected(fresh, 2);
        expected.RestoreMarkets(menu->logic().marketChecks());
        const QStringList newCodes = expected.FillCodeList();
        // If both catalogues gave the same codes, a list that was never refreshed would pass the
        // next comparison. This check rules that out.
        QVERIFY(newCodes != oldCodes);
        QCOMPARE(itemsOf(codes), newCodes);
        QVERIFY(menu->isVisible());
    }

    // Never under a report being prepared, nor under a window open over the search screen: the
    // reload waits and runs right after.
    void reloadWaitsForAReportOrAnOpenWindow_data() {
        QTest::addColumn<QString>("busy");
        QTest::newRow("report being prepared") << QStringLiteral("report");
        QTest::newRow("modal window open") << QStringLiteral("window");
    }

    void reloadWaitsForAReportOrAnOpenWindow() {
        QFETCH(QString, busy);
        auto run = start(installProgram(m_archive), true);
        TFmMain& form = *run->form;
        // open() on this dialog returns at once, unlike exec(), so the test can go on and ask for
        // a reload while the window is up.
        QDialog window;
        if (busy == QLatin1String("report"))
            form.setReportIdle(false);
        else
            window.open();

        installNewTables();
        QVERIFY(kavrin::ReloadChannel::requestReload(m_folder + QLatin1Char('/')));
        // Waits until the request has reached the form. Without this, the unchanged stamp checked
        // below might only mean that the request had not arrived yet.
        QTRY_VERIFY(form.reloadPending());
        // Runs the event loop a little longer, so that a reload which failed to wait would have
        // time to happen and show up in the next two checks.
        QTest::qWait(300);
        QCOMPARE(form.dataStamp(), QStringLiteral("15/12/2026"));
        QCOMPARE(applications(form), m_oldApplications);

        if (busy == QLatin1String("report")) {
            form.setReportIdle(true);
        } else {
            window.close();
        }
        // Ending the report or closing the window is all the test does; no second request is sent.
        // The pending reload must therefore start by itself within ten seconds.
        QTRY_COMPARE_WITH_TIMEOUT(form.dataStamp(), QStringLiteral("16/12/2026"), 10000);
        QCOMPARE(applications(form), m_newApplications);
        QVERIFY(!form.reloadPending());
    }

    // The print of search results for real: a reload asked for while its report is being
    // prepared waits, and runs right after it.
    void reloadWaitsForThePrintOfSearchResults() {
        auto run = start(installProgram(m_archive), true);
        TFmMain& form = *run->form;
        auto* menu = qobject_cast<kavrin::search::TFmMenu*>(form.searchScreen());
        QVERIFY(menu);
        auto* codes = menu->findChild<QComboBox*>(QStringLiteral("cbCodKavrin"));
        QVERIFY(codes && codes->count() > 0);
        // Searches for the first code in the list, which gives the print something to work on; the
        // check on lines() makes sure that the search found results.
        codes->setEditText(codes->itemText(0));
        menu->Image8Click();
        QVERIFY(menu->logic().lines().size() > 1);

        // Runs at the first event the report's progress handles while it is prepared.
        bool asked = false;
        // The lambda stores its findings in flags, because a failed QVERIFY inside it would return
        // from the lambda alone. The test judges them after the print has ended.
        bool waited = false;
        QTimer duringReport;
        // An interval of 0 fires whenever the event loop runs, so the lambda gets its turn as soon
        // as the report's progress handles events. Until the form reports that it is busy, it
        // returns and tries again.
        duringReport.setInterval(0);
        connect(&duringReport, &QTimer::timeout, this, [&] {
            if (form.reportIdle())
                return;
            // Must come before the waits below: they run a nested event loop in which a timer
            // still active would call this lambda again and again.
            duringReport.stop();
            asked = true;
            installNewTables();
            kavrin::ReloadChannel::requestReload(m_folder + QLatin1Char('/'));
            const bool pending = QTest::qWaitFor([&] { return form.reloadPending(); }, 10000);
            QTest::qWait(300);
            waited = pending && form.dataStamp() == QLatin1String("15/12/2026") &&
                     applications(form) == m_oldApplications;
        });
        duringReport.start();
        // Returns only once the report is done, so the request and both waits in the lambda take
        // place inside this call.
        menu->SpeedButton4Click();
        // Stops the timer in case it never saw a report in progress. asked is then still false,
        // and the test fails there instead of the lambda running later.
        duringReport.stop();
        QVERIFY(asked);
        QVERIFY(waited);
        QVERIFY(form.reportIdle());
        QTRY_COMPARE_WITH_TIMEOUT(form.dataStamp(), QStringLiteral("16/12/2026"), 10000);
        QCOMPARE(applications(form), m_newApplications);
    }

    // A data install killed while its files moved into place is completed before the tables are
    // read; one killed before it was ready is dropped and the old tables load.
    void startCompletesOrDropsAnInterruptedInstall_data() {
        QTest::addColumn<bool>("ready");
        QTest::newRow("ready: completed") << true;
        QTest::newRow("not ready: dropped") << false;
    }

    void startCompletesOrDropsAnInterruptedInstall() {
        QFETCH(bool, ready);
        const QString program = installProgram(m_archive);
        // Unpacks the original catalogue first, so that the interrupted install has old tables to
        // replace or to leave alone.
        start(program);
        const QString staging = stageNewTables(ready);
        if (ready) {
            // Cut off after the old marker went and the first table moved.
            QFile::remove(file(QStringLiteral("atual2009.inf")));
            // QMap keeps its keys sorted, so this is the same table in each run. One moved table
            // leaves the folder as a mix of old and new, with the rest still in staging.
            const QString first = m_newTableFiles.firstKey();
            // QFile::rename refuses to overwrite, so the old table has to be removed before the
            // staged one can take its name.
            QVERIFY(QFile::remove(file(first)));
            QVERIFY(QFile::rename(staging + QLatin1Char('/') + kavrin::kStagedFilesFolder + QLatin1Char('/') +
                                      first,
                                  file(first)));
        }

        auto run = start(program);
        QVERIFY(!QFileInfo::exists(staging));
        QCOMPARE(run->form->dataStamp(), ready ? QStringLiteral("16/12/2026") : QStringLiteral("15/12/2026"));
        // The row count comes from the loaded tables, so it shows that the staged files were dealt
        // with before loading and not merely by the time the start ended.
        QCOMPARE(applications(*run->form), ready ? m_newApplications : m_oldApplications);
        const QMap<QString, QByteArray>& expected = ready ? m_newTableFiles : m_tableFiles;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(readAll(file(it.key())) == it.value(), qPrintable(it.key()));
    }

    // A reload runs on another program's request: a failure must leave every table as it was.
    void failedReloadLeavesTheCatalogueAsItWas_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("information file with one line") << QStringLiteral("information");
        QTest::newRow("damaged applications table") << QStringLiteral("table");
        QTest::newRow("missing applications table") << QStringLiteral("missing");
    }

    void failedReloadLeavesTheCatalogueAsItWas() {
        QFETCH(QString, fault);
        auto run = start(installProgram(m_archive));
        TFmMain& form = *run->form;
        // Raw pointers serve as identity marks here. If the form still returns the same addresses
        // after the failed reload, its tables were not replaced, not even by a fresh load of equal
        // content. The manufacturers table has no fault of its own, so it would reveal a reload
        // that swaps tables one by one.
        const kavrin::data::TableData* manufacturers = form.tables().cdsPesqVeiculoMontadora.data();
        const kavrin::data::TableData* applications = form.tables().cdsStringGrid.data();
        if (fault == QLatin1String("information"))
            writeFile(file(QStringLiteral("atual2009.inf")), "3\r\n");
        else
            writeFile(file(QStringLiteral("atual2009.inf")), "3\r\n16/12/2026\r\nDemo reloaded\r\n");
        if (fault == QLatin1String("table"))
            writeFile(file(kApplicationsTable), damage(readAll(file(kApplicationsTable))));
        if (fault == QLatin1String("missing"))
            QFile::remove(file(kApplicationsTable));

        // Called directly instead of through the channel, so the outcome can be checked at once.
        // The failure must stay inside the call: an exception leaving it would fail the test.
        form.ReloadCatalogue();
        QCOMPARE(form.versionLabel(), QStringLiteral("Demo 2026.12"));
        QCOMPARE(form.dataStamp(), QStringLiteral("15/12/2026"));
        QCOMPARE(form.tables().cdsPesqVeiculoMontadora.data(), manufacturers);
        QCOMPARE(form.tables().cdsStringGrid.data(), applications);
        QVERIFY(form.tables().cdsStringGrid.count() > 0);
    }

    void resourceWriteFailuresAreIgnored() {
        // The parent folder does not exist, so the file cannot be created. There is nothing to
        // compare: the call just has to return without throwing.
        TFmMain::LoadFromResAndSave(QStringLiteral("START"),
                                    m_work.filePath(QStringLiteral("no/such/folder/start.swf")));
        TFmMain::LoadFromResAndSave(QStringLiteral("NO_SUCH_RESOURCE"),
                                    m_work.filePath(QStringLiteral("empty.bin")));
        QCOMPARE(QFileInfo(m_work.filePath(QStringLiteral("empty.bin"))).size(), 0);
    }
};

int main(int argc, char** argv) {
    // Widgets and the clipboard need the application object, so it is created before the test
    // object and, by the order of declaration, destroyed after it.
    kavrin::KavrinApplication app(argc, argv);
    TestDataForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dataform.moc"
