// Downloads put in place only when complete and authentic; the data archive installed through a
// staging folder, so that a kill at any moment leaves the old stamp or the complete new data.
#include "atualiza/jobs/datainstall.h"
#include "atualiza/jobs/downloadacceptance.h"
#include "atualiza/jobs/updatefiles.h"
#include "common/platform.h"
#include "common/stagedextract.h"
#include "tests/support/testfiles.h"
#include "zipfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace kavrin;
using namespace kavrin::update;
using kavrin::testsupport::readAll;
using kavrin::testsupport::writeFile;
using kavrin::testsupport::writeZip;
using kavrin::testsupport::ZipEntry;

namespace {

// Drives the two steps that change a catalogue folder: accepting a downloaded file under its final
// name, and installing the data archive, including the finishing of an install that was cut off.
// Each test prepares real files in a temporary folder, makes one call and then compares the
// folder's contents byte by byte, so a refusal has to show in the files as well as in the result.
// Keys are generated once and shared, while the folder is built anew for each test and each data
// row. Interrupted installs are imitated by laying out the staging folder by hand, with or without
// its ready marker.
const QByteArray kOldInfo = "30/09/2009\r\n18/06/2014\r\n2.11\r\n";
const QByteArray kServerInfo = "30/09/2009\r\n01/01/2015\r\n2.12\r\n";
const QString kTable = QStringLiteral("72e480558308e4b1c3db175b79c5cc80");

// The staging folder a killed install left: its files, and the marker once it was ready.
// (Functions: the names they are made of are set up in another unit.)
QString stagedFiles() {
    // finishInterruptedInstall is given only the catalogue folder, so it has to find this staging
    // folder by itself. The trailing slash lets callers append a file name directly.
    return kavrin::kStagingFolderPrefix + QStringLiteral("k1ll3d/") + kavrin::kStagedFilesFolder +
           QLatin1Char('/');
}
QString stagedMarker() {
    // Must name the same staging folder as stagedFiles(), since the marker speaks for the files
    // beside it.
    return kavrin::kStagingFolderPrefix + QStringLiteral("k1ll3d/") + kavrin::kStagingReadyFolder +
           QLatin1Char('/');
}

// Whether any staging folder is left in the folder.
bool stagingLeft(const QString& folder) {
    // Hidden and NoDotAndDotDot keep the answer right even for a prefix that begins with a dot.
    // Files count as well as folders.
    return !QDir(folder)
                .entryList({kavrin::kStagingFolderPrefix + QLatin1Char('*')},
                           QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                .isEmpty();
}

// Every file below the folder with its bytes.
std::map<QString, QByteArray> snapshot(const QString& folder) {
    // Keyed by relative path, so comparing two maps finds missing, extra and changed files at
    // once. Empty folders do not appear in it, which is why refused() also asks stagingLeft().
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = readAll(path);
    }
    return files;
}

} // namespace

// Qt Test runs initTestCase() once and init() before every test function and every data row. A
// slot ending in _data only supplies the rows for the slot of the same name without the ending.
class TestDataInstall : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Signs whatever a test does not explicitly have signed by another key or left unsigned.
    signature::KeyPair m_maker;
    signature::KeyPair m_second;
    // Holds three keys; m_maker is the second and m_second the third.
    signature::PublicKeys m_accepted;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    // A file of a folder that may not exist yet.
    QString writeNested(const QString& name, const QByteArray& bytes) {
        // The parent folders must exist before the file can be opened for writing; mkpath also
        // succeeds when they already do.
        QDir().mkpath(QFileInfo(path(name)).path());
        return writeFile(path(name), bytes);
    }

    // Writes a file with a signature of its bytes by the given key (none: unsigned).
    void writeSigned(const QString& name, const QByteArray& bytes, const signature::KeyPair* signer,
                     const QString& signatureName = {}) {
        writeFile(path(name), bytes);
        // The signature covers the bytes passed in, not the file, so a test can overwrite the file
        // afterwards and leave a signature that no longer fits.
        if (signer)
            writeFile(path(signatureName.isEmpty() ? name + QStringLiteral(".sig") : signatureName),
                      signature::signBytes(bytes, signer->secretKey));
    }

private slots:
    void initTestCase() {
        m_maker = signature::generateKeyPair();
        m_second = signature::generateKeyPair();
        // The first key's secret half is thrown away at once, so nothing here is signed by it. A
        // check that tried only the first key would therefore refuse every download in these
        // tests.
        m_accepted = signature::parsePublicKeys(signature::toBase64(signature::generateKeyPair().publicKey) +
                                                QLatin1Char(';') + signature::toBase64(m_maker.publicKey) +
                                                QLatin1Char(';') + signature::toBase64(m_second.publicKey));
        QVERIFY(m_accepted.ok());
    }

    // A catalogue folder with its data, one table read-only, and the server's new information.
    void init() {
        // Assigning a new folder deletes the previous one with its contents, so no row sees what
        // another left.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        writeFile(path(kCatalogueInfoFile), kOldInfo);
        writeFile(path(kTable), "old table");
        // Set after the writing, which needs a writable file. install() later expects new bytes
        // under this name, so a read-only table must not stop the install.
        QFile::setPermissions(path(kTable), QFileDevice::ReadOwner);
        writeFile(path(QStringLiteral("kavrin.exe")), "old program");
        writeFile(path(kServerInfoFile), kServerInfo);
    }

    void acceptDownload_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("size");
        // "tamper", "nosig", "stranger", "nokeys", "second", "unlisted", "other role" or ""
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<QString>("reason"); // empty: accepted
        // The limit is inclusive: 2,500,000 bytes pass and one byte fewer is refused. The other
        // program rows use 2,600,000, so that their refusals cannot come from the size.
        QTest::newRow("program of 2,500,000 bytes") << "program" << 2500000 << QByteArray() << QString();
        QTest::newRow("program of 2,499,999 bytes")
            << "program" << 2499999 << QByteArray() << "has 2499999 bytes, fewer than the 2500000";
        QTest::newRow("tampered program") << "program" << 2600000 << QByteArray("tamper") << "not valid";
        QTest::newRow("program without signature")
            << "program" << 2600000 << QByteArray("nosig") << "cannot read the signature";
        QTest::newRow("program signed by a stranger")
            << "program" << 2600000 << QByteArray("stranger") << "not valid for any accepted key";
        QTest::newRow("no accepted key") << "program" << 2600000 << QByteArray("nokeys") << "no public key";
        QTest::newRow("archive signed by the third key")
            << "data" << 1000 << QByteArray("second") << QString();
        // The minimum size applies to the program only: 10 bytes are enough for an archive.
        QTest::newRow("small archive") << "data" << 10 << QByteArray() << QString();
        QTest::newRow("installer") << "dcom95.exe" << 3000 << QByteArray() << QString();
        QTest::newRow("tampered installer") << "mdac_typ.exe" << 3000 << QByteArray("tamper") << "not valid";
        // In this row and the next the signature is valid; only the comparison with the release
        // information can refuse the file.
        QTest::newRow("signed program the release does not list")
            << "program" << 2600000 << QByteArray("unlisted") << "does not list it";
        QTest::newRow("signed installer the release lists as the program")
            << "dcom95.exe" << 3000 << QByteArray("other role") << "as the program, not as the installer";
    }

    void acceptDownload() {
        QFETCH(QString, what);
        QFETCH(int, size);
        QFETCH(QByteArray, change);
        QFETCH(QString, reason);
        // Any other value is taken as the installer's own file name.
        const Download download = what == QLatin1String("program") ? programDownload()
                                  : what == QLatin1String("data")  ? dataDownload()
                                                                   : installerDownload(what);
        // What an earlier run left under the final name is replaced, never mixed.
        writeFile(path(download.file), "earlier download");
        const QByteArray bytes(size, 'b');
        const signature::KeyPair stranger = signature::generateKeyPair();
        // The remaining changes, such as "tamper" or "unlisted", keep the maker's valid signature,
        // so each row has one reason to fail.
        const signature::KeyPair* signer = change == "nosig"      ? nullptr
                                           : change == "stranger" ? &stranger
                                           : change == "second"   ? &m_second
                                                                  : &m_maker;
        writeSigned(download.partialFile, bytes, signer, download.signatureFile);
        // Replaces only the last byte, so the length stays the same and a size check cannot notice
        // it. The signature on disk still belongs to the original bytes.
        if (change == "tamper")
            writeFile(path(download.partialFile), QByteArray(size - 1, 'b') + 'c');

        // The release lists the file as it lies there, so the signature is what refuses a tampered one.
        release::ReleaseInformation information;
        information.release = 3;
        if (change != "unlisted") {
            // Read after the tampering, so the listed size and hash fit the changed file too.
            const QByteArray onDisk = readAll(path(download.partialFile));
            information.entries.push_back({download.releaseName,
                                           change == "other role" ? release::Role::Program : download.role,
                                           onDisk.size(), release::sha256OfBytes(onDisk)});
        }

        // The qualification is needed: inside this class the plain name finds the test slot, which
        // hides the function.
        const Acceptance result = update::acceptDownload(
            m_dir->path(), download, change == "nokeys" ? signature::PublicKeys{} : m_accepted, information);
        QCOMPARE(result.ok, reason.isEmpty());
        // Both working files must be gone whether the download was accepted or refused, so that
        // nothing of it is left for a later run.
        QVERIFY(!QFileInfo::exists(path(download.partialFile)));
        QVERIFY(!QFileInfo::exists(path(download.signatureFile)));
        if (result.ok) {
            QCOMPARE(readAll(path(download.file)), bytes);
            // verifyFile gets only the path and the keys, so the signature must have followed the
            // file to its final name.
            QVERIFY(signature::verifyFile(path(download.file), m_accepted).valid);
        } else {
            QVERIFY2(result.error.contains(reason), qPrintable(result.error));
            QCOMPARE(readAll(path(download.file)), QByteArray("earlier download"));
        }
    }

    void install() {
        // The three entries cover a read-only table to replace, a file whose folders do not exist
        // yet, and an information file. Only the first two count as installed, and the third one's
        // bytes must not become the catalogue's information.
        writeSigned(kDataArchiveFile,
                    readAll(writeZip(path(QStringLiteral("built.zip")),
                                     {{kTable.toUtf8(), "new table"},
                                      {"sub/deep/table", "deep"},
                                      {"atual2009.inf", "the archive's own copy"}})),
                    &m_maker);
        // It was built inside the catalogue folder and would otherwise show up in the listing at
        // the end.
        QFile::remove(path(QStringLiteral("built.zip")));

        const DataInstall result = installDataArchive(m_dir->path(), m_accepted);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.filesInstalled, 2);
        QCOMPARE(readAll(path(kTable)), QByteArray("new table"));
        QCOMPARE(readAll(path(QStringLiteral("sub/deep/table"))), QByteArray("deep"));
        // The server's information becomes the catalogue's; nothing of the install stays.
        QCOMPARE(readAll(path(kCatalogueInfoFile)), kServerInfo);
        // The complete listing proves that the archive, its signature, the server's information
        // and the staging folder are gone, and that the program was left alone.
        QCOMPARE(
            QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
            QStringList({kTable, kCatalogueInfoFile, QStringLiteral("kavrin.exe"), QStringLiteral("sub")}));
    }

    void refused_data() {
        QTest::addColumn<QList<ZipEntry>>("entries");
        QTest::addColumn<QByteArray>("change"); // "tamper", "shortinfo", "limit" or ""
        QTest::addColumn<QString>("reason");
        const QList<ZipEntry> good{{kTable.toUtf8(), "new table"}};
        // The harmless entry comes first, so an install that wrote entries straight into the
        // folder would already have replaced the table before meeting the bad name.
        QTest::newRow("name leaving the folder")
            << QList<ZipEntry>{{kTable.toUtf8(), "new table"}, {"../evil", "x"}} << QByteArray()
            << "would land outside the folder";
        QTest::newRow("absolute name")
            << QList<ZipEntry>{{"/tmp/evil", "x"}} << QByteArray() << "would land outside the folder";
        QTest::newRow("symbolic link")
            << QList<ZipEntry>{{kTable.toUtf8(), "new"}, {"link", "/etc/passwd", true}} << QByteArray()
            << "symbolic link";
        // With the limit of 1024 set in refused(), the 2-byte entry fits and the 4096-byte one
        // does not.
        QTest::newRow("oversized entry") << QList<ZipEntry>{{"small", "ok"}, {"big", QByteArray(4096, 'x')}}
                                         << QByteArray("limit") << "larger than allowed";
        QTest::newRow("tampered archive") << good << QByteArray("tamper") << "not valid";
        // Here the archive itself is good; the refusal comes from the information that would
        // become the new stamp.
        QTest::newRow("server information of two lines") << good << QByteArray("shortinfo") << "2 lines";
    }

    void refused() {
        QFETCH(QList<ZipEntry>, entries);
        QFETCH(QByteArray, change);
        QFETCH(QString, reason);
        QByteArray archive = readAll(writeZip(path(QStringLiteral("built.zip")), entries));
        QFile::remove(path(QStringLiteral("built.zip")));
        // Even the archives with bad entries carry a valid signature, so their refusal has to come
        // from the check of the contents.
        writeSigned(kDataArchiveFile, archive, &m_maker);
        if (change == "tamper") {
            // Flipping one bit always changes the byte and keeps the size, while the signature
            // file stays that of the untouched archive.
            archive[archive.size() / 2] = char(archive[archive.size() / 2] ^ 0x40);
            writeFile(path(kDataArchiveFile), archive);
        } else if (change == "shortinfo") {
            writeFile(path(kServerInfoFile), "30/09/2009\r\n01/01/2015\r\n");
        }
        // Taken after all preparations. Only the archive and its signature are struck out, so the
        // server's information must survive a refusal along with the tables.
        auto before = snapshot(m_dir->path());
        before.erase(kDataArchiveFile);
        before.erase(kDataArchiveFile + QStringLiteral(".sig"));

        ZipLimits limits;
        if (change == "limit")
            limits.maxEntrySize = 1024;
        const DataInstall result = installDataArchive(m_dir->path(), m_accepted, limits);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
        // Nothing written, the old stamp kept (the next check tries again), the archive gone.
        QCOMPARE(snapshot(m_dir->path()), before);
        QVERIFY(!stagingLeft(m_dir->path()));
    }

    void anUnpackingCutOffIsDropped() {
        // There is no ready marker, so the staged files may be incomplete and must not reach the
        // table. Dropping them counts as success with 0 files installed.
        writeNested(stagedFiles() + kTable, "half a tab");
        writeFile(path(kDataArchiveFile), "half an archive");
        const DataInstall result = finishInterruptedInstall(m_dir->path());
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.filesInstalled, 0);
        QVERIFY(!stagingLeft(m_dir->path()));
        QCOMPARE(readAll(path(kTable)), QByteArray("old table"));
        QCOMPARE(readAll(path(kCatalogueInfoFile)), kOldInfo);
    }

    void aMoveCutOffIsCompleted() {
        // Killed after the unpacking was complete and one file was already in place.
        writeFile(path(QStringLiteral("moved")), "new, already moved");
        // Two files are still staged, so the result counts 2; the one moved before the kill is not
        // counted again.
        writeNested(stagedFiles() + kTable, "new table");
        writeNested(stagedFiles() + QStringLiteral("sub/table"), "new sub");
        // The marker folder carries the new information itself, from which the stamp can be
        // completed.
        writeNested(stagedMarker() + kCatalogueInfoFile, kServerInfo);
        // These bytes are no archive, so the install can only be finished from the staged files.
        writeFile(path(kDataArchiveFile), "the verified archive");

        const DataInstall result = finishInterruptedInstall(m_dir->path());
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.filesInstalled, 2);
        QCOMPARE(readAll(path(kTable)), QByteArray("new table"));
        QCOMPARE(readAll(path(QStringLiteral("sub/table"))), QByteArray("new sub"));
        QCOMPARE(readAll(path(kCatalogueInfoFile)), kServerInfo);
        QVERIFY(!stagingLeft(m_dir->path()));
        QVERIFY(!QFileInfo::exists(path(kDataArchiveFile)));
        QVERIFY(!QFileInfo::exists(path(kServerInfoFile)));
    }

    void nothingToFinish() {
        // init() leaves the server's information in the folder, and without a staging folder even
        // that must stay as it is.
        const auto before = snapshot(m_dir->path());
        QVERIFY(finishInterruptedInstall(m_dir->path()).ok);
        QCOMPARE(snapshot(m_dir->path()), before);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDataInstall)
#include "tst_datainstall.moc"
