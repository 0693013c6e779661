/*
 * Checks deletion with retries and the read-only helpers against real files. The tests share no
 * state: each makes its own temporary folder, which goes when the test ends. Where a busy file is
 * needed, a lock object holds it, and the retry options set how the deletion waits for it.
 */
#include "common/filewait.h"
#include "common/platform.h"
#include "tests/support/runningprogramlock.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin::testsupport;

using namespace std::chrono_literals;

class TestFileWait : public QObject {
    Q_OBJECT
private slots:
    void missingFileCountsAsDeleted() {
        QTemporaryDir dir;
        QVERIFY(kavrin::deleteFileWithRetry(dir.filePath(QStringLiteral("none.exe"))));
    }

    void readOnlyFileIsDeleted() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ro.exe"));
        writeFile(path, "x");
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        // Without this check the deletion below could pass on a file that was writable all along.
        QVERIFY(kavrin::platform::isReadOnly(path));
        QVERIFY(kavrin::deleteFileWithRetry(path));
        QVERIFY(!QFile::exists(path));
    }

    void fileInUseIsRetriedUntilReleased() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("running.exe"));
        writeFile(path, "x");
        RunningProgramLock lock(path);
        // A single attempt has to fail here, or the retries below would prove nothing.
        QVERIFY(!kavrin::platform::deleteFile(path));

        int waits = 0;
        kavrin::DeleteRetry retry;
        // Runs between attempts, so the test needs no real pause. Calls 1 and 2 leave the lock
        // alone and call 3 releases it; the next attempt succeeds, which leaves the count at 3.
        retry.wait = [&](int ms) {
            QCOMPARE(ms, 10);
            if (++waits == 3)
                lock.release(); // the earlier process of the relay ends
        };
        QVERIFY(kavrin::deleteFileWithRetry(path, retry));
        QCOMPARE(waits, 3);
        QVERIFY(!QFile::exists(path));
    }

    void fileThatStaysInUseGivesUpAfterTheTimeOut() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stuck.exe"));
        writeFile(path, "x");
        RunningProgramLock lock(path);
        kavrin::DeleteRetry retry;
        retry.timeout = 50ms;
        QVERIFY(!kavrin::deleteFileWithRetry(path, retry));
        QVERIFY(QFile::exists(path));
    }

    void readOnlyBitsAndClearing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f"));
        writeFile(path, "x");
        QVERIFY(!kavrin::platform::isReadOnly(path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        QVERIFY(kavrin::platform::isReadOnly(path));
        kavrin::platform::clearReadOnly(path);
        QVERIFY(!kavrin::platform::isReadOnly(path));
    }
};

QTEST_GUILESS_MAIN(TestFileWait)
#include "tst_filewait.moc"
