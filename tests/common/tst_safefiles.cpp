// The checked file writes and reads the start-up and the updater build on: atomic writes, reads
// that refuse what is not a regular file, the staged extraction, and the one path join.
#include "common/folderlock.h"
#include "common/pathjoin.h"
#include "common/platform.h"
#include "common/safefile.h"
#include "common/stagedextract.h"
#include "common/zipextract.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zip.h>

using namespace kavrin::testsupport;

namespace {

// Writes a new archive with the entries in the order given, and returns the path so that a call
// can initialise the caller's variable. The order matters to callers that put a good entry before
// a bad one. Names go in as they are, so a test can store one such as "../escaped".
QString writeZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : entries) {
        // libzip frees the copy at zip_close; an empty entry needs no buffer at all.
        void* copy = nullptr;
        // libzip reads the sources at zip_close, after the loop, so the archive gets a heap copy
        // that outlives this pass.
        if (!data.isEmpty()) {
            copy = malloc(size_t(data.size()));
            memcpy(copy, data.constData(), size_t(data.size()));
        }
        // The last argument hands the buffer over: 1 makes libzip free the malloc copy, 0 goes
        // with the null pointer of an empty entry.
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), copy ? 1 : 0);
        zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
    }
    zip_close(archive);
    return path;
}

// Lists one level of a folder, sorted by name so that it compares with a fixed list. Hidden and
// system entries are included, so a temporary file or staging folder left behind makes the
// comparison fail.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the rows that its partner
// reads with QFETCH. Tests that touch the disk work in temporary folders of their own. Some change
// state of the whole process, such as the umask or environment variables, and put it back before
// their first check, because a failing check returns from the slot at once.
class TestSafeFiles : public QObject {
    Q_OBJECT
private slots:
    void joinPath_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        // No separator may be added here: "/atual2009.inf" would name a file in the root folder.
        QTest::newRow("empty folder: the bare name") << QString() << QStringLiteral("atual2009.inf");
        QTest::newRow("folder with separator")
            << QStringLiteral("/c/kavrin/") << QStringLiteral("/c/kavrin/atual2009.inf");
        QTest::newRow("folder without separator")
            << QStringLiteral("/c/kavrin") << QStringLiteral("/c/kavrin/atual2009.inf");
        // A trailing backslash counts as a separator on this platform too, so no slash is added
        // after it.
        QTest::newRow("folder with backslash")
            << QStringLiteral("C:\\kavrin\\") << QStringLiteral("C:\\kavrin\\atual2009.inf");
    }

    void joinPath() {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QCOMPARE(kavrin::joinPath(folder, QStringLiteral("atual2009.inf")), path);
    }

    // Covers a plain replacement, a write that fails midway, and the executable flag, in that
    // order. The folder listing is compared before run.exe is made, so one name is expected in it.
    void atomicWriteReplacesWholeOrNotAtAll() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("atual2009.inf"));
        writeFile(path, "old");
        QVERIFY(kavrin::writeFileAtomically(path, "new content").ok);
        QCOMPARE(readAll(path), QByteArray("new content"));
        {
            // The text below has 25 bytes against a limit of 4, so the write cannot finish. The
            // inner block ends the limit before the checks that follow it.
            FileSizeLimit diskFull(4);
            const kavrin::FileResult result = kavrin::writeFileAtomically(path, "content that does not fit");
            QVERIFY(!result.ok);
            QVERIFY2(result.error.contains(QStringLiteral("atual2009.inf")), qPrintable(result.error));
        }
        // The target still holds the earlier content, not the first 4 bytes of the failed write.
        QCOMPARE(readAll(path), QByteArray("new content"));
        // The failed write leaves no temporary file beside the target.
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("atual2009.inf")});

        QVERIFY(kavrin::writeFileAtomically(dir.filePath(QStringLiteral("run.exe")), "x",
                                            {.executable = true, .replace = {}})
                    .ok);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("run.exe"))).isExecutable());
    }

    // A file that holds the bytes already stays the same file; anything else is replaced.
    void atomicWriteKeepsSameContent_data() {
        QTest::addColumn<QString>("kind");
        // The mode asked for in the call, not the one the file has beforehand.
        QTest::addColumn<bool>("executable");
        // Whether the path must still lead to the same inode afterwards.
        QTest::addColumn<bool>("kept");
        QTest::newRow("same bytes") << QStringLiteral("same") << false << true;
        QTest::newRow("same bytes, executable") << QStringLiteral("same executable") << true << true;
        // Equal bytes are not enough: the file lacks the execute bit that the call asks for, so a
        // new file has to take its place.
        QTest::newRow("same bytes, not executable") << QStringLiteral("same") << true << false;
        QTest::newRow("other bytes of the same size") << QStringLiteral("other") << false << false;
        QTest::newRow("longer") << QStringLiteral("longer") << false << false;
        QTest::newRow("FIFO") << QStringLiteral("fifo") << false << false;
        QTest::newRow("missing") << QStringLiteral("missing") << false << false;
        // Read through the link, the content matches, yet the name itself is no regular file and
        // must be replaced.
        QTest::newRow("link to a file with the same bytes") << QStringLiteral("link same") << false << false;
        QTest::newRow("link to a file with other bytes") << QStringLiteral("link other") << false << false;
        QTest::newRow("dangling link") << QStringLiteral("link dangling") << false << false;
    }

    // Prepares the path as the row says, notes its inode, writes, and compares the inode again. A
    // kept file has the same number, while a replacement written beside it and renamed has
    // another.
    void atomicWriteKeepsSameContent() {
        QFETCH(QString, kind);
        QFETCH(bool, executable);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kavrin.ico"));
        const QByteArray bytes = "icon bytes";
        // The prefix covers both "same" and "same executable"; the next step adds the execute bit
        // for the second.
        if (kind.startsWith(QLatin1String("same")))
            writeFile(path, bytes);
        if (kind == QLatin1String("same executable"))
            QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner));
        // Both texts have 10 bytes, so a comparison of sizes alone would wrongly keep this file.
        if (kind == QLatin1String("other"))
            writeFile(path, "icon BYTES");
        if (kind == QLatin1String("longer"))
            writeFile(path, bytes + "!");
        // Opening a FIFO for reading blocks until a writer comes, so comparing contents without
        // checking the file type first would hang the test.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // A link to a file outside the folder: replaced by a file of its own, never written through.
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("outside"));
        // Gives the "link same" row equal bytes behind the link, so that nothing but the link
        // itself can cause the replacement.
        const QByteArray outsideBytes = kind == QLatin1String("link same") ? bytes : "outside";
        if (kind.startsWith(QLatin1String("link"))) {
            if (kind != QLatin1String("link dangling"))
                writeFile(outside, outsideBytes);
            QVERIFY(QFile::link(outside, path));
        }
        struct stat before {};
        // stat follows links: for the link rows with a target it notes the outside file's inode,
        // and for the dangling link it fails just as for a missing file.
        const bool existed = ::stat(QFile::encodeName(path).constData(), &before) == 0;

        QVERIFY(kavrin::writeFileAtomically(
                    path, bytes, {.executable = executable, .keepSameContent = true, .replace = {}})
                    .ok);
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        // For "same" both numbers agree and the left side is true. For "missing" existed is false,
        // so the left side is false whatever the second number is.
        QCOMPARE(existed && before.st_ino == after.st_ino, kept);
        QCOMPARE(readAll(path), bytes);
        // Holds in both directions: the bit is there when asked for and absent when not.
        QCOMPARE(QFileInfo(path).isExecutable(), executable);
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("kavrin.ico")});
        // The checks above follow links, so this one is needed to show that a file of its own now
        // stands under the name.
        QVERIFY(kavrin::platform::isRegularFile(path));
        // Writing through a dangling link would have created the file it points to.
        if (kind == QLatin1String("link dangling"))
            QVERIFY(!QFileInfo::exists(outside));
        else if (kind.startsWith(QLatin1String("link")))
            QCOMPARE(readAll(outside), outsideBytes);
    }

    // The primitives the program's own files are written with never follow a link under the
    // target's name: a rename without replacing fails on it, mode changes leave what it points to
    // alone, and unpacking replaces it.
    void programFilesNeverGoThroughALink_data() {
        // A dangling link needs a row of its own, since an existence test that follows links would
        // report the name as free.
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a file elsewhere") << false;
        QTest::newRow("dangling link") << true;
    }
    void programFilesNeverGoThroughALink() {
        QFETCH(bool, dangling);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("outside"));
        if (!dangling) {
            writeFile(outside, "outside");
            // With mode 0400, any execute or write bit set through the link by the calls below
            // becomes visible.
            QVERIFY(QFile::setPermissions(outside, QFile::ReadOwner));
        }
        // Puts a link to the outside path under a name in the folder and returns its path.
        // Removing first acts on the directory entry and not on what a link there points to.
        const auto plant = [&](const QString& name) {
            const QString path = dir.filePath(name);
            QFile::remove(path);
            // QVERIFY expands to a bare return on failure, which a lambda returning a QString
            // cannot contain, so the underlying function is called directly.
            QTest::qVerify(QFile::link(outside, path), "link", "planted", __FILE__, __LINE__);
            return path;
        };
        // Checks that the outside path is as it was at the start: still absent for the dangling
        // row, otherwise with the same bytes and mode. A failing check returns from the lambda
        // alone, but the failure is recorded for the test.
        const auto verifyOutside = [&] {
            if (dangling) {
                QVERIFY(!QFileInfo::exists(outside));
            } else {
                QCOMPARE(readAll(outside), QByteArray("outside"));
                struct stat info {};
                QCOMPARE(::stat(QFile::encodeName(outside).constData(), &info), 0);
                QCOMPARE(int(info.st_mode & 07777), 0400);
            }
        };

        const QString staged = writeFile(dir.filePath(QStringLiteral("staged")), "program");
        const QString program = plant(QStringLiteral("kavrin.exe"));
        // The link occupies the name even when it leads nowhere, so the rename must fail and leave
        // both the link and the staged file in place.
        QVERIFY(!kavrin::platform::renameWithoutReplacing(staged, program));
        QVERIFY(QFileInfo(program).isSymLink());
        QCOMPARE(readAll(staged), QByteArray("program"));
        // The same file moves to a free name without trouble, which shows that the link was the
        // reason for the refusal above.
        QVERIFY(kavrin::platform::renameWithoutReplacing(staged, dir.filePath(QStringLiteral("free"))));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("free"))), QByteArray("program"));
        verifyOutside();

        // The failed rename left the link under this name, so both mode changes meet a link.
        // Followed, they would alter the outside file's 0400.
        kavrin::platform::makeExecutable(program);
        kavrin::platform::clearReadOnly(program);
        verifyOutside();

        // Plants a second link under the name that the archive's entry will take.
        const QString table = plant(QStringLiteral("table1"));
        const QString archive =
            writeZip(elsewhere.filePath(QStringLiteral("a.zip")), {{"table1", "new table"}});
        // This is the direct extraction without staging, which has to put a file of its own in the
        // link's place.
        const kavrin::ZipResult unzipped = kavrin::extractZip(archive, dir.path());
        QVERIFY2(unzipped.ok, qPrintable(unzipped.error));
        QVERIFY(kavrin::platform::isRegularFile(table));
        QCOMPARE(readAll(table), QByteArray("new table"));
        verifyOutside();
    }

    // A folder of the archive where the catalogue holds a link to a folder elsewhere: refused
    // before anything moves there.
    void stagedExtractionRefusesALinkedFolder() {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString folder = dir.filePath(QStringLiteral("catalogue"));
        QDir().mkpath(folder);
        // The entry sub/table2 would pass through this link and land in the other folder.
        QVERIFY(QFile::link(elsewhere.path(), QDir(folder).filePath(QStringLiteral("sub"))));
        const QString archive =
            writeZip(dir.filePath(QStringLiteral("a.zip")), {{"sub/table2", "new table 2"}});
        const kavrin::ZipResult result = kavrin::extractZipStaged(archive, folder);
        QVERIFY(!result.ok);
        // Ties the refusal to the link, so that a failure for some other reason does not pass for
        // it.
        QVERIFY2(result.error.contains(QStringLiteral("is a link")), qPrintable(result.error));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    // The folder a program goes into is never writable by the group or others, whatever the
    // umask would allow.
    void programFolderIsWritableByItsOwnerOnly() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("parent/kavrin"));
        // A umask of 0 filters nothing out, so the mode found below comes from the function and
        // not from the user's settings. The umask belongs to the whole process, hence the result
        // is checked after it is restored.
        const mode_t previous = ::umask(0);
        const bool created = kavrin::platform::createProgramFolder(folder);
        ::umask(previous);
        QVERIFY(created);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // The mask 07777 takes in the setuid, setgid and sticky bits, so none of them may be set
        // either.
        QCOMPARE(int(info.st_mode & 07777), 0755);
        // An existing folder is left as it is.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // An existing folder counts as success, and its 0700 is not widened to 0755.
        QVERIFY(kavrin::platform::createProgramFolder(folder));
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), 0700);
        // The parent in this path is a regular file, so no folder can be made below it and the
        // call must report that.
        QVERIFY(!kavrin::platform::createProgramFolder(writeFile(dir.filePath(QStringLiteral("file")), "x") +
                                                       QStringLiteral("/sub")));
    }

    void readRefusesWhatIsNoRegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ok");
        QTest::newRow("regular file") << QStringLiteral("file") << true;
        QTest::newRow("FIFO") << QStringLiteral("fifo") << false;
        QTest::newRow("device") << QStringLiteral("device") << false;
        QTest::newRow("folder") << QStringLiteral("folder") << false;
        // Refused for its size: 2000 bytes against the limit of 1000 that the test passes.
        QTest::newRow("too large") << QStringLiteral("large") << false;
        QTest::newRow("missing") << QStringLiteral("missing") << false;
    }

    // Each row puts a different kind of thing under the same name; "missing" puts nothing there.
    // That the test ends at all is part of the result, as the FIFO and the device could keep a
    // plain read going for ever.
    void readRefusesWhatIsNoRegularFile() {
        QFETCH(QString, kind);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("atual2009.inf"));
        if (kind == QLatin1String("file"))
            writeFile(path, "1\r\n2\r\n3\r\n");
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // The device is reached through a link. /dev/zero has no end, so reading until end of file
        // would never return.
        if (kind == QLatin1String("device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        if (kind == QLatin1String("large"))
            writeFile(path, QByteArray(2000, 'x'));
        // The regular file has 9 bytes and is well under the limit of 1000.
        const kavrin::FileReadResult read = kavrin::readRegularFile(path, 1000);
        QCOMPARE(read.ok, ok);
        if (ok)
            QCOMPARE(read.bytes, QByteArray("1\r\n2\r\n3\r\n"));
        else
            QVERIFY(!read.error.isEmpty());
    }

    // Runs a full extraction over an existing folder and checks what it replaces, what it adds and
    // what it leaves alone.
    void stagedExtractionMovesFilesAndWritesTheMarkerLast() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("catalogue"));
        QDir().mkpath(folder);
        writeFile(QDir(folder).filePath(QStringLiteral("table1")), "old table 1");
        writeFile(QDir(folder).filePath(QStringLiteral("keep")), "not in the archive");
        writeFile(QDir(folder).filePath(QStringLiteral("atual2009.inf")), "old marker");
        // A read-only table must not stop its own replacement.
        QFile::setPermissions(QDir(folder).filePath(QStringLiteral("table1")), QFile::ReadOwner);
        // The three entries cover a name that exists, a subfolder that has to be made, and a file
        // without content.
        const QString archive =
            writeZip(dir.filePath(QStringLiteral("a.zip")),
                     {{"table1", "new table 1"}, {"sub/table2", "new table 2"}, {"empty", ""}});
        const kavrin::ZipResult result = kavrin::extractZipStaged(
            archive, folder, kavrin::ExtractionMarker{QStringLiteral("atual2009.inf"), "1\r\n2\r\n3\r\n"});
        QVERIFY2(result.ok, qPrintable(result.error));
        // Counts the entries of the archive; the marker is written as well but not included.
        QCOMPARE(result.filesWritten, 3);
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("table1"))), QByteArray("new table 1"));
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("sub/table2"))), QByteArray("new table 2"));
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("empty"))));
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("keep"))), QByteArray("not in the archive"));
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("atual2009.inf"))),
                 QByteArray("1\r\n2\r\n3\r\n"));
        // The listing shows hidden names too, so it also proves that the staging folder is gone.
        QCOMPARE(entriesOf(folder),
                 (QStringList{QStringLiteral("atual2009.inf"), QStringLiteral("empty"),
                              QStringLiteral("keep"), QStringLiteral("sub"), QStringLiteral("table1")}));
    }

    // A failed extraction changes nothing: old tables and the old marker stay together.
    void failedStagedExtractionChangesNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("damaged archive") << QStringLiteral("damaged");
        QTest::newRow("hostile entry name") << QStringLiteral("hostile");
        QTest::newRow("full disk") << QStringLiteral("full");
    }

    // Each fault strikes at a different point: opening the archive, accepting its names, or
    // writing the data. The checks afterwards are the same for all three.
    void failedStagedExtractionChangesNothing() {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("catalogue"));
        QDir().mkpath(folder);
        writeFile(QDir(folder).filePath(QStringLiteral("table1")), "old table 1");
        writeFile(QDir(folder).filePath(QStringLiteral("atual2009.inf")), "old marker");
        QString archive = dir.filePath(QStringLiteral("a.zip"));
        // The text begins with the signature of a zip entry, so a look at the first bytes would
        // take it for an archive; the rest has no directory of entries.
        if (fault == QLatin1String("damaged"))
            writeFile(archive, "PK\x03\x04 not an archive");
        else if (fault == QLatin1String("hostile"))
            writeZip(archive, {{"table1", "new"}, {"../escaped", "x"}});
        else
            writeZip(archive, {{"table1", "new"}, {"table2", QByteArray(100000, 't')}});
        kavrin::ZipResult result;
        {
            // The limit is needed in one row, so it is made on demand. The archive is complete
            // before it starts, and the block ends it before the checks.
            std::unique_ptr<FileSizeLimit> diskFull;
            // The 3 bytes of table1 fit but the 100000 of table2 do not, so the failure comes when
            // part of the archive could already be unpacked.
            if (fault == QLatin1String("full"))
                diskFull = std::make_unique<FileSizeLimit>(50000);
            result = kavrin::extractZipStaged(
                archive, folder, kavrin::ExtractionMarker{QStringLiteral("atual2009.inf"), "new"});
        }
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        // Neither a new table nor a staging folder may be left in the catalogue.
        QCOMPARE(entriesOf(folder), (QStringList{QStringLiteral("atual2009.inf"), QStringLiteral("table1")}));
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("table1"))), QByteArray("old table 1"));
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("atual2009.inf"))), QByteArray("old marker"));
        // Seen from the catalogue, "../escaped" is this path beside it.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("escaped"))));
    }

    // What a run killed midway leaves is removed by the next extraction; what a living one
    // extracts into stays. Lock files in the folder tell nothing: a kill may leave one empty, and
    // the id in one may belong to a living program of the same name once ids are reused. A link
    // under a staging folder's name is never followed.
    void abandonedStagingFolderIsRemoved_data() {
        // Says what stands under the staging folder's name, or what lies in it, before the new
        // extraction starts.
        QTest::addColumn<QString>(
            "leftover"); // "none", "empty lock file", "lock file of a living id", "held", "link"
        QTest::addColumn<bool>("removed");
        QTest::newRow("no lock file") << QStringLiteral("none") << true;
        QTest::newRow("lock file left empty by a kill") << QStringLiteral("empty lock file") << true;
        QTest::newRow("lock file naming a living program's id")
            << QStringLiteral("lock file of a living id") << true;
        QTest::newRow("locked by a living extraction") << QStringLiteral("held") << false;
        QTest::newRow("link to a folder outside") << QStringLiteral("link") << false;
    }

    // Builds a leftover by hand, extracts a new archive into the same folder, and checks whether
    // the leftover went. The new extraction has to succeed in every row.
    void abandonedStagingFolderIsRemoved() {
        QFETCH(QString, leftover);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString abandoned = dir.filePath(kavrin::kStagingFolderPrefix + QStringLiteral("abc123"));
        // The link row points the staging name at a folder elsewhere, which must neither be
        // emptied nor removed.
        if (leftover == QLatin1String("link"))
            QVERIFY(QFile::link(outside.path(), abandoned));
        else
            QDir().mkpath(abandoned);
        // In the link row this write goes through the link, so table1 lands in the outside folder
        // and can be looked for there at the end.
        writeFile(QDir(abandoned).filePath(QStringLiteral("table1")), "half");
        const QString lockFile = QDir(abandoned).filePath(QStringLiteral(".lock"));
        // The second kind of lock file names this test's own process, program and host, so its id
        // is certain to be living. Even so the folder must go.
        if (leftover == QLatin1String("empty lock file"))
            writeFile(lockFile, "");
        else if (leftover == QLatin1String("lock file of a living id"))
            writeFile(lockFile, QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                                    QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() +
                                    '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
        // Declared outside the condition so that the lock lasts through the extraction. It is what
        // tells a living staging folder from an abandoned one.
        kavrin::FolderLock inUse;
        if (leftover == QLatin1String("held"))
            QVERIFY(inUse.tryLock(abandoned));

        const QString archive = writeZip(dir.filePath(QStringLiteral("a.zip")), {{"table1", "new"}});
        // The target ends in "/.", so leftovers must also be found when the folder is spelled this
        // way.
        QVERIFY(kavrin::extractZipStaged(archive, dir.filePath(QStringLiteral("."))).ok);
        QCOMPARE(QFileInfo::exists(abandoned), !removed);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("table1"))), QByteArray("new"));
        // The extraction's own staging folder is gone.
        QCOMPARE(QDir(dir.path())
                     .entryList({kavrin::kStagingFolderPrefix + QLatin1Char('*')},
                                QDir::Dirs | QDir::Hidden | QDir::System),
                 removed ? QStringList() : QStringList{QFileInfo(abandoned).fileName()});

        if (leftover == QLatin1String("link")) {
            // The file written through the link is still there, so the clean-up did not reach the
            // folder behind it.
            QCOMPARE(entriesOf(outside.path()), QStringList{QStringLiteral("table1")});
        } else if (leftover == QLatin1String("held")) {
            // Once its holder lets it go, the folder is abandoned too.
            inUse.unlock();
            // No new archive is needed for this: the call alone clears the folder once the lock is
            // free.
            QVERIFY(kavrin::finishStagedExtractions(dir.path()).ok);
            QVERIFY(!QFileInfo::exists(abandoned));
        }
    }

    // The archive's own copies of the information files stay out; the marker is written.
    void stagedExtractionLeavesOutExcludedEntries() {
        // Leaves entries out by name while the marker, which shares one of those names, is still
        // written from the options.
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("catalogue"));
        QDir().mkpath(folder);
        // Stands for a copy that came by another way than the archive and must survive the
        // extraction.
        writeFile(QDir(folder).filePath(QStringLiteral("inf2009.inf")), "server's");
        // The capitals show that exclusion ignores case. The entry in "sub" shows that it compares
        // the whole path, so the same file name deeper down is unpacked.
        const QString archive =
            writeZip(dir.filePath(QStringLiteral("a.zip")), {{"table1", "new"},
                                                             {"ATUAL2009.INF", "archive's"},
                                                             {"inf2009.inf", "archive's"},
                                                             {"sub/atual2009.inf", "deep"}});
        kavrin::StagedExtractOptions options;
        options.marker = kavrin::ExtractionMarker{QStringLiteral("atual2009.inf"), "marker"};
        options.excluded = {QStringLiteral("atual2009.inf"), QStringLiteral("inf2009.inf")};
        const kavrin::ZipResult result = kavrin::extractZipStaged(archive, folder, options);
        QVERIFY2(result.ok, qPrintable(result.error));
        // Two of the four entries count: table1 and sub/atual2009.inf.
        QCOMPARE(result.filesWritten, 2);
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("atual2009.inf"))), QByteArray("marker"));
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("inf2009.inf"))), QByteArray("server's"));
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("sub/atual2009.inf"))), QByteArray("deep"));
        QCOMPARE(entriesOf(folder),
                 (QStringList{QStringLiteral("atual2009.inf"), QStringLiteral("inf2009.inf"),
                              QStringLiteral("sub"), QStringLiteral("table1")}));
    }

    // An extraction killed at any step: before its ready mark the old files and marker stay and
    // the staging folder goes; after it, the next run puts the rest in place, marker last.
    void interruptedExtractionIsCompletedOrDropped_data() {
        // The steps follow one another, and each row stops after one of them. Up to "ready.part"
        // the extraction is dropped; from "ready" on it is completed.
        QTest::addColumn<QString>("killedAt");
        QTest::addColumn<bool>("completed");
        QTest::newRow("while unpacking") << QStringLiteral("unpacking") << false;
        QTest::newRow("while the ready mark was written") << QStringLiteral("ready.part") << false;
        QTest::newRow("right after the ready mark") << QStringLiteral("ready") << true;
        QTest::newRow("after the old marker went") << QStringLiteral("marker removed") << true;
        QTest::newRow("after one file moved") << QStringLiteral("one moved") << true;
        QTest::newRow("before the marker moved") << QStringLiteral("all moved") << true;
    }

    // Recreates by hand the state that a kill at the given step leaves, then lets
    // finishStagedExtractions deal with it. The folder names come from the program's own
    // constants, so the layout here must keep in step with the one the extraction uses.
    void interruptedExtractionIsCompletedOrDropped() {
        QFETCH(QString, killedAt);
        QFETCH(bool, completed);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        writeFile(folder.filePath(QStringLiteral("table1")), "old 1");
        writeFile(folder.filePath(QStringLiteral("table2")), "old 2");
        writeFile(folder.filePath(QStringLiteral("atual2009.inf")), "old marker");
        const QString staging = folder.filePath(kavrin::kStagingFolderPrefix + QStringLiteral("k1ll3d"));
        // The unpacked files lie in a folder of their own inside the staging folder, apart from
        // the ready mark.
        const QString files = staging + QLatin1Char('/') + kavrin::kStagedFilesFolder;
        QDir().mkpath(files + QStringLiteral("/sub"));
        writeFile(files + QStringLiteral("/table1"), "new 1");
        writeFile(files + QStringLiteral("/sub/table2"), "new 2");
        if (killedAt != QLatin1String("unpacking")) {
            // The mark is a folder that holds the new marker. Under the name with ".part" it is
            // unfinished and must count as no mark at all.
            const bool ready = killedAt != QLatin1String("ready.part");
            const QString mark = staging + QLatin1Char('/') + kavrin::kStagingReadyFolder +
                                 (ready ? QString() : QStringLiteral(".part"));
            QDir().mkpath(mark);
            writeFile(mark + QStringLiteral("/atual2009.inf"), "new marker");
        }
        // The later steps include the earlier ones: "one moved" and "all moved" also have the old
        // marker gone.
        if (killedAt == QLatin1String("marker removed") || killedAt == QLatin1String("one moved") ||
            killedAt == QLatin1String("all moved"))
            QFile::remove(folder.filePath(QStringLiteral("atual2009.inf")));
        // The old table1 still exists, so this move has to replace it.
        if (killedAt == QLatin1String("one moved") || killedAt == QLatin1String("all moved"))
            QVERIFY(kavrin::platform::renameReplacing(files + QStringLiteral("/table1"),
                                                      folder.filePath(QStringLiteral("table1"))));
        // Leaves nothing but the marker to put in place, so finishing must cope with a files
        // folder whose files have gone already.
        if (killedAt == QLatin1String("all moved")) {
            QDir().mkpath(folder.filePath(QStringLiteral("sub")));
            QVERIFY(QFile::rename(files + QStringLiteral("/sub/table2"),
                                  folder.filePath(QStringLiteral("sub/table2"))));
        }

        const kavrin::StagingFinish finished = kavrin::finishStagedExtractions(dir.path());
        QVERIFY2(finished.ok, qPrintable(finished.error));
        // Dropping an unready staging folder is still a success, but it does not count as
        // completed.
        QCOMPARE(finished.completed, completed ? 1 : 0);
        QVERIFY(!QFileInfo::exists(staging));
        if (completed) {
            QCOMPARE(readAll(folder.filePath(QStringLiteral("atual2009.inf"))), QByteArray("new marker"));
            QCOMPARE(readAll(folder.filePath(QStringLiteral("table1"))), QByteArray("new 1"));
            QCOMPARE(readAll(folder.filePath(QStringLiteral("sub/table2"))), QByteArray("new 2"));
        } else {
            QCOMPARE(readAll(folder.filePath(QStringLiteral("atual2009.inf"))), QByteArray("old marker"));
            QCOMPARE(readAll(folder.filePath(QStringLiteral("table1"))), QByteArray("old 1"));
            // The folder "sub" belonged to the dropped files, so it must not have been made.
            QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("sub"))));
        }
        // The staged files have a table2 in "sub" and none at the top, so this one keeps its old
        // content in all rows.
        QCOMPARE(readAll(folder.filePath(QStringLiteral("table2"))), QByteArray("old 2"));
    }

    // A staging folder that a living process still fills is waited for, never taken from it.
    void stagingInUseIsWaitedFor() {
        QTemporaryDir dir;
        const QString staging = dir.filePath(kavrin::kStagingFolderPrefix + QStringLiteral("busy"));
        QDir().mkpath(staging + QLatin1Char('/') + kavrin::kStagedFilesFolder);
        // The ready mark is empty here, as no marker goes with this extraction. The folder could
        // be completed at once if the lock did not prevent it.
        QDir().mkpath(staging + QLatin1Char('/') + kavrin::kStagingReadyFolder);
        writeFile(staging + QLatin1Char('/') + kavrin::kStagedFilesFolder + QStringLiteral("/table1"), "new");
        kavrin::FolderLock holder;
        QVERIFY(holder.tryLock(staging));

        // Without a waiting time the call passes over the locked folder and still reports success,
        // with nothing completed.
        kavrin::StagingFinish finished = kavrin::finishStagedExtractions(dir.path());
        QVERIFY(finished.ok);
        QCOMPARE(finished.completed, 0);
        QVERIFY(QFileInfo::exists(staging));

        // Let go a moment after the wait has begun.
        std::thread release([&holder] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            holder.unlock();
        });
        // The limit is far above the delay of the release, so a slow machine does not fail the
        // test; the call can return as soon as the lock is free.
        finished = kavrin::finishStagedExtractions(dir.path(), 60000);
        // Joined before the next check: a failing check returns, and destroying a thread that is
        // still joinable would end the whole program.
        release.join();
        QVERIFY(finished.ok);
        QCOMPARE(finished.completed, 1);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("table1"))), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(staging));
    }

    // A program holds a shared lock on its own file while it runs; a FIFO is never opened.
    void replaceAndDeleteRespectTheProgramLock() {
        // Goes through three cases on the same names: a running target that refuses replacement, a
        // FIFO, and a rename that works although the target runs. Later steps rely on the files
        // the earlier ones left.
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("kavrin.exe"));
        const QString staged = writeFile(dir.filePath(QStringLiteral("new.exe")), "new");
        writeFile(target, "old");
        QFile running(target);
        QVERIFY(running.open(QIODevice::ReadOnly));
        // Plays the running program. An flock lock belongs to the open file, so it conflicts with
        // a lock taken through another open of the same file, even within one process.
        QVERIFY(::flock(running.handle(), LOCK_SH) == 0);
        QVERIFY(!kavrin::platform::replaceFile(staged, target));
        QVERIFY(!kavrin::platform::deleteFile(target));
        // Closing the file drops its lock, so the same replacement must now succeed.
        running.close();
        QVERIFY(kavrin::platform::replaceFile(staged, target));
        QCOMPARE(readAll(target), QByteArray("new"));

        const QString fifo = dir.filePath(QStringLiteral("temp0a0.exe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Opening a FIFO could block, so it has to be refused by its type. The same holds below,
        // where it is the target of a replacement.
        QVERIFY(!kavrin::platform::deleteFile(fifo));
        QVERIFY(!kavrin::platform::replaceFile(target, fifo));
        QVERIFY(QFileInfo::exists(fifo));

        // A new program takes the name of a running one at once: the running one keeps its copy.
        QVERIFY(running.open(QIODevice::ReadOnly));
        // The file was opened again after the replacement, so the handle now stands for the one
        // that holds "new".
        QVERIFY(::flock(running.handle(), LOCK_SH) == 0);
        // The staged file was moved away by the replacement, so it is written afresh.
        writeFile(staged, "newer");
        // Starts as true so that the check below proves the call has set it.
        bool inUse = true;
        QVERIFY(kavrin::platform::renameOverProgram(staged, target, &inUse));
        QVERIFY(!inUse);
        QCOMPARE(readAll(target), QByteArray("newer"));
        // The rename gave the name to another file, while the open handle still leads to the old
        // one: it reads "new" where the path reads "newer".
        QCOMPARE(running.readAll(), QByteArray("new"));
    }

    // The folder of the updater's lock and the reload channel: the runtime folder only when it is
    // the user's own and closed to others; otherwise one of the user's own, made closed, and never
    // a folder that someone else could have prepared.
    void privateRuntimeFolder_data() {
        // For "-" and "@" see the test below; any other value is a folder name inside the
        // temporary folder, except "relative", which gives a path without a root.
        QTest::addColumn<QString>("runtime"); // XDG_RUNTIME_DIR: "-" unset, "@" a link to a good folder
        QTest::addColumn<int>("runtimeMode"); // for a folder given
        QTest::addColumn<QString>(
            "fallback"); // kavrin-runtime before the call: "" none, "link", "open", "other"
        QTest::addColumn<QString>("expected"); // "runtime", "fallback" or "" (none usable)
        QTest::newRow("usable runtime folder") << "run" << 0700 << ""
                                               << "runtime";
        QTest::newRow("no runtime folder") << "-" << 0 << ""
                                           << "fallback";
        // Reading by the group is enough to rule the folder out, even though the group cannot
        // write there.
        QTest::newRow("runtime folder open to the group") << "run" << 0750 << ""
                                                          << "fallback";
        // The sticky bit does not help: it stops others from deleting files, not from adding them.
        QTest::newRow("runtime folder open to everyone") << "run" << 01777 << ""
                                                         << "fallback";
        // The folder behind the link would be fine by itself, so the link is what rules it out.
        QTest::newRow("runtime folder through a link") << "@" << 0700 << ""
                                                       << "fallback";
        QTest::newRow("relative runtime folder") << "relative" << 0700 << ""
                                                 << "fallback";
        // Mode 0 tells the test not to make the folder at all.
        QTest::newRow("missing runtime folder") << "missing" << 0 << ""
                                                << "fallback";
        QTest::newRow("fallback made before") << "-" << 0 << "made"
                                              << "fallback";
        // In this row and the two below, an unfit fallback gives an empty path instead of being
        // changed or replaced.
        QTest::newRow("fallback planted as a link") << "-" << 0 << "link"
                                                    << "";
        QTest::newRow("fallback opened to others") << "-" << 0 << "open"
                                                   << "";
        QTest::newRow("fallback owned by someone else") << "-" << 0 << "other"
                                                        << "";
    }

    // Sets up both candidate folders, points the two environment variables at them for one call,
    // and compares the answer. Everything the row needs is made before the environment is touched.
    void privateRuntimeFolder() {
        QFETCH(QString, runtime);
        QFETCH(int, runtimeMode);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        // chown to another user needs superuser rights, so the row is skipped otherwise.
        if (fallback == QLatin1String("other") && ::geteuid() != 0)
            QSKIP("only the superuser can give a folder to another user");
        QTemporaryDir dir;
        const QString cache = dir.filePath(QStringLiteral("cache"));
        const QString fallbackFolder = cache + QStringLiteral("/kavrin-runtime");
        const QString good = dir.filePath(QStringLiteral("good"));
        // The mode is set explicitly, since mkpath leaves it to the umask.
        QVERIFY(QDir().mkpath(good) && ::chmod(QFile::encodeName(good).constData(), 0700) == 0);
        QString runtimeFolder;
        if (runtime == QLatin1String("@")) {
            runtimeFolder = dir.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(good, runtimeFolder));
        } else if (runtime == QLatin1String("relative")) {
            // Nothing is made for this path; it must be refused for not being absolute.
            runtimeFolder = QStringLiteral("run");
        } else if (runtime != QLatin1String("-")) {
            runtimeFolder = dir.filePath(runtime);
            if (runtimeMode != 0)
                QVERIFY(QDir().mkpath(runtimeFolder) &&
                        ::chmod(QFile::encodeName(runtimeFolder).constData(), mode_t(runtimeMode)) == 0);
        }
        QVERIFY(QDir().mkpath(cache));
        if (fallback == QLatin1String("made")) {
            QVERIFY(QDir().mkpath(fallbackFolder));
            QVERIFY(::chmod(QFile::encodeName(fallbackFolder).constData(), 0700) == 0);
        } else if (fallback == QLatin1String("link")) {
            QVERIFY(QFile::link(good, fallbackFolder));
        } else if (fallback == QLatin1String("open")) {
            QVERIFY(QDir().mkpath(fallbackFolder));
            // An explicit chmod is not filtered by the umask, so others really do get write
            // permission.
            QVERIFY(::chmod(QFile::encodeName(fallbackFolder).constData(), 0777) == 0);
        } else if (fallback == QLatin1String("other")) {
            QVERIFY(QDir().mkpath(fallbackFolder));
            QVERIFY(::chmod(QFile::encodeName(fallbackFolder).constData(), 0700) == 0);
            // Mode 0700 was set first, so the owner is the one thing wrong with this folder.
            QVERIFY(::chown(QFile::encodeName(fallbackFolder).constData(), 65534, 65534) == 0);
        }

        // Both variables belong to the whole process. They are put back right after the call,
        // before a failing check could leave the slot.
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
        if (runtime == QLatin1String("-"))
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
        const QString folder = kavrin::platform::privateRuntimeFolder();
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        // An empty saved value is taken as unset, so the variable is removed again instead of
        // being left empty.
        if (savedCache.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", savedCache);

        if (expected == QLatin1String("runtime"))
            QCOMPARE(folder, runtimeFolder);
        else if (expected == QLatin1String("fallback"))
            QCOMPARE(folder, fallbackFolder);
        else
            QCOMPARE(folder, QString());
        // Whatever folder is returned has to meet the same conditions, whether it was found or
        // newly made.
        if (!folder.isEmpty()) {
            struct stat info {};
            // lstat looks at the name itself, so a link to a fitting folder would fail the next
            // check.
            QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
            QVERIFY(S_ISDIR(info.st_mode));
            QCOMPARE(int(info.st_mode & 0777), 0700);
            QCOMPARE(info.st_uid, ::geteuid());
        }
        // Nothing was repaired or taken over.
        if (fallback == QLatin1String("link"))
            QVERIFY(QFileInfo(fallbackFolder).isSymLink());
        // Write permission for others must still be set, which shows that the call refused the
        // folder without changing its mode.
        if (fallback == QLatin1String("open"))
            QCOMPARE(int(QFileInfo(fallbackFolder).permissions() & QFileDevice::WriteOther),
                     int(QFileDevice::WriteOther));
    }
};

// Gives the tests a QCoreApplication without a display, which the application path and id used
// above rely on.
QTEST_GUILESS_MAIN(TestSafeFiles)
#include "tst_safefiles.moc"
