// The rewrite relay with real processes: the built kavrin.exe packs a catalogue into a copy of
// itself, the copy replaces the program file, and the new program deletes the copy.
#include "common/platform.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/runningprogramlock.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <elf.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

using namespace kavrin::testsupport;

namespace {

const QString kProgram = QStringLiteral(KAVRIN_BIN_DIR "/kavrin.exe");

// A real ZIP archive with one deflated entry.
void writeZip(const QString& path) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    static const char kTable[] = "table file bytes, table file bytes, table file bytes";
    zip_source_t* source = zip_source_buffer(archive, kTable, sizeof kTable - 1, 0);
    QVERIFY(zip_file_add(archive, "72e480558308e4b1c3db175b79c5cc80", source, ZIP_FL_ENC_UTF_8) >= 0);
    QCOMPARE(zip_close(archive), 0);
}

int runProgram(const QString& program, const QStringList& arguments, QByteArray* errors = nullptr,
               rlim_t fileSizeLimit = RLIM_INFINITY) {
    QProcess process;
    if (fileSizeLimit != RLIM_INFINITY)
        FileSizeLimit::applyTo(process, fileSizeLimit);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        return -1;
    }
    if (errors)
        *errors = process.readAllStandardError();
    return process.exitCode();
}

// The relay's later runs are detached processes: wait until the copy is gone and the program
// file has its final size.
bool waitForRelay(const QDir& folder, qint64 expectedSize) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        if (!folder.exists(QStringLiteral("temp0a0.exe")) &&
            QFileInfo(folder.filePath(QStringLiteral("kavrin.exe"))).size() == expectedSize)
            return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace

class TestRelay : public QObject {
    Q_OBJECT
private slots:
    void packerModeRewritesTheProgramFile() {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QString program = folder.filePath(QStringLiteral("kavrin.exe"));
        QVERIFY(QFile::copy(kProgram, program));
        const QByteArray original = readAll(program);
        QCOMPARE(static_cast<unsigned char>(original[EI_PAD]), 0);
        writeZip(folder.filePath(QStringLiteral("kavrin2009.zip")));
        const QByteArray archive = readAll(folder.filePath(QStringLiteral("kavrin2009.zip")));
        const QByteArray information = "20261201\r\n20261215\r\nVersion 1.0\r\n";
        writeFile(folder.filePath(QStringLiteral("atual.inf")), information);

        QCOMPARE(runProgram(program, {QStringLiteral("upadate_file"), QStringLiteral("kavrin2009.zip"),
                                      QStringLiteral("atual.inf")}),
                 0);
        QByteArray expected = original;
        expected[EI_PAD] = 'P'; // the relocation flag, where the ELF header has room for it
        expected += section("KAVRIN_CDS1", "kavrin") + section("KAVRIN_M1", archive) +
                    section("ATUAL_INF1", "atual") + section("ATUAL_I1", information);
        QVERIFY(waitForRelay(folder, expected.size()));
        QVERIFY(readAll(program) == expected);
        QVERIFY(QFileInfo(program).isExecutable());

        // The new program file starts (its "deltemp" run has nothing left to clean up).
        QCOMPARE(runProgram(program, {QStringLiteral("deltemp")}), 0);
    }

    void packerWithMissingArchiveWritesNothing() {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QString program = folder.filePath(QStringLiteral("kavrin.exe"));
        QVERIFY(QFile::copy(kProgram, program));
        const QByteArray original = readAll(program);
        writeFile(folder.filePath(QStringLiteral("atual.inf")), "1\r\n2\r\n3\r\n");
        QByteArray errors;
        QCOMPARE(runProgram(program,
                            {QStringLiteral("upadate_file"), QStringLiteral("missing.zip"),
                             QStringLiteral("atual.inf")},
                            &errors),
                 1);
        QVERIFY2(errors.contains("missing.zip"), errors.constData());
        QTest::qWait(200);
        QVERIFY(!folder.exists(QStringLiteral("temp0a0.exe")));
        QVERIFY(readAll(program) == original);
    }

    void rewriteCopyWaitsForTheRunningProgramAndIsItselfInUse() {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QString copy = folder.filePath(QStringLiteral("temp0a0.exe"));
        const QString target = folder.filePath(QStringLiteral("kavrin.exe"));
        QVERIFY(QFile::copy(kProgram, copy));
        writeFile(target, "the old program, still running");

        // The old program runs: it holds the shared lock every running program holds on its file.
        const int running = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(running >= 0);
        QVERIFY(::flock(running, LOCK_SH) == 0);

        QProcess relay;
        relay.setWorkingDirectory(dir.path());
        relay.start(copy, {QStringLiteral("kavrin.exe")});
        QVERIFY(relay.waitForStarted());
        // However slowly a busy machine starts it, the relay holds its own file once it runs.
        QTRY_VERIFY_WITH_TIMEOUT(isHeldByRunningProgram(copy), 60000);
        QVERIFY(!relay.waitForFinished(700));         // waiting for the old program to end
        QVERIFY(!kavrin::platform::deleteFile(copy)); // a running program file cannot be deleted
        QVERIFY(!kavrin::platform::deleteFile(target));

        ::close(running); // the old program ends
        QVERIFY(relay.waitForFinished(20000));
        QCOMPARE(relay.exitCode(), 0);
        // The new program's "deltemp" run removes the copy once the copy has ended.
        QVERIFY(waitForRelay(folder, QFileInfo(kProgram).size()));
        QVERIFY(readAll(target) == readAll(kProgram));
    }

    // Passed as one command line text, a name with a double quote was split and named another file.
    void programNameWithQuotesIsRelayed() {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QString program = folder.filePath(QStringLiteral("kav\"rin.exe"));
        QVERIFY(QFile::copy(kProgram, program));
        writeFile(folder.filePath(QStringLiteral("cat.zip")), "PK archive bytes");
        writeFile(folder.filePath(QStringLiteral("atual.inf")), "1\r\n2\r\n3\r\n");
        const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(runProgram(program, {QStringLiteral("upadate_file"), QStringLiteral("cat.zip"),
                                      QStringLiteral("atual.inf")}),
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(!folder.exists(QStringLiteral("temp0a0.exe")) &&
                                     QFileInfo(program).size() > QFileInfo(kProgram).size(),
                                 30000);
        QVERIFY(readAll(program).endsWith(section("ATUAL_I1", "1\r\n2\r\n3\r\n")));
        QStringList after = folder.entryList(QDir::Files | QDir::Hidden);
        after.removeIf([](const QString& name) { return name.startsWith(QLatin1String("trebuc")); });
        QCOMPARE(after, before);
    }

    // A FIFO under the rewrite copy's name would block the "deltemp" run that opens it.
    void deltempRefusesAFifo() {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QString program = folder.filePath(QStringLiteral("kavrin.exe"));
        QVERIFY(QFile::copy(kProgram, program));
        QCOMPARE(
            ::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("temp0a0.exe"))).constData(), 0600), 0);
        QByteArray errors;
        QCOMPARE(runProgram(program, {QStringLiteral("deltemp")}, &errors), 1);
        QVERIFY2(errors.contains("not a regular file"), errors.constData());
    }

    // A full disk at either write of the relay leaves the old program as it was.
    void fullDiskKeepsTheOldProgram_data() {
        QTest::addColumn<bool>("packer");
        QTest::newRow("writing the rewrite copy") << true;
        QTest::newRow("replacing the program file") << false;
    }

    void fullDiskKeepsTheOldProgram() {
        QFETCH(bool, packer);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QString program = folder.filePath(QStringLiteral("kavrin.exe"));
        QVERIFY(QFile::copy(kProgram, program));
        const QByteArray original = readAll(program);
        const rlim_t limit = rlim_t(original.size() / 2);
        QByteArray errors;
        if (packer) {
            writeFile(folder.filePath(QStringLiteral("cat.zip")), "PK archive bytes");
            writeFile(folder.filePath(QStringLiteral("atual.inf")), "1\r\n2\r\n3\r\n");
            QCOMPARE(runProgram(program,
                                {QStringLiteral("upadate_file"), QStringLiteral("cat.zip"),
                                 QStringLiteral("atual.inf")},
                                &errors, limit),
                     1);
            QVERIFY(!folder.exists(QStringLiteral("temp0a0.exe")));
        } else {
            const QString copy = folder.filePath(QStringLiteral("temp0a0.exe"));
            QVERIFY(QFile::copy(kProgram, copy));
            writeFile(copy, readAll(copy) + section("KAVRIN_M1", "new catalogue"));
            QVERIFY(QFile::setPermissions(copy, QFile::permissions(program)));
            QCOMPARE(runProgram(copy, {QStringLiteral("kavrin.exe")}, &errors, limit), 1);
        }
        QVERIFY2(errors.contains("Cannot write file"), errors.constData());
        QVERIFY(readAll(program) == original);
        QVERIFY(QFileInfo(program).isExecutable());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name)); // no half-written image
        QCOMPARE(runProgram(program, {QStringLiteral("deltemp")}), 0);
    }

    void relayStepsWithoutWorkEndCleanly() {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        // A rewrite copy started without the name of the file to replace ends with a message.
        const QString copy = folder.filePath(QStringLiteral("temp0a0.exe"));
        QVERIFY(QFile::copy(kProgram, copy));
        QByteArray errors;
        QCOMPARE(runProgram(copy, {}, &errors), 1);
        QVERIFY2(errors.contains("temp0a0.exe was started without"), errors.constData());

        // A rewrite copy never acts outside its folder.
        QDir().mkpath(folder.filePath(QStringLiteral("inner")));
        const QString innerCopy = folder.filePath(QStringLiteral("inner/temp0a0.exe"));
        QVERIFY(QFile::copy(kProgram, innerCopy));
        writeFile(folder.filePath(QStringLiteral("victim.exe")), "keep me");
        QCOMPARE(runProgram(innerCopy, {QStringLiteral("../victim.exe")}, &errors), 1);
        QVERIFY2(errors.contains("is refused"), errors.constData());
        QCOMPARE(readAll(folder.filePath(QStringLiteral("victim.exe"))), QByteArray("keep me"));

        // A "deltemp" run with no rewrite copy left ends at once.
        const QString program = folder.filePath(QStringLiteral("kavrin.exe"));
        QVERIFY(QFile::copy(kProgram, program));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(runProgram(program, {QStringLiteral("deltemp")}), 0);
        QVERIFY(timer.elapsed() < 20000);
    }
};

QTEST_GUILESS_MAIN(TestRelay)
#include "tst_relay.moc"
