// The data install killed (SIGKILL) while it unpacks: afterwards the catalogue folder holds the
// old stamp with the old tables or the new stamp with the new ones, and the next run completes.
#include "atualiza/jobs/datainstall.h"
#include "atualiza/jobs/updatefiles.h"
#include "common/stagedextract.h"
#include "tests/support/testfiles.h"
#include "zipfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin;
using namespace kavrin::update;
using kavrin::testsupport::readAll;
using kavrin::testsupport::writeFile;

namespace {

const QByteArray kOldInfo = "30/09/2009\r\n18/06/2014\r\n2.11\r\n";
const QByteArray kNewInfo = "30/09/2009\r\n01/01/2015\r\n2.12\r\n";
constexpr int kTables = 24;

QString tableName(int i) {
    return QStringLiteral("table%1").arg(i, 2, 10, QLatin1Char('0'));
}

// Table bytes that deflate only a little, so unpacking takes a moment.
QByteArray tableBytes(char version, int i) {
    QByteArray bytes(512 * 1024, Qt::Uninitialized);
    quint32 state = quint32(i * 7919 + version);
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    bytes[0] = version;
    return bytes;
}

} // namespace

class TestKilledInstall : public QObject {
    Q_OBJECT
    QTemporaryDir m_work;
    QByteArray m_archive;
    QByteArray m_signature;
    signature::KeyPair m_maker;

    // The catalogue folder just after a verified download, before the install.
    void prepare(const QString& folder) {
        writeFile(QDir(folder).filePath(kDataArchiveFile), m_archive);
        writeFile(QDir(folder).filePath(kDataArchiveFile + QStringLiteral(".sig")), m_signature);
        writeFile(QDir(folder).filePath(kServerInfoFile), kNewInfo);
    }

    // 'o' or 'n' when the stamp and every table agree, else a description of the mix.
    QByteArray state(const QString& folder) {
        const QByteArray info = readAll(QDir(folder).filePath(kCatalogueInfoFile));
        const char version = info == kOldInfo ? 'o' : info == kNewInfo ? 'n' : '?';
        for (int i = 0; i < kTables; ++i) {
            const QByteArray table = readAll(QDir(folder).filePath(tableName(i)));
            if (table != tableBytes(version, i))
                return "stamp " + QByteArray(1, version) + " but " + tableName(i).toUtf8() + " differs";
        }
        return QByteArray(1, version);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_work.isValid());
        m_maker = signature::generateKeyPair();
        QList<testsupport::ZipEntry> entries;
        for (int i = 0; i < kTables; ++i)
            entries.append({tableName(i).toUtf8(), tableBytes('n', i)});
        m_archive = readAll(testsupport::writeZip(m_work.filePath(QStringLiteral("data.zip")), entries));
        m_signature = signature::signBytes(m_archive, m_maker.secretKey);
    }

    void killedWhileUnpacking() {
        QTemporaryDir catalogue;
        const QString folder = catalogue.path();
        writeFile(QDir(folder).filePath(kCatalogueInfoFile), kOldInfo);
        for (int i = 0; i < kTables; ++i)
            writeFile(QDir(folder).filePath(tableName(i)), tableBytes('o', i));
        prepare(folder);

        QProcess install;
        install.start(QStringLiteral(KAVRIN_INSTALL_HELPER),
                      {folder, signature::toBase64(m_maker.publicKey)});
        QVERIFY(install.waitForStarted(60000));
        // Killed as soon as the unpacking has begun (or at its end, on a fast machine).
        const auto staging = [&folder] {
            return QDir(folder).entryList({kStagingFolderPrefix + QLatin1Char('*')},
                                          QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const auto unpacking = [&] {
            const QStringList found = staging();
            return !found.isEmpty() && QFileInfo::exists(QDir(folder).filePath(
                                           found.first() + QLatin1Char('/') + kStagedFilesFolder));
        };
        QTRY_VERIFY_WITH_TIMEOUT(unpacking() || install.state() == QProcess::NotRunning, 60000);
        install.kill();
        QVERIFY(install.state() == QProcess::NotRunning || install.waitForFinished(60000));

        // What the catalogue would start on once the next check has looked at the folder.
        QVERIFY(finishInterruptedInstall(folder).ok);
        const QByteArray afterKill = state(folder);
        QVERIFY2(afterKill == "o" || afterKill == "n", afterKill.constData());

        // The next check: an old stamp downloads the archive again and installs it.
        if (afterKill == "o") {
            prepare(folder);
            const DataInstall again = installDataArchive(
                folder, signature::parsePublicKeys(signature::toBase64(m_maker.publicKey)));
            QVERIFY2(again.ok, qPrintable(again.error));
        }
        QCOMPARE(state(folder), QByteArray("n"));
        QVERIFY(staging().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestKilledInstall)
#include "tst_killedinstall.moc"
