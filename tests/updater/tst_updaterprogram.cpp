// The real atualiza.exe as a process: one updater per user, and a mode without a job that keeps
// its window open until the user closes it.
#include "atualiza/core/singleinstance.h"
#include "atualiza/core/updatersettings.h"
#include "common/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace atualiza;

namespace {

const QString kProgram = QStringLiteral(KAVRIN_BIN_DIR "/atualiza.exe");

// Whether some process holds the updater's lock.
bool lockIsTaken() {
    const int fd = ::open(QFile::encodeName(SingleInstance::lockPath()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return taken;
}

void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(30000);
    }
}

} // namespace

class TestUpdaterProgram : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void secondInstanceEndsAtOnce();

private:
    QString m_program;
    QTemporaryDir m_folder;
};

void TestUpdaterProgram::initTestCase() {
    // The updater works in its own folder: a copy in a folder of the test's.
    QVERIFY(m_folder.isValid());
    m_program = QDir(m_folder.path()).filePath(QStringLiteral("atualiza.exe"));
    QVERIFY(QFile::copy(kProgram, m_program));
    // No server answers (a port nobody listens on): the check fails at once.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    kavrin::SettingsStore().writeString(settings::kUpdateKey, settings::kServerValue,
                                        QStringLiteral("http://127.0.0.1:%1").arg(port));
}

void TestUpdaterProgram::secondInstanceEndsAtOnce() {
    QProcess first;
    first.setWorkingDirectory(m_folder.path());
    first.start(m_program, {QStringLiteral("3")});
    QVERIFY(first.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(lockIsTaken(), 30000);

    QProcess second;
    second.setWorkingDirectory(m_folder.path());
    second.start(m_program, {QStringLiteral("1")});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QCOMPARE(second.readAllStandardError(), QByteArray());

    // The first one keeps its window open (mode 3 ends with "Done." and waits for the user), and
    // wrote nothing into its folder.
    QVERIFY(!first.waitForFinished(500));
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("atualiza.exe")});

    // An updater that was killed leaves no stale lock behind.
    first.kill();
    QVERIFY(first.waitForFinished(30000));
    QVERIFY(!lockIsTaken());
    QProcess third;
    third.setWorkingDirectory(m_folder.path());
    third.start(m_program, {QStringLiteral("3")});
    QVERIFY(third.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(lockIsTaken(), 30000);
    QCOMPARE(third.state(), QProcess::Running);
    stop(third);
}

QTEST_GUILESS_MAIN(TestUpdaterProgram)
#include "tst_updaterprogram.moc"
