/*
 * Checks that named sections stored behind a program's bytes can be found, read, appended and
 * extracted, and that a changed image is committed as a separate copy which is then started. The
 * pure search and marker functions are fed byte arrays, while the other tests give an ExeMod a
 * program file in a temporary folder, a recording starter and a quit request. Appends change only
 * the image in memory; the commit writes it to temp0a0.exe, starts that copy and requests the
 * quit, in that order of dependence. Failure tests therefore look at the folder, the recorded
 * starts and the quit request together.
 */
#include "kavrin/startup/exemod.h"
#include "kavrin/startup/quitrequest.h"
#include "tests/support/fakes.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin::testsupport;

using kavrin::ExeMod;

namespace {
// The literal macro takes its length from the array, so the zero byte and all that follows stay
// in. A search that treated the image as a C string would stop after "MZP" and find no section.
const QByteArray kProgram = QByteArrayLiteral("MZP\x00\x01program image bytes");

// The QFile is closed, and so flushed, when it goes out of scope on return; an ExeMod built from
// the returned path reads the complete bytes.
QString writeProgram(const QTemporaryDir& dir, const QByteArray& bytes,
                     const QString& name = QStringLiteral("kavrin.exe")) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a _data partner once per row of that
// table. Tests that touch the disk build their own folder, starter and quit request, so no
// recorded start or file carries over.
class TestExeMod : public QObject {
    Q_OBJECT
private slots:
    void findSection_data() {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("data");

        // The data holds a zero byte, the \xB6 that closes a start marker and the SO!# that opens
        // one; none of them may cut the section short.
        const QByteArray zip = QByteArrayLiteral("PK\x03\x04\x00\xB6SO!#");
        QTest::newRow("exact name") << kProgram + section("KAVRIN_M1", zip) << "KAVRIN_M1" << true << zip;
        QTest::newRow("lower-case name finds it")
            << kProgram + section("KAVRIN_M1", zip) << "kavrin_m1" << true << zip;
        QTest::newRow("first of two wins")
            << kProgram + section("KAVRIN_M1", "first") + section("KAVRIN_M1", "second") << "KAVRIN_M1"
            << true << QByteArray("first");
        QTest::newRow("empty data") << kProgram + section("ATUAL_I1", "") << "ATUAL_I1" << true
                                    << QByteArray();
        // The text is split because a hex escape takes in every hex digit after it: "\xB6dangling"
        // would read the d and a as part of the number. A section without its end counts as found,
        // but with empty data.
        QTest::newRow("start marker without end marker") << kProgram + "SO!#ATUAL_I1\xB6" + "dangling"
                                                         << "ATUAL_I1" << true << QByteArray();
        // The start marker is 4 + 8 + 1 = 13 bytes long (SO!#, ATUAL_I1, \xB6), so mid(0, 13)
        // drops the data and the closing marker. The only end marker then lies before the start
        // and must not be paired with it.
        QTest::newRow("end marker before the start marker")
            << kProgram + "EO!#ATUAL_I1" + section("ATUAL_I1", "x").mid(0, 13) + "y"
            << "ATUAL_I1" << true << QByteArray();
        QTest::newRow("missing") << kProgram + section("KAVRIN_CDS1", "kavrin") << "KAVRIN_M1" << false
                                 << QByteArray();
        // The \xB6 after the name is what separates the two: a search for SO!#ATUAL_I alone would
        // match inside SO!#ATUAL_INF1.
        QTest::newRow("prefix of a longer name is another section")
            << kProgram + section("ATUAL_INF1", "atual") << "ATUAL_I" << false << QByteArray();
        QTest::newRow("neighbouring sections")
            << kProgram + section("KAVRIN_CDS1", "kavrin") + section("KAVRIN_M1", "z") << "KAVRIN_CDS1"
            << true << QByteArray("kavrin");
    }

    void findSection() {
        QFETCH(QByteArray, image);
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(QByteArray, data);
        // Starts as the opposite of the expected value, so a search that never sets the flag fails
        // in both cases.
        bool wasFound = !found;
        QCOMPARE(ExeMod::findSection(image, name, &wasFound), data);
        QCOMPARE(wasFound, found);
    }

    void markersAreBuiltInUpperCase() {
        QCOMPARE(ExeMod::startMarker(QStringLiteral("Kavrin_m1")), QByteArray("SO!#KAVRIN_M1\xB6"));
        QCOMPARE(ExeMod::endMarker(QStringLiteral("atual_i1")), QByteArray("EO!#ATUAL_I1"));
    }

    void readSectionKeepsTheCallersTextWhenMissing() {
        QTemporaryDir dir;
        kavrin::QuitRequest quit;
        RecordingStarter starter;
        ExeMod exe(writeProgram(dir, kProgram + section("ATUAL_I1", "1\r\n2\r\n3\r\n")), starter, quit);
        QByteArray text = "default";
        QVERIFY(!exe.ReadSection(QStringLiteral("KAVRIN_M1"), text));
        QCOMPARE(text, QByteArray("default"));
        QVERIFY(exe.ReadSection(QStringLiteral("atual_i1"), text));
        QCOMPARE(text, QByteArray("1\r\n2\r\n3\r\n"));
    }

    void appendsAreByteExact() {
        QTemporaryDir dir;
        kavrin::QuitRequest quit;
        RecordingStarter starter;
        const QString archive = dir.filePath(QStringLiteral("a.zip"));
        QFile file(archive);
        file.open(QIODevice::WriteOnly);
        // The length is given because the constructor would otherwise stop at the first zero byte
        // and keep 4 of the 7 bytes.
        file.write(QByteArray("PK\x05\x06\0\0\xB6", 7));
        // Closing flushes the buffered bytes; AppendFileSection below opens the archive by its
        // path and could otherwise see an empty file.
        file.close();

        ExeMod exe(writeProgram(dir, kProgram), starter, quit);
        exe.AppendTextSection(QStringLiteral("kavrin_cds1"), "kavrin");
        exe.AppendFileSection(QStringLiteral("KAVRIN_M1"), archive);
        // An empty name adds nothing, not even bare markers, as the comparison of the whole image
        // shows.
        exe.AppendTextSection(QString(), "ignored");
        exe.AppendFileSection(QString(), archive);
        QCOMPARE(exe.image(), kProgram + section("KAVRIN_CDS1", "kavrin") +
                                  section("KAVRIN_M1", QByteArray("PK\x05\x06\0\0\xB6", 7)));
    }

    void appendOfUnreadableFileThrowsAndKeepsEarlierAppends() {
        QTemporaryDir dir;
        kavrin::QuitRequest quit;
        RecordingStarter starter;
        ExeMod exe(writeProgram(dir, kProgram), starter, quit);
        exe.AppendTextSection(QStringLiteral("KAVRIN_CDS1"), "kavrin");
        QVERIFY_THROWS_EXCEPTION(
            kavrin::ExeModError,
            exe.AppendFileSection(QStringLiteral("KAVRIN_M1"), dir.filePath(QStringLiteral("no.zip"))));
        QCOMPARE(exe.image(), kProgram + section("KAVRIN_CDS1", "kavrin"));
    }

    void extractWritesOnlyNonEmptySections() {
        QTemporaryDir dir;
        kavrin::QuitRequest quit;
        RecordingStarter starter;
        ExeMod exe(writeProgram(dir, kProgram + section("EMPTY", "") + section("FULL", "data")), starter,
                   quit);
        // Moves the working directory away from the program folder, so a bare name resolved
        // against it would put full.bin elsewhere and fail the last check. The change lasts for
        // the rest of the process.
        QDir::setCurrent(QDir::tempPath());
        exe.ExtractSection(QStringLiteral("EMPTY"), QStringLiteral("empty.bin"));
        exe.ExtractSection(QStringLiteral("MISSING"), QStringLiteral("missing.bin"));
        exe.ExtractSection(QStringLiteral("FULL"), QStringLiteral("full.bin"));
        // Bare names land in the program folder.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("empty.bin"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.bin"))));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("full.bin"))), QByteArray("data"));
    }

    void commitWritesTheRewriteCopyAndStartsIt_data() {
        QTest::addColumn<QString>("programName");
        QTest::newRow("plain name") << QStringLiteral("kavrin2009.exe");
        // Passed as a command line text, these names would be split and name other files.
        QTest::newRow("double quote in the name") << QStringLiteral("kav\"rin.exe");
        QTest::newRow("quotes and blanks") << QStringLiteral("kavrin\" \"victim.exe");
    }

    void commitWritesTheRewriteCopyAndStartsIt() {
        QFETCH(QString, programName);
        QTemporaryDir dir;
        kavrin::QuitRequest quit;
        RecordingStarter starter;
        ExeMod exe(writeProgram(dir, kProgram, programName), starter, quit);
        exe.AppendTextSection(QStringLiteral("X"), "y");
        exe.CommitExeImage();
        QCOMPARE(readAll(dir.filePath(QStringLiteral("temp0a0.exe"))), kProgram + section("X", "y"));
        QCOMPARE(starter.starts.size(), 1);
        QCOMPARE(starter.starts[0].program, dir.filePath(QStringLiteral("temp0a0.exe")));
        // The name travels as one list element, without its folder, so quotes and blanks in it
        // reach the copy unsplit.
        QCOMPARE(starter.starts[0].arguments, QStringList{programName});
        QVERIFY(!starter.starts[0].shell);
        QVERIFY(quit.isRequested());
        // writeProgram sets no execute permission, so the commit itself has to give it to the
        // copy.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("temp0a0.exe"))).isExecutable());
    }

    void commitRemovesTheImageAnInterruptedCommitLeft() {
        QTemporaryDir dir;
        kavrin::QuitRequest quit;
        RecordingStarter starter;
        ExeMod exe(writeProgram(dir, kProgram), starter, quit);
        // Leftovers are recognised by a dot, the target's name and a suffix. The second file has
        // the same shape but belongs to kavrin.exe, so the commit must leave it alone.
        writeFile(dir.filePath(QStringLiteral(".temp0a0.exe.aB3xYz")), "half an image");
        writeFile(dir.filePath(QStringLiteral(".kavrin.exe.aB3xYz")), "not the copy's");
        exe.AppendTextSection(QStringLiteral("X"), "y");
        exe.CommitExeImage();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral(".kavrin.exe.aB3xYz"), QStringLiteral("kavrin.exe"),
                              QStringLiteral("temp0a0.exe")}));
    }

    void commitWhoseCopyCannotStartFailsAndLeavesNothing() {
        QTemporaryDir dir;
        kavrin::QuitRequest quit;
        RecordingStarter starter;
        starter.fail = true;
        ExeMod exe(writeProgram(dir, kProgram), starter, quit);
        exe.AppendTextSection(QStringLiteral("X"), "y");
        QVERIFY_THROWS_EXCEPTION(kavrin::ExeModError, exe.CommitExeImage());
        // The copy is already written when the start fails, so the commit has to remove it again
        // and must not request the quit, or the program would end with nothing to follow it.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("temp0a0.exe"))));
        QVERIFY(!quit.isRequested());
    }

    // A write that fails part-way (a full disk) leaves the file as it was and nothing beside it.
    void failedWriteKeepsTheOldFile_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("rewrite copy") << QStringLiteral("temp0a0.exe");
        QTest::newRow("extracted section") << QStringLiteral("section.bin");
    }

    void failedWriteKeepsTheOldFile() {
        QFETCH(QString, target);
        QTemporaryDir dir;
        kavrin::QuitRequest quit;
        RecordingStarter starter;
        // At 65536 bytes the section alone is far over the 4096-byte limit set below, so both the
        // whole image and the extracted data fail part-way through writing.
        const QByteArray data(64 * 1024, 'd');
        ExeMod exe(writeProgram(dir, kProgram + section("BIG", data)), starter, quit);
        // Loads the image before the limit applies, so the failure comes from the write.
        exe.LoadExeImage();
        writeFile(dir.filePath(target), "the old file");
        // Hidden files are listed too, because a partial file left by a write would have a name
        // starting with a dot.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        {
            // The inner block ends the limit's lifetime before the checks that follow.
            FileSizeLimit diskFull(4096);
            if (target == QLatin1String("temp0a0.exe"))
                QVERIFY_THROWS_EXCEPTION(kavrin::ExeModError, exe.CommitExeImage());
            else
                QVERIFY_THROWS_EXCEPTION(kavrin::ExeModError,
                                         exe.ExtractSection(QStringLiteral("BIG"), target));
        }
        QCOMPARE(readAll(dir.filePath(target)), QByteArray("the old file"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
        QVERIFY(starter.starts.isEmpty());
        QVERIFY(!quit.isRequested());
    }

    // An empty image is passed over quietly: neither call throws, writes a file, starts a process
    // or requests the quit.
    void emptyProgramCommitsNothing() {
        QTemporaryDir dir;
        kavrin::QuitRequest quit;
        RecordingStarter starter;
        ExeMod exe(writeProgram(dir, QByteArray()), starter, quit);
        exe.SaveExeImage(QStringLiteral("copy.exe"));
        exe.CommitExeImage();
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("copy.exe"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("temp0a0.exe"))));
        QVERIFY(starter.starts.isEmpty());
        QVERIFY(!quit.isRequested());
    }
};

QTEST_GUILESS_MAIN(TestExeMod)
#include "tst_exemod.moc"
