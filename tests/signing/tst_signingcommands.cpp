// kavrin-catalog keygen, sign, verify and publish, run as the maker runs them.
#include "common/releaseinformation.h"
#include "common/signature.h"
#include "tests/support/testfiles.h"
#include "tests/support/toolrun.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

using namespace kavrin;
using kavrin::testsupport::readAll;
using kavrin::testsupport::runCatalogTool;
using kavrin::testsupport::ToolRun;
using kavrin::testsupport::writeFile;

namespace {

// Runs the catalog tool as a separate process and checks what a caller can see: exit code, both
// output streams and the files left on disk. One key pair, made by the tool before the first test,
// is shared by the tests, so the key file and its remembered text must stay unchanged throughout.
// Helpers build input files and ZIP archives in a temporary folder, and the tests pass them to
// signing, verifying and publishing. Results are then read back through the signature and release
// libraries, so the tool's own word is not the sole evidence. Exit code 0 means done, 1 a refused
// operation and 2 unusable arguments.
ToolRun tool(const QStringList& arguments) {
    return runCatalogTool(arguments);
}

// A ZIP archive with the given entries (name, bytes).
QString writeZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& entries) {
    int error = 0;
    // ZIP_TRUNCATE drops the entries of an archive already at this path, so a data row that reuses
    // a file name does not inherit the entry of the row before.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : entries) {
        // libzip reads the buffer as late as zip_close and, with the last argument of
        // zip_source_buffer set to 1, releases it with free(). It therefore needs its own malloc'd
        // copy, not a pointer into the QByteArray. The extra byte keeps the request above zero for
        // empty data, where malloc may return null.
        void* copy = malloc(size_t(data.size()) + 1);
        memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), 1);
        // A successful add hands the source over to the archive. After a failed one it still
        // belongs to this function, which must free it, and doing so on success would free it
        // twice.
        if (zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0)
            zip_source_free(source);
    }
    // The archive reaches the disk here, so the returned path must not be read before this call.
    zip_close(archive);
    return path;
}

// Qt reports the owner's rights on Unix twice, as Owner and as User bits, so both pairs belong in
// the mask. Mode 0600 sets all four of them and nothing else.
constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

} // namespace

// Qt Test calls the private slots in the order they are declared, with initTestCase first, and
// runs a test once per row of the function of the same name ending in _data. If initTestCase
// fails, the tests are not run, so they may rely on the key fields being set.
class TestSigningCommands : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // This field and the two below are filled in initTestCase and are read-only from then on.
    QString m_secretKeyFile;
    QByteArray m_secretText; // the key file's content, which no output may show
    // The base64 text keygen printed, without its newline, ready to be passed as an argument to
    // verify.
    QString m_publicKey;

    // Places a name inside the temporary folder, which is removed together with the test object.
    // Tests share that folder, so they use different names or clear what an earlier row left.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A QVERIFY that fails here returns from this helper alone. The failure is recorded against
    // the running test, but the caller carries on with its next line.
    void verifyNoSecretIn(const ToolRun& result) {
        // The key file may end in a newline that a leaked key would lack, so the search uses the
        // bare text.
        const QByteArray secret = m_secretText.trimmed();
        QVERIFY(!result.out.contains(secret) && !result.err.contains(secret));
        // Nor the seed half alone, as base64 of the raw key's first bytes would show it.
        const QByteArray seed = QByteArray::fromBase64(secret).left(32).toBase64().left(40);
        // The 32 bytes encode to 44 characters, the last four of which depend on where the data
        // ends. The first 40 stand for 30 whole bytes and read the same whether the half is
        // encoded alone or with what follows it, so they catch both forms.
        QVERIFY(!result.out.contains(seed) && !result.err.contains(seed));
    }

private slots:
    // Makes the key pair through the tool itself, so the later tests sign with a file in the form
    // keygen really writes.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_secretKeyFile = path(QStringLiteral("maker.key"));
        const ToolRun result = tool({QStringLiteral("keygen"), m_secretKeyFile});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.err.isEmpty());
        m_publicKey = QString::fromLatin1(result.out.trimmed());
        // One newline means the public key is the whole output, and a script can take it as it
        // stands.
        QCOMPARE(result.out.count('\n'), 1);
        QCOMPARE(signature::parsePublicKeys(m_publicKey).keys.size(), std::size_t(1));
        // Kept as the reference for two later checks: that no output contains the key, and that a
        // second keygen leaves the file alone.
        m_secretText = readAll(m_secretKeyFile);
        QVERIFY(!m_secretText.isEmpty());
    }

    void keygenMakesAPrivateFileOnce() {
        // Clearing the owner's bits must leave nothing. With mode 0640, for example, ReadGroup
        // would remain and the comparison would fail.
        QCOMPARE(QFile::permissions(m_secretKeyFile) & ~kOwnerOnly, QFileDevice::Permissions());
        QString error;
        const QByteArray secret = signature::readSecretKeyFile(m_secretKeyFile, &error);
        QVERIFY2(!secret.isEmpty(), qPrintable(error));
        // Deriving the public key again from the stored secret shows that the printed key and the
        // file form one pair.
        QCOMPARE(signature::toBase64(signature::publicKeyOf(secret)), m_publicKey);

        // An existing file is never overwritten.
        const ToolRun again = tool({QStringLiteral("keygen"), m_secretKeyFile});
        // The arguments are well formed here and the operation is refused, hence 1. The call
        // without a file name below is a usage error, hence 2.
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.out.isEmpty());
        QCOMPARE(again.err.count('\n'), 1);
        // An exit code of 1 alone would not show that the old key survived, and losing it would
        // also break each later test that signs.
        QCOMPARE(readAll(m_secretKeyFile), m_secretText);
        QCOMPARE(tool({QStringLiteral("keygen")}).exitCode, 2);
    }

    void signThenVerify() {
        const QString file = writeFile(path(QStringLiteral("kavrin2009.zip")), QByteArray(100000, 'd'));
        const ToolRun sign = tool({QStringLiteral("sign"), m_secretKeyFile, file});
        QCOMPARE(sign.exitCode, 0);
        verifyNoSecretIn(sign);
        // The signature is stored as 64 raw bytes. As base64 text it would take 88.
        QCOMPARE(QFileInfo(file + QStringLiteral(".sig")).size(), qint64(64));
        // Unlike the key file, a signature is meant to be published, so others must be able to
        // read it.
        QVERIFY(QFile::permissions(file + QStringLiteral(".sig")) & QFileDevice::ReadOther);

        // The key is given as text on the command line, not as the name of a file.
        const ToolRun verify = tool({QStringLiteral("verify"), m_publicKey, file});
        QCOMPARE(verify.exitCode, 0);
        QVERIFY(verify.err.isEmpty());
    }

    // Exit code 1 stands for a signature that is missing or does not match, 2 for a key argument
    // that cannot be used at all. The reason is a piece of the error line, so the rest of the
    // wording may change freely.
    void verifyRefuses_data() {
        QTest::addColumn<QString>("key"); // "own" for the maker's public key, "other" for a stranger's
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("tampered") << "own" << QByteArray("tamper") << 1 << "not valid for any accepted key";
        QTest::newRow("other key") << "other" << QByteArray() << 1 << "not valid for any accepted key";
        QTest::newRow("no signature") << "own" << QByteArray("nosig") << 1 << "cannot read the signature";
        QTest::newRow("missing file") << "own" << QByteArray("nofile") << 1 << "cannot read the signature";
        QTest::newRow("malformed key") << "notakey" << QByteArray() << 2 << "public key 1 of the list";
        QTest::newRow("secret key given as public key")
            << "secret" << QByteArray() << 2 << "holds 64 bytes instead of 32";
    }

    void verifyRefuses() {
        // Fetched by value, as the placeholder in it is replaced by a real key further down.
        QFETCH(QString, key);
        QFETCH(QByteArray, change);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        const QString file = writeFile(path(QStringLiteral("kavrin.exe")), QByteArray(5000, 'p'));
        // Each row signs anew because the row before may have changed or removed the files. Where
        // an old .sig is still there, sign has to succeed over it.
        QCOMPARE(tool({QStringLiteral("sign"), m_secretKeyFile, file}).exitCode, 0);
        if (change == "tamper")
            writeFile(file, QByteArray(4999, 'p') + 'q');
        else if (change == "nosig")
            QFile::remove(file + QStringLiteral(".sig"));
        else if (change == "nofile")
            QFile::remove(file), QFile::remove(file + QStringLiteral(".sig"));
        // A text that matches none of the three placeholders, such as "notakey", is passed on
        // unchanged as the malformed key.
        if (key == QLatin1String("own"))
            key = m_publicKey;
        else if (key == QLatin1String("other"))
            key = signature::toBase64(signature::generateKeyPair().publicKey);
        else if (key == QLatin1String("secret"))
            key = QString::fromLatin1(m_secretText.trimmed());

        // The tampered file still has 5000 bytes, 4999 of 'p' and one 'q', so a check of the size
        // alone would let it through.
        const ToolRun result = tool({QStringLiteral("verify"), key, file});
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY(result.out.isEmpty());
        QCOMPARE(result.err.count('\n'), 1);
        QVERIFY2(result.err.contains(reason.toUtf8()), result.err.constData());
        // This matters most in the row that passes the secret key by mistake: the error must
        // describe the problem without repeating the argument.
        verifyNoSecretIn(result);
    }

    // The names k, f, g, srv and a are mere fillers that no row creates. Exit code 2 instead of 1
    // shows that the form of the command is judged before a file is missed.
    void badUsage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("sign without file") << QStringList{QStringLiteral("sign"), QStringLiteral("k")};
        QTest::newRow("verify without file") << QStringList{QStringLiteral("verify"), QStringLiteral("k")};
        QTest::newRow("verify, three arguments") << QStringList{QStringLiteral("verify"), QStringLiteral("k"),
                                                                QStringLiteral("f"), QStringLiteral("g")};
        QTest::newRow("publish without key")
            << QStringList{QStringLiteral("publish"), QStringLiteral("srv"), QStringLiteral("--info"),
                           QStringLiteral("atual2009.inf")};
        QTest::newRow("publish, unknown option")
            << QStringList{QStringLiteral("publish"), QStringLiteral("srv"), QStringLiteral("--installer"),
                           QStringLiteral("x")};
        QTest::newRow("publish, option without value")
            << QStringList{QStringLiteral("publish"), QStringLiteral("srv"), QStringLiteral("--key")};
        QTest::newRow("publish without folder")
            << QStringList{QStringLiteral("publish"), QStringLiteral("--info"), QStringLiteral("a"),
                           QStringLiteral("--key"), QStringLiteral("k")};
    }

    void badUsage() {
        QFETCH(QStringList, arguments);
        const ToolRun result = tool(arguments);
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.out.isEmpty());
        // One newline in the error output means one line of message, not a page of help.
        QCOMPARE(result.err.count('\n'), 1);
    }

    void publishLaysOutTheServerFolder() {
        // Exactly the smallest size publish accepts. The refusal test below shows that one byte
        // less is turned down.
        const QByteArray program = QByteArray(2500000, '\x7f');
        const QString info =
            writeFile(path(QStringLiteral("atual2009.inf")), "30/09/2009\r\n18/06/2014\r\n2.11\r\n");
        // One entry lies in a subfolder, which is allowed as long as it stays inside the target
        // folder.
        const QString archive = writeZip(path(QStringLiteral("data.zip")),
                                         {{"72e480558308e4b1c3db175b79c5cc80", "t"}, {"sub/table", "u"}});
        const QString server = path(QStringLiteral("www"));
        const ToolRun result =
            tool({QStringLiteral("publish"), server, QStringLiteral("--program"),
                  writeFile(path(QStringLiteral("new.exe")), program), QStringLiteral("--archive"), archive,
                  QStringLiteral("--info"), info, QStringLiteral("--key"), m_secretKeyFile});
        QCOMPARE(result.exitCode, 0);
        verifyNoSecretIn(result);
        // The order is part of the comparison, with the release information and its signature
        // last. The .inf file has no .sig of its own and is covered by its entry in the signed
        // release.txt.
        QCOMPARE(result.out, QByteArray("kavrin2009/kavrin.exe\nkavrin2009/kavrin.exe.sig\n"
                                        "kavrin2009/kavrin2009.zip\nkavrin2009/kavrin2009.zip.sig\n"
                                        "kavrin2009/inf2009.inf\n"
                                        "kavrin2009/release.txt\nkavrin2009/release.txt.sig\n"));

        const QDir folder(server + QStringLiteral("/kavrin2009"));
        // Sorted by name, so the order differs from the printed one. Comparing the whole list also
        // shows that no visible working file stays behind.
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name),
                 QStringList({QStringLiteral("inf2009.inf"), QStringLiteral("kavrin.exe"),
                              QStringLiteral("kavrin.exe.sig"), QStringLiteral("kavrin2009.zip"),
                              QStringLiteral("kavrin2009.zip.sig"), QStringLiteral("release.txt"),
                              QStringLiteral("release.txt.sig")}));
        // The files get the served names whatever the inputs were called, new.exe becoming
        // kavrin.exe for instance, while their bytes stay the same.
        QCOMPARE(readAll(folder.filePath(QStringLiteral("inf2009.inf"))), readAll(info));
        QCOMPARE(readAll(folder.filePath(QStringLiteral("kavrin.exe"))), program);
        QCOMPARE(readAll(folder.filePath(QStringLiteral("kavrin2009.zip"))), readAll(archive));
        const signature::PublicKeys keys = signature::parsePublicKeys(m_publicKey);
        for (const QString& name : {QStringLiteral("kavrin.exe"), QStringLiteral("kavrin2009.zip")}) {
            const signature::Verification check = signature::verifyFile(folder.filePath(name), keys);
            QVERIFY2(check.valid, qPrintable(check.error));
        }
        // A web server's own user reads what it serves.
        for (const QString& name : folder.entryList(QDir::Files))
            QVERIFY2(QFile::permissions(folder.filePath(name)) & QFileDevice::ReadOther, qPrintable(name));
        // On a folder the execute right is the right to enter it. Without it, readable files
        // inside still could not be opened by others.
        QVERIFY(QFile::permissions(folder.path()) & QFileDevice::ExeOther);

        // A later publish of new data alone keeps the program in place.
        writeFile(info, "30/09/2009\r\n01/01/2015\r\n2.12\r\n");
        // Neither this call nor the first one names a release, so the tool numbers them itself: 1
        // for the empty folder, then 2.
        QCOMPARE(tool({QStringLiteral("publish"), server, QStringLiteral("--archive"), archive,
                       QStringLiteral("--info"), info, QStringLiteral("--key"), m_secretKeyFile})
                     .exitCode,
                 0);
        QCOMPARE(readAll(folder.filePath(QStringLiteral("inf2009.inf"))), readAll(info));
        QCOMPARE(readAll(folder.filePath(QStringLiteral("kavrin.exe"))), program);
        // The second release lists the program it kept beside the new files.
        const release::Check second = servedRelease(server);
        QVERIFY2(second.ok(), qPrintable(second.error));
        QCOMPARE(second.information->release, qint64(2));
        QVERIFY(second.information->find(QStringLiteral("kavrin2009/kavrin.exe")));
    }

    // The release information as the updater would check it, at this moment.
    release::Check servedRelease(const QString& server) {
        // Although it stands among the private slots, Qt Test does not run this as a test, because
        // it takes a parameter and returns a value.
        const QString text = server + QStringLiteral("/kavrin2009/release.txt");
        // Passing the present time makes the expiry date count, so a release that has run out
        // would not come back as ok.
        return release::check(readAll(text), readAll(text + QStringLiteral(".sig")),
                              signature::parsePublicKeys(m_publicKey), QDateTime::currentDateTimeUtc(), 0);
    }

    void publishWritesTheSignedReleaseInformation() {
        const QByteArray program = QByteArray(2500000, '\x3c');
        const QString info =
            writeFile(path(QStringLiteral("release.inf")), "30/09/2009\r\n18/06/2014\r\n2.11\r\n");
        const QString archive = writeZip(path(QStringLiteral("release.zip")), {{"table", "t"}});
        const QString server = path(QStringLiteral("released"));
        // Installers are not passed to publish as an option. It finds them in this folder, so they
        // must be in place, and one of them signed, before it runs.
        QVERIFY(QDir().mkpath(server + QStringLiteral("/kavrin")));
        const QString installer = writeFile(server + QStringLiteral("/kavrin/mdac_typ.exe"), "installer");
        writeFile(server + QStringLiteral("/kavrin/dcom95.exe"), "unsigned installer");
        QCOMPARE(tool({QStringLiteral("sign"), m_secretKeyFile, installer}).exitCode, 0);
        // The second of slack allows for a published time cut to whole seconds. A start at
        // 10:00:00.4 gives 09:59:59.4, which is still before a stored 10:00:00.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const ToolRun result =
            tool({QStringLiteral("publish"), server, QStringLiteral("--program"),
                  writeFile(path(QStringLiteral("release.exe")), program), QStringLiteral("--archive"),
                  archive, QStringLiteral("--info"), info, QStringLiteral("--key"), m_secretKeyFile,
                  QStringLiteral("--release"), QStringLiteral("12"), QStringLiteral("--valid-days"),
                  QStringLiteral("3")});
        QCOMPARE(result.exitCode, 0);
        // The unsigned installer is left out, and said so.
        QVERIFY2(result.err.contains("dcom95.exe"), result.err.constData());
        verifyNoSecretIn(result);
        const release::Check check = servedRelease(server);
        QVERIFY2(check.ok(), qPrintable(check.error));
        const release::ReleaseInformation& information = *check.information;
        QCOMPARE(information.release, qint64(12));
        QVERIFY(information.published >= before && information.published <= QDateTime::currentDateTimeUtc());
        // The lifetime counts from the published time in the file itself, so the comparison is
        // exact and needs no slack.
        QCOMPARE(information.expires, information.published.addDays(3));
        const std::pair<const char*, release::Role> listed[] = {
            {"kavrin2009/inf2009.inf", release::Role::Information},
            {"kavrin2009/kavrin.exe", release::Role::Program},
            {"kavrin2009/kavrin2009.zip", release::Role::DataArchive},
            {"kavrin/mdac_typ.exe", release::Role::Installer}};
        // The equal count is what proves dcom95.exe absent, since the loop below looks up the
        // expected names and would not notice an extra one.
        QCOMPARE(information.entries.size(), std::size(listed));
        for (const auto& [name, role] : listed) {
            QString error;
            // Compares the entry with the file now on disk under the server folder, including the
            // role it is listed under.
            QVERIFY2(release::matchesEntry(information, QString::fromLatin1(name), role,
                                           server + QLatin1Char('/') + QLatin1String(name), &error),
                     qPrintable(error));
        }
        QVERIFY(QFile::permissions(server + QStringLiteral("/kavrin2009/release.txt")) &
                QFileDevice::ReadOther);
    }

    // Each row starts from a folder that serves release 5. A number that is valid but not above 5
    // gives exit code 1, a value that is no acceptable number gives 2, and both leave 5 in place.
    void publishNeedsAHigherRelease_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<qint64>("served"); // the release the folder serves afterwards
        QTest::newRow("higher") << QStringList{QStringLiteral("--release"), QStringLiteral("6")} << 0
                                << qint64(6);
        QTest::newRow("equal") << QStringList{QStringLiteral("--release"), QStringLiteral("5")} << 1
                               << qint64(5);
        QTest::newRow("lower") << QStringList{QStringLiteral("--release"), QStringLiteral("4")} << 1
                               << qint64(5);
        QTest::newRow("none given: the next one") << QStringList{} << 0 << qint64(6);
        // Zero days is accepted and -1 is not, so zero is the lower limit of this option.
        QTest::newRow("expiring at once")
            << QStringList{QStringLiteral("--valid-days"), QStringLiteral("0")} << 0 << qint64(6);
        QTest::newRow("release 0") << QStringList{QStringLiteral("--release"), QStringLiteral("0")} << 2
                                   << qint64(5);
        QTest::newRow("release not a number")
            << QStringList{QStringLiteral("--release"), QStringLiteral("6a")} << 2 << qint64(5);
        QTest::newRow("negative days")
            << QStringList{QStringLiteral("--valid-days"), QStringLiteral("-1")} << 2 << qint64(5);
        // 2147483648 is 2 to the power of 31, one more than the largest signed 32-bit number.
        QTest::newRow("release beyond 31 bits")
            << QStringList{QStringLiteral("--release"), QStringLiteral("2147483648")} << 2 << qint64(5);
    }

    void publishNeedsAHigherRelease() {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(qint64, served);
        const QString server = path(QStringLiteral("ordered"));
        // Without this, release 6 from an earlier row would still be there and publishing release
        // 5 below would be refused.
        QDir(server).removeRecursively();
        const QString info =
            writeFile(path(QStringLiteral("ordered.inf")), "30/09/2009\r\n18/06/2014\r\n2.11\r\n");
        // The arguments common to both calls. No program or archive is needed, as the information
        // file alone makes a release.
        const QStringList publish{QStringLiteral("publish"), server,         QStringLiteral("--info"), info,
                                  QStringLiteral("--key"),   m_secretKeyFile};
        QCOMPARE(tool(publish + QStringList{QStringLiteral("--release"), QStringLiteral("5")}).exitCode, 0);
        const QByteArray releaseBefore = readAll(server + QStringLiteral("/kavrin2009/release.txt"));
        // The input now differs from what is served, so a refused publish that had already copied
        // it would show up as 19/06/2014 and 2.12 in the check below.
        writeFile(info, "30/09/2009\r\n19/06/2014\r\n2.12\r\n");

        const ToolRun result = tool(publish + options);
        QCOMPARE(result.exitCode, exitCode);
        if (exitCode != 0) {
            QCOMPARE(result.err.count('\n'), 1);
            QVERIFY(result.out.isEmpty());
            // Refused before anything was written.
            QCOMPARE(readAll(server + QStringLiteral("/kavrin2009/release.txt")), releaseBefore);
            QCOMPARE(readAll(server + QStringLiteral("/kavrin2009/inf2009.inf")),
                     QByteArray("30/09/2009\r\n18/06/2014\r\n2.11\r\n"));
        }
        if (exitCode == 1)
            QVERIFY2(result.err.contains("is not above release 5"), result.err.constData());
        // Parsing takes neither keys nor a time, so the release that expires at once can still be
        // read here, where the full check could turn it down for its date.
        const QString text = server + QStringLiteral("/kavrin2009/release.txt");
        QString error;
        const std::optional<release::ReleaseInformation> information = release::parse(readAll(text), &error);
        QVERIFY2(information, qPrintable(error));
        QCOMPARE(information->release, served);
    }

    // Each row spoils one input and keeps the others acceptable, so the reason found can come from
    // that input alone.
    void publishRefusesWhatTheUpdaterWouldRefuse_data() {
        QTest::addColumn<int>("programSize");
        QTest::addColumn<QByteArray>("archiveEntry");
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QString>("reason");
        const QByteArray goodInfo = "30/09/2009\r\n18/06/2014\r\n2.11\r\n";
        QTest::newRow("program of 2,499,999 bytes")
            << 2499999 << QByteArray("table") << goodInfo << "fewer than 2500000 bytes";
        QTest::newRow("archive entry leaving the folder")
            << 2500000 << QByteArray("../evil") << goodInfo << "would land outside the folder";
        QTest::newRow("information of two lines")
            << 2500000 << QByteArray("table") << QByteArray("30/09/2009\r\n18/06/2014\r\n") << "2 lines";
        // The good text has 12 + 12 + 6 = 30 bytes, line ends included. Thirty spaces more make
        // 60, above the limit of 50.
        QTest::newRow("information longer than 50 bytes")
            << 2500000 << QByteArray("table") << goodInfo + QByteArray(30, ' ') << "longer than 50 bytes";
    }

    void publishRefusesWhatTheUpdaterWouldRefuse() {
        QFETCH(int, programSize);
        QFETCH(QByteArray, archiveEntry);
        QFETCH(QByteArray, info);
        QFETCH(QString, reason);
        const QString server = path(QStringLiteral("refused"));
        // Starts without the folder, so that the missing .inf file at the end is proof that this
        // run did not write it.
        QDir(server).removeRecursively();
        // The input files are written while the argument list is being built, so they exist before
        // the tool starts.
        const ToolRun result = tool(
            {QStringLiteral("publish"), server, QStringLiteral("--program"),
             writeFile(path(QStringLiteral("small.exe")), QByteArray(programSize, 'p')),
             QStringLiteral("--archive"), writeZip(path(QStringLiteral("bad.zip")), {{archiveEntry, "x"}}),
             QStringLiteral("--info"), writeFile(path(QStringLiteral("bad.inf")), info),
             QStringLiteral("--key"), m_secretKeyFile});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err.count('\n'), 1);
        QVERIFY2(result.err.contains(reason.toUtf8()), result.err.constData());
        QVERIFY(!QFileInfo::exists(server + QStringLiteral("/kavrin2009/inf2009.inf")));
    }

    // The program carries release 9. Publishing it as 8 is refused, while 9 itself and 10 are
    // accepted, so the limit is inclusive.
    void publishRefusesAProgramPackedAsAHigherRelease_data() {
        QTest::addColumn<QString>("release");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("below the packed release") << QStringLiteral("8") << 1;
        QTest::newRow("the packed release") << QStringLiteral("9") << 0;
        QTest::newRow("above the packed release") << QStringLiteral("10") << 0;
    }

    void publishRefusesAProgramPackedAsAHigherRelease() {
        QFETCH(QString, release);
        QFETCH(int, exitCode);
        const QString server = path(QStringLiteral("packed"));
        // A kavrin.exe left by an accepted row would make the existence check fail in a refused
        // one.
        QDir(server).removeRecursively();
        // A program as packer mode leaves it, the release's section behind the others.
        const QString program =
            writeFile(path(QStringLiteral("packed.exe")), QByteArray(2500000, 'p') + "SO!#KAVRIN_REL1\xB6"
                                                                                     "9EO!#KAVRIN_REL1");
        // The literal above is split after \xB6 because a hex escape takes in as many hex digits
        // as follow. Written in one piece, the 9 and the E would be read as part of the escape and
        // the release number would be lost.
        const ToolRun result =
            tool({QStringLiteral("publish"), server, QStringLiteral("--program"), program,
                  QStringLiteral("--info"),
                  writeFile(path(QStringLiteral("packed.inf")), "30/09/2009\r\n18/06/2014\r\n2.11\r\n"),
                  QStringLiteral("--key"), m_secretKeyFile, QStringLiteral("--release"), release});
        QCOMPARE(result.exitCode, exitCode);
        // Covers both outcomes in one line: the program is there after exit code 0 and absent
        // after a refusal.
        QCOMPARE(QFileInfo::exists(server + QStringLiteral("/kavrin2009/kavrin.exe")), exitCode == 0);
        if (exitCode != 0)
            QVERIFY2(result.err.contains("packed as release 9, above release 8"), result.err.constData());
    }

    // The twelve base64 characters can hold no more than 9 bytes, far from the 64 of a secret key.
    void aDamagedKeyFileIsRefused() {
        const QString damaged = writeFile(path(QStringLiteral("damaged.key")), "bm90IGEga2V5\n");
        const ToolRun result =
            tool({QStringLiteral("sign"), damaged, writeFile(path(QStringLiteral("f")), "x")});
        // The command has the right form and the trouble lies in the file's content, so this is 1
        // and not the 2 of a usage error.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains("damaged.key"), result.err.constData());
        // A sign that fails must not leave a signature file behind, not even an empty one.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("f.sig"))));
    }
};

// Supplies main() with a QCoreApplication, so the tests run on a machine without a display. The
// .moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSigningCommands)
#include "tst_signingcommands.moc"
