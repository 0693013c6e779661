// Replacement mode's job: the authentic new program renamed over the old one, retried within a
// bounded time only while the old one runs, the quit request sent only to the catalogue of the folder; and
// RunAndWait.
#include "atualiza/jobs/quitrequest.h"
#include "atualiza/jobs/replacement.h"
#include "atualiza/jobs/runandwait.h"
#include "atualiza/jobs/updatefiles.h"
#include "common/platform.h"
#include "common/processstarter.h"
#include "testclocks.h"
#include "tests/support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using namespace kavrin;
using namespace kavrin::update;
using kavrin::testsupport::FakeClock;
using kavrin::testsupport::readAll;
using kavrin::testsupport::RealClock;
using kavrin::testsupport::writeFile;

namespace {

class RecordingStarter : public ProcessStarter {
public:
    bool startProgram(const QString& program, const QStringList&, const QString&) override {
        started << program;
        return true;
    }
    bool shellOpen(const QString&, const QString&, const QString&) override { return false; }
    QStringList started;
};

} // namespace

class TestReplacement : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    signature::KeyPair m_maker;

    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void initTestCase() { m_maker = signature::generateKeyPair(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // "running": the old program holds its file, and the rename behaves as on Windows, where a
    // running program cannot be replaced (elsewhere the rename never waits for it).
    void replace_data() {
        QTest::addColumn<bool>("programExists");
        QTest::addColumn<bool>("running");       // the old program holds its file
        QTest::addColumn<int>("endsAfterQuits"); // it ends at this quit request; 0: never
        QTest::addColumn<bool>("leftoverOld");   // "kavrinold" of an earlier update
        QTest::addColumn<bool>("withId");        // the second command-line argument
        QTest::addColumn<bool>("tampered");
        QTest::addColumn<bool>("renameFails"); // an I/O error, not a running program
        QTest::addColumn<int>("outcome");
        const int replaced = int(Replacement::Outcome::Replaced);
        QTest::newRow("catalogue already ended")
            << true << false << 0 << false << true << false << false << replaced;
        QTest::newRow("without a second argument")
            << true << false << 0 << false << false << false << false << replaced;
        QTest::newRow("running catalogue: retried until it ends on the third quit request")
            << true << true << 3 << false << true << false << false << replaced;
        QTest::newRow("running catalogue never ends") << true << true << 0 << false << true << false << false
                                                      << int(Replacement::Outcome::OldProgramInUse);
        QTest::newRow("leftover kavrinold stays as it is")
            << true << false << 0 << true << true << false << false << replaced;
        QTest::newRow("no program yet") << false << false << 0 << false << true << false << false << replaced;
        QTest::newRow("tampered download") << true << false << 0 << false << true << true << false
                                           << int(Replacement::Outcome::DownloadRefused);
        QTest::newRow("rename fails: not retried, nothing lost")
            << true << false << 0 << false << true << false << true
            << int(Replacement::Outcome::CannotPutInPlace);
    }

    void replace() {
        QFETCH(bool, programExists);
        QFETCH(bool, running);
        QFETCH(int, endsAfterQuits);
        QFETCH(bool, leftoverOld);
        QFETCH(bool, withId);
        QFETCH(bool, tampered);
        QFETCH(bool, renameFails);
        QFETCH(int, outcome);

        const QByteArray newProgram(3000, 'N');
        writeFile(path(kDownloadedProgramFile), newProgram);
        writeFile(path(kDownloadedProgramFile + QStringLiteral(".sig")),
                  signature::signBytes(tampered ? QByteArray("other") : newProgram, m_maker.secretKey));
        writeFile(path(kCatalogueInfoFile), "30/09/2009\r\n18/06/2014\r\n2.11\r\n");
        if (programExists)
            writeFile(path(kProgramFile), "old program");
        if (leftoverOld)
            writeFile(path(kOldProgramFile), "older program");
        bool oldRunning = running;

        int quits = 0;
        std::function<void()> requestQuit;
        if (withId)
            requestQuit = [&] {
                if (++quits == endsAfterQuits)
                    oldRunning = false;
            };
        int renames = 0;
        bool touchedBeforeRename = false;
        ReplacementTiming timing;
        timing.rename = [&](const QString& source, const QString& target, bool* inUse) {
            ++renames;
            // Whatever happens, the name holds a whole program up to the rename.
            if (programExists && readAll(target) != QByteArray("old program"))
                touchedBeforeRename = true;
            *inUse = oldRunning;
            if (oldRunning || renameFails) {
                errno = EIO;
                return false;
            }
            return platform::renameOverProgram(source, target, inUse);
        };
        FakeClock clock;
        RecordingStarter starter;
        const Replacement result =
            replaceProgram(m_dir->path(), signature::parsePublicKeys(signature::toBase64(m_maker.publicKey)),
                           requestQuit, clock, starter, timing);

        QCOMPARE(int(result.outcome), outcome);
        QVERIFY(!touchedBeforeRename);
        QCOMPARE(readAll(path(kOldProgramFile)), leftoverOld ? QByteArray("older program") : QByteArray());
        switch (result.outcome) {
        case Replacement::Outcome::Replaced:
            QVERIFY(result.error.isEmpty());
            QCOMPARE(readAll(path(kProgramFile)), newProgram);
            QVERIFY(QFileInfo(path(kProgramFile)).isExecutable());
            QVERIFY(!QFileInfo::exists(path(kDownloadedProgramFile)));
            QVERIFY(!QFileInfo::exists(path(kDownloadedProgramFile + QStringLiteral(".sig"))));
            // The new program unpacks its own data and information.
            QVERIFY(!QFileInfo::exists(path(kCatalogueInfoFile)));
            QCOMPARE(starter.started, QStringList{path(kProgramFile)});
            QCOMPARE(quits, withId ? qMax(1, endsAfterQuits) : 0);
            // Retried only while the old program runs.
            QCOMPARE(renames > 1, running);
            break;
        case Replacement::Outcome::OldProgramInUse:
            QVERIFY2(result.error.contains(QStringLiteral("still in use after 60 seconds")),
                     qPrintable(result.error));
            QCOMPARE(readAll(path(kProgramFile)), QByteArray("old program"));
            QCOMPARE(readAll(path(kDownloadedProgramFile)), newProgram);
            QVERIFY(starter.started.isEmpty());
            QCOMPARE(clock.now, qint64(60000));
            // Asked about once a second, not on every attempt.
            QVERIFY2(quits >= 55 && quits <= 65, qPrintable(QString::number(quits)));
            break;
        case Replacement::Outcome::CannotPutInPlace:
            QVERIFY2(result.error.contains(QStringLiteral("cannot move")), qPrintable(result.error));
            QCOMPARE(renames, 1);
            QCOMPARE(readAll(path(kProgramFile)), QByteArray("old program"));
            QCOMPARE(readAll(path(kDownloadedProgramFile)), newProgram);
            QVERIFY(starter.started.isEmpty());
            break;
        case Replacement::Outcome::DownloadRefused:
            QVERIFY2(result.error.contains(QStringLiteral("not valid")), qPrintable(result.error));
            QCOMPARE(readAll(path(kProgramFile)), QByteArray("old program"));
            QVERIFY(!QFileInfo::exists(path(kDownloadedProgramFile)));
            QVERIFY(!QFileInfo::exists(path(kDownloadedProgramFile + QStringLiteral(".sig"))));
            QVERIFY(QFileInfo::exists(path(kCatalogueInfoFile)));
            QCOMPARE(starter.started, QStringList{path(kProgramFile)});
            QCOMPARE(quits, 0);
            QCOMPARE(renames, 0);
            break;
        }
        // Not refused: the new program waits under "kavrin.exet" or runs; either way the catalogue's
        // next start unpacks the information of the program it runs.
        if (result.outcome != Replacement::Outcome::DownloadRefused)
            QVERIFY(!QFileInfo::exists(path(kCatalogueInfoFile)));
    }

    // A real catalogue process holding its file: the new program takes the name at once (the
    // running one keeps its own copy) and the old one ends on the quit request.
    void runningCatalogueIsReplacedAndEndsOnTheQuitRequest() {
        const QString program = path(kProgramFile);
        QVERIFY(QFile::copy(QStringLiteral(KAVRIN_LOCK_HOLDER), program));
        const QByteArray newProgram(3000, 'N');
        writeFile(path(kDownloadedProgramFile), newProgram);
        writeFile(path(kDownloadedProgramFile + QStringLiteral(".sig")),
                  signature::signBytes(newProgram, m_maker.secretKey));
        QProcess catalogue;
        catalogue.start(program, {});
        QVERIFY(catalogue.waitForStarted(60000));
        QElapsedTimer waited;
        waited.start();
        while (!catalogue.canReadLine() && waited.elapsed() < 60000)
            catalogue.waitForReadyRead(1000);
        QCOMPARE(catalogue.readLine(), QByteArray("locked\n"));

        const qint64 id = catalogue.processId();
        int quits = 0;
        RealClock clock;
        RecordingStarter starter;
        const Replacement result = replaceProgram(
            m_dir->path(), signature::parsePublicKeys(signature::toBase64(m_maker.publicKey)),
            [&] { quits += requestCatalogueQuit(id, m_dir->path()) ? 1 : 0; }, clock, starter);
        QVERIFY2(result.outcome == Replacement::Outcome::Replaced, qPrintable(result.error));
        QCOMPARE(quits, 1);
        QVERIFY(catalogue.state() == QProcess::NotRunning || catalogue.waitForFinished(60000));
        QCOMPARE(catalogue.exitStatus(), QProcess::CrashExit);
        QCOMPARE(readAll(program), newProgram);
        QVERIFY(!QFileInfo::exists(path(kOldProgramFile)));
    }

    void catalogueId_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<qint64>("id"); // 0: refused
        QTest::newRow("process id") << "4242" << qint64(4242);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("negative") << "-1" << qint64(0);
        QTest::newRow("not a number") << "12ab" << qint64(0);
        QTest::newRow("missing") << "" << qint64(0);
    }

    void catalogueId() {
        QFETCH(QString, argument);
        QFETCH(qint64, id);
        qint64 parsed = 0;
        QCOMPARE(parseCatalogueId(argument, &parsed), id != 0);
        QCOMPARE(parsed, id);
    }

    // A real process gets the request only when it runs the catalogue's program file from the
    // folder itself: a folder whose name merely begins like it, or one below it, is another.
    void quitRequestGoesOnlyToTheCatalogueOfTheFolder_data() {
        QTest::addColumn<QString>("programFolder"); // beside the catalogue folder "catalogue"
        QTest::addColumn<QString>("programName");
        QTest::addColumn<bool>("sent");
        QTest::newRow("the catalogue of the folder") << "catalogue"
                                                     << "kavrin.exe" << true;
        QTest::newRow("unrelated folder") << "elsewhere"
                                          << "kavrin.exe" << false;
        QTest::newRow("sibling folder whose name extends the folder's") << "catalogue2"
                                                                        << "kavrin.exe" << false;
        QTest::newRow("subfolder") << "catalogue/sub"
                                   << "kavrin.exe" << false;
        QTest::newRow("another program of the folder") << "catalogue"
                                                       << "other.exe" << false;
        QTest::newRow("the catalogue moved aside while it runs") << "catalogue"
                                                                 << "kavrinold" << true;
    }

    void quitRequestGoesOnlyToTheCatalogueOfTheFolder() {
        QFETCH(QString, programFolder);
        QFETCH(QString, programName);
        QFETCH(bool, sent);
        const QString folder = path(QStringLiteral("catalogue"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(path(programFolder)));
        const QString program = QDir(path(programFolder)).filePath(programName);
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
        QProcess catalogue;
        catalogue.start(program, {QStringLiteral("120")});
        QVERIFY(catalogue.waitForStarted(60000));

        QCOMPARE(requestCatalogueQuit(catalogue.processId(), folder), sent);
        if (sent) {
            QVERIFY(catalogue.waitForFinished(60000));
            QCOMPARE(catalogue.exitStatus(), QProcess::CrashExit); // ended by the signal
        } else {
            QCOMPARE(catalogue.state(), QProcess::Running);
        }
        // The test program itself is no catalogue program, whatever its folder.
        QVERIFY(!requestCatalogueQuit(QCoreApplication::applicationPid(),
                                      QFileInfo(QCoreApplication::applicationFilePath()).path()));
    }

    void runAndWait() {
        writeFile(path(kDataAccessInstaller), "#!/bin/sh\nsleep 0.2\necho installed > \"$PWD/marker\"\n");
        QVERIFY(RunAndWait(m_dir->path(), kDataAccessInstaller));
        // Returns only once the installer has ended, which ran in the catalogue folder.
        QCOMPARE(readAll(path(QStringLiteral("marker"))), QByteArray("installed\n"));
        QVERIFY(!RunAndWait(m_dir->path(), kDcom95Installer));
    }
};

QTEST_GUILESS_MAIN(TestReplacement)
#include "tst_replacement.moc"
