/*
 * Runs kavrin::extractZip on small archives that the tests build themselves, with libzip or from
 * raw bytes, and compares the returned ZipResult with what is on disk afterwards. Refusals are
 * checked from both sides, by the error text and by the absence of files. Entry names also go
 * straight to isSafeEntryName, and on Linux the loading of the libzip function table is checked,
 * with the errors of a failed load. Every test works in its own temporary folder, so the tests
 * share no state and can run singly.
 */
#include "common/platform.h"
#include "common/zipapi.h"
#include "common/zipextract.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

using namespace kavrin::testsupport;

namespace {

// A name ending in '/' makes a folder entry, whose data and symlink are then ignored. With symlink
// set, data holds the target of the link.
struct ZipEntry {
    QByteArray name;
    QByteArray data;
    bool symlink = false;
};

// Writes the entries in list order, which lets a test put a good entry before a bad one.
// ZIP_TRUNCATE drops whatever an older file at the path held. The path comes back so that the call
// can be used as an initialiser.
QString writeZip(const QString& path, const QList<ZipEntry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const ZipEntry& entry : entries) {
        if (entry.name.endsWith('/')) {
            zip_dir_add(archive, entry.name.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // libzip keeps the buffer until zip_close: hand it a copy it frees itself (an empty
        // entry needs no buffer at all).
        void* copy = nullptr;
        if (!entry.data.isEmpty()) {
            copy = malloc(size_t(entry.data.size()));
            memcpy(copy, entry.data.constData(), size_t(entry.data.size()));
        }
        // The last argument, 1, lets libzip release the buffer with free(), which is why the copy
        // comes from malloc. An empty entry passes a null buffer of length 0 and 0 here, as there
        // is nothing to free.
        zip_source_t* source =
            zip_source_buffer(archive, copy, zip_uint64_t(entry.data.size()), copy ? 1 : 0);
        // On success the archive owns the source and it must not be freed here; on -1 it still
        // belongs to the caller.
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source); // the archive did not take it
            continue;
        }
        // For a Unix entry the upper 16 bits of the external attributes hold the file mode. Octal
        // 0120777 is the symbolic link type 0120000 with permissions 0777, so the shift by 16 puts
        // it in place.
        if (entry.symlink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
    }
    // libzip writes the file only at this point, so no test can read the archive before writeZip
    // returns.
    zip_close(archive);
    return path;
}

// Lists a single level, files and folders alike, sorted by name. Hidden entries are included so
// that a leftover with a leading dot shows too. A folder that does not exist gives an empty list.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        files.append(name);
    return files;
}

} // namespace

class TestZipExtract : public QObject {
    Q_OBJECT
private slots:
    void extractsEveryEntryAndOverwrites() {
        QTemporaryDir work;
        const QString folder = work.filePath(QStringLiteral("catalogue"));
        QDir().mkpath(folder);
        const QString existing = QDir(folder).filePath(QStringLiteral("72e480558308e4b1c3db175b79c5cc80"));
        QFile file(existing);
        file.open(QIODevice::WriteOnly);
        file.write("old");
        file.close();
        // Read permission alone makes an ordinary open for writing fail, so the extraction has to
        // cope with a read-only file in its way and not just with an existing one.
        QFile::setPermissions(existing, QFileDevice::ReadOwner);

        const QString archive = writeZip(work.filePath(QStringLiteral("a.zip")),
                                         {{"72e480558308e4b1c3db175b79c5cc80", QByteArray(100000, 'm')},
                                          {"docs/", {}},
                                          {"docs/readme.txt", "hello"},
                                          {"empty", {}}});
        const kavrin::ZipResult result = kavrin::extractZip(archive, folder);
        QVERIFY2(result.ok, qPrintable(result.error));
        // Three, not four: the folder entry "docs/" does not count as a written file, while the
        // entry without data does.
        QCOMPARE(result.filesWritten, 3);
        QCOMPARE(readAll(existing), QByteArray(100000, 'm'));
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("docs/readme.txt"))), QByteArray("hello"));
        // An entry of zero bytes must still leave a file behind.
        QVERIFY(QFileInfo(QDir(folder).filePath(QStringLiteral("empty"))).isFile());
    }

    void hostileArchivesAreRefusedWhole_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("symlink");
        QTest::newRow("parent step") << QByteArray("../escaped") << false;
        // Going into "a" and up twice ends one level above the target, so looking only at the
        // start of the name would not catch it.
        QTest::newRow("parent step inside") << QByteArray("a/../../escaped") << false;
        QTest::newRow("absolute") << QByteArray("/tmp/escaped") << false;
        // Drive letters and backslashes have a meaning only on Windows, yet these rows expect a
        // refusal on every platform.
        QTest::newRow("drive letter") << QByteArray("C:/escaped") << false;
        QTest::newRow("backslash") << QByteArray("..\\escaped") << false;
        // The name is harmless here; the link type in the entry's attributes is the sole ground
        // for refusal.
        QTest::newRow("symbolic link") << QByteArray("link") << true;
    }

    void hostileArchivesAreRefusedWhole() {
        QFETCH(QByteArray, name);
        QFETCH(bool, symlink);
        QTemporaryDir work;
        // The target lies one level down inside "catalogue", so a file written by "../escaped"
        // would land in a folder that this test can list.
        const QString folder = work.filePath(QStringLiteral("catalogue/inner"));
        QDir().mkpath(folder);
        // The good entry comes first: an extractor that checked names one by one while writing
        // would leave "harmless" behind, and the empty folder below would not hold.
        const QString archive = writeZip(work.filePath(QStringLiteral("hostile.zip")),
                                         {{"harmless", "first"}, {name, "/etc/passwd", symlink}});
        const kavrin::ZipResult result = kavrin::extractZip(archive, folder);
        QVERIFY(!result.ok);
        // The word tells a refusal apart from other failures, such as an archive that could not be
        // read.
        QVERIFY2(result.error.contains(QStringLiteral("refused")), qPrintable(result.error));
        QVERIFY(filesBelow(folder).isEmpty());
        QCOMPARE(filesBelow(work.filePath(QStringLiteral("catalogue"))),
                 QStringList{QStringLiteral("inner")});
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/escaped")));
    }

    // Two entries of 4000 bytes against one lowered limit at a time, the others staying at their
    // defaults. 4000 exceeds the entry limit of 3000; 4000 + 4000 = 8000 exceeds the total of 6000
    // although neither entry does alone; two entries exceed a count of 1.
    void sizesBeyondTheLimitsStop() {
        QTemporaryDir work;
        const QString archive = writeZip(work.filePath(QStringLiteral("big.zip")),
                                         {{"a", QByteArray(4000, 'a')}, {"b", QByteArray(4000, 'b')}});
        kavrin::ZipLimits entryLimit;
        entryLimit.maxEntrySize = 3000;
        QVERIFY(!kavrin::extractZip(archive, work.path(), entryLimit).ok);
        kavrin::ZipLimits totalLimit;
        totalLimit.maxTotalSize = 6000;
        QVERIFY(!kavrin::extractZip(archive, work.path(), totalLimit).ok);
        kavrin::ZipLimits countLimit;
        countLimit.maxEntries = 1;
        QVERIFY(!kavrin::extractZip(archive, work.path(), countLimit).ok);
    }

    // Letters of several scripts, in the archive's path and in the folder, reach libzip and the
    // messages whole.
    void pathsInAnyScript() {
        QTemporaryDir work;
        const QString folder = work.filePath(QStringLiteral("Каталог-Ωμέγα-目录"));
        QVERIFY(QDir().mkpath(folder));
        const QString archive = writeZip(QDir(folder).filePath(QStringLiteral("каталог.zip")),
                                         {{"72e480558308e4b1c3db175b79c5cc80", "rows"}});
        // The target folder has not been created, so extraction has to make it, under a name that
        // is not ASCII.
        const kavrin::ZipResult result =
            kavrin::extractZip(archive, QDir(folder).filePath(QStringLiteral("папка")));
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("папка/72e480558308e4b1c3db175b79c5cc80"))),
                 QByteArray("rows"));

        const QString missing = QDir(folder).filePath(QStringLiteral("нет.zip"));
        const kavrin::ZipResult failed = kavrin::extractZip(missing, folder);
        QVERIFY(!failed.ok);
        // The message shows the path with the platform's own separators, hence the conversion
        // before comparing.
        QVERIFY2(
            failed.error.startsWith(QDir::toNativeSeparators(missing) + QStringLiteral(": not a readable")),
            qPrintable(failed.error));
    }

    void damagedArchivesFailWithTheirName_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a zip") << QByteArray("this is no archive at all");
        // A file of zero bytes must fail as well, and not pass for an archive without entries.
        QTest::newRow("empty file") << QByteArray();
    }

    void damagedArchivesFailWithTheirName() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir work;
        const QString path = work.filePath(QStringLiteral("kavrin2009.zip"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        const kavrin::ZipResult result = kavrin::extractZip(path, work.filePath(QStringLiteral("out")));
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(QStringLiteral("kavrin2009.zip")), qPrintable(result.error));
    }

    void truncatedEntryDataFails() {
        QTemporaryDir work;
        const QString path =
            writeZip(work.filePath(QStringLiteral("t.zip")), {{"table", QByteArray(50000, 'q')}});
        // The local header takes 30 bytes and the name "table" 5, so the entry's data begins no
        // earlier than offset 35. XOR with a nonzero value changes each byte from 60 to 89, and
        // the length stays the same, so the offsets in the directory still hold.
        QByteArray bytes = readAll(path);
        // Damage the deflated data of the only entry; the directory at the end stays intact.
        for (int i = 60; i < 90; ++i)
            bytes[i] = char(bytes[i] ^ 0x5a);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        const QString out = work.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        QVERIFY(!kavrin::extractZip(path, out).ok);
        QVERIFY(filesBelow(out).isEmpty()); // the half-written file is not left behind
    }

#ifdef Q_OS_LINUX
    // Extraction loads libzip on first use, not at the program's start.
    void zipLibraryIsLoadedOnFirstUse() {
        QString error;
        const kavrin::ZipApi* api = kavrin::zipApi(&error);
        QVERIFY2(api, qPrintable(error));
        Dl_info info{};
        // dladdr finds the loaded object that contains an address and returns 0 if there is none.
        // The file name it gives shows that the pointer in the table leads into libzip itself.
        QVERIFY(::dladdr(reinterpret_cast<void*>(api->zip_fread), &info) != 0);
        QVERIFY2(QByteArray(info.dli_fname).contains("libzip.so"), info.dli_fname);
    }

    // A library that cannot be loaded is reported by name and reason, as extraction errors are.
    void zipLibraryThatCannotBeLoadedIsReported_data() {
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray("libkavrin-no-such-zip.so.4")
                                 << QStringLiteral("cannot open shared object file");
        // zlib loads without trouble but exports no zip_ functions, so this row gets past opening
        // the library and fails at looking up the functions.
        QTest::newRow("without the functions") << QByteArray("libz.so.1") << QStringLiteral("zip_");
    }
    void zipLibraryThatCannotBeLoadedIsReported() {
        QFETCH(QByteArray, library);
        QFETCH(QString, reason);
        kavrin::ZipApi api;
        QString error;
        QVERIFY(!kavrin::loadZipApi(library.constData(), &api, &error));
        const QString start =
            QStringLiteral("the ZIP library %1 could not be loaded: ").arg(QString::fromLatin1(library));
        QVERIFY2(error.startsWith(start), qPrintable(error));
        // Only the text after the fixed start is searched, so the library's name in that start
        // cannot satisfy the check.
        QVERIFY2(error.mid(start.size()).contains(reason), qPrintable(error));
    }
#endif

    void entryNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("table file") << QStringLiteral("72e480558308e4b1c3db175b79c5cc80") << true;
        QTest::newRow("folder") << QStringLiteral("docs/") << true;
        QTest::newRow("nested") << QStringLiteral("a/b/c.txt") << true;
        // Two dots count as a step upwards only when they are a whole part of the path, not inside
        // a name.
        QTest::newRow("dots in a name") << QStringLiteral("a..b") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << QStringLiteral("./x") << false;
        // An empty part in the middle is refused, whereas the single slash that ends "docs/" above
        // is accepted as the mark of a folder.
        QTest::newRow("double slash") << QStringLiteral("a//b") << false;
        QTest::newRow("control character") << QStringLiteral("a\nb") << false;
    }

    void entryNames() {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(kavrin::isSafeEntryName(name), safe);
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display. The class is declared
// in a source file, which is why the moc output is included after it.
QTEST_GUILESS_MAIN(TestZipExtract)
#include "tst_zipextract.moc"
