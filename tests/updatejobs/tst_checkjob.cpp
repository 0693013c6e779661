// Check mode's and components mode's jobs against a server folder, through a host that stands in
// for the window and the HTTP client; pauses run on a fake clock.
#include "atualiza/jobs/checkjob.h"
#include "atualiza/jobs/componentsjob.h"
#include "atualiza/jobs/datainstall.h"
#include "atualiza/jobs/jobtexts.h"
#include "atualiza/jobs/updatefiles.h"
#include "common/releaseinformation.h"
#include "common/settingsstore.h"
#include "common/stagedextract.h"
#include "testclocks.h"
#include "tests/support/testfiles.h"
#include "zipfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <optional>

using namespace kavrin;
using namespace kavrin::update;
using kavrin::testsupport::FakeClock;
using kavrin::testsupport::readAll;
using kavrin::testsupport::writeFile;

namespace {

// Serves the files of a folder as the maker's web server would.
class FolderHost : public JobHost {
public:
    // Nothing is read here. Each request opens its file anew, so a test may change the server
    // folder between two checks, or after the release has been published, and the host answers
    // with the new content.
    explicit FolderHost(QString serverFolder) : m_server(std::move(serverFolder)) {}

    void setStatus(const QString& text) override { statuses << text; }
    QString serverHostName() const override { return QStringLiteral("127.0.0.1"); }
    bool fetch(const QString& serverPath, const QString& filePath, bool resume, qint64 maxBytes,
               QString* error) override {
        requests << serverPath;
        // The limit is noted before the file is looked up, so it can be checked for requests that
        // fail too. A second request for the same path overwrites the first one's limit.
        limits[serverPath] = maxBytes;
        const std::optional<QByteArray> bytes = served(serverPath, error);
        if (!bytes)
            return false;
        QFile target(filePath);
        // Without `resume`, or without a file to go on from, `have` is 0 and deliver() truncates
        // the target instead of appending to it.
        const qint64 have = resume && target.exists() ? target.size() : 0;
        return deliver(serverPath, target, *bytes, have, maxBytes, error);
    }
    // As a server with ETags: If-Range with the file's own validator gets the rest (416 when there
    // is none), any other validator the whole file.
    bool fetchPart(const QString& serverPath, const QString& filePath, PartFetch& part,
                   QString* error) override {
        requests << serverPath;
        // The validator is recorded even when it is empty. An empty entry therefore means that the
        // file was asked for from its start, which leftoverParts() relies on.
        ifRanges << part.ifRange;
        limits[serverPath] = part.maxBytes;
        const std::optional<QByteArray> bytes = served(serverPath, error);
        if (!bytes) {
            part.httpStatus = 404;
            return false;
        }
        // The validator comes from the content alone: the first 16 hex digits of its SHA-256, in
        // quotes. Replacing the file on the server changes it, while serving the same bytes again
        // does not. leftoverParts() builds its tags by the same rule.
        part.validator = '"' + release::sha256OfBytes(*bytes).toHex().left(16) + '"';
        QFile target(filePath);
        // All three conditions are needed to resume: a validator was sent, it matches the file
        // served now, and there is a part on disk. If one is missing, `have` is 0 and the whole
        // file goes out with status 200.
        const qint64 have =
            !part.ifRange.isEmpty() && part.ifRange == part.validator && target.exists() ? target.size() : 0;
        // A part that already has the full length leaves nothing to send. With 1000 bytes on disk
        // and 1000 on the server the answer is 416 and the part stays untouched; with 999 it is
        // 206 and one byte.
        if (have > 0 && have >= bytes->size()) {
            part.httpStatus = 416;
            *error = QStringLiteral("HTTP/1.1 416 Requested Range Not Satisfiable");
            return false;
        }
        part.httpStatus = have > 0 ? 206 : 200;
        // The size of the whole file counts, not of the rest still to be sent, so a resumed
        // download cannot get past the limit in pieces. deliver() makes the same comparison and
        // removes the part.
        part.tooLarge = bytes->size() > part.maxBytes;
        return deliver(serverPath, target, *bytes, have, part.maxBytes, error);
    }
    bool fetchReport(const QString& pathAndQuery, const QString& filePath, QString* error) override {
        // The query is recorded before the failure switch is looked at, so a report that was
        // refused still shows up in `reports`.
        reports << pathAndQuery;
        if (reportFails) {
            *error = QStringLiteral("Socket Error # 10061 Connection refused.");
            return false;
        }
        writeFile(filePath, "OK");
        return true;
    }
    void setReadTimeout(int milliseconds) override { timeouts << milliseconds; }
    void showInformation(const QString& text, const QString& title) override {
        messages << title + u'|' + text;
    }
    void finishProgress() override { ++finished; }
    Clock& clock() override { return fakeClock; }

    QStringList statuses, requests, reports, messages;
    QByteArrayList ifRanges;
    QList<int> timeouts;
    std::map<QString, qint64> cutOnce; // server path -> bytes sent before the connection drops
    std::map<QString, qint64> limits;  // server path -> the most the answer may hold
    bool reportFails = false;
    int finished = 0;
    FakeClock fakeClock;

private:
    std::optional<QByteArray> served(const QString& serverPath, QString* error) const {
        QFile source(m_server + serverPath);
        if (!source.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Error downloading %1 - Not Found").arg(serverPath);
            return std::nullopt;
        }
        return source.readAll();
    }
    // Writes the answer from `have` on; a whole answer replaces the file. As the client does, a
    // file that would grow beyond `maxBytes` is refused and removed.
    bool deliver(const QString& serverPath, QFile& target, const QByteArray& all, qint64 have,
                 qint64 maxBytes, QString* error) {
        // This comes before the target is opened, so nothing of an overlong answer is written, and
        // removing the target also drops a part left by an earlier attempt.
        if (all.size() > maxBytes) {
            target.remove();
            *error = QStringLiteral("The answer is longer than %1 bytes and was refused.").arg(maxBytes);
            return false;
        }
        if (!target.open(have > 0 ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // Only the missing tail is sent. With 400 of 1000 bytes on disk, mid(400) gives the last
        // 600, which Append places right after them.
        const QByteArray bytes = all.mid(have);
        // A connection cut half-way through the answer.
        const auto cut = cutOnce.find(serverPath);
        if (cut != cutOnce.end()) {
            // The cut counts from where this answer starts, not from the start of the file. The
            // entry is erased as it is used, so the next request for the same path runs to its end
            // and a test can check twice with one host.
            target.write(bytes.left(cut->second));
            cutOnce.erase(cut);
            *error = QStringLiteral("Connection closed gracefully.");
            return false;
        }
        // A short write counts as a failed download, so a full disk does not pass for a complete
        // file.
        return target.write(bytes) == bytes.size();
    }

    QString m_server;
};

// The first line is the stamp of the program, the second that of the data and the third the
// version. The tests change the first to get a program download and the second to get a data
// install; a changed version alongside the data stamp does not lead to a program download.
const QByteArray kCatalogueInfo = "30/09/2009\r\n18/06/2014\r\n2.11\r\n";
const QString kTable = QStringLiteral("72e480558308e4b1c3db175b79c5cc80");
// A fixed moment handed to the jobs in place of the system time, so whether a release has expired
// does not depend on the day the tests run.
const QDateTime kNow(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
// The order matters, as the tests compare complete request lists: the release information first,
// then its signature, and only after these the files it lists.
const QStringList kReleaseRequests{QStringLiteral("/kavrin2009/release.txt"),
                                   QStringLiteral("/kavrin2009/release.txt.sig")};

} // namespace

// Each test fills a server folder with serve(), describes it with publishRelease(), and runs a job
// through a FolderHost against a separate catalogue folder. The order of these steps carries
// meaning: the release lists sizes and hashes of what is served when it is published, so a file
// served or replaced afterwards is signed by the maker yet unlisted or mismatched. The refusal
// tests are built on that. The tests then compare the outcome with the requests the host recorded
// and with the files left in the catalogue folder.
class TestCheckJob : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder, m_server;
    // One key pair serves the whole run, as it is made in initTestCase(). The jobs get only the
    // public half, in the parsed form they take.
    signature::KeyPair m_maker;
    signature::PublicKeys m_keys;

    // Puts a file on the server, signed by the maker unless told otherwise.
    void serve(const QString& serverPath, const QByteArray& bytes, const QByteArray& signedBytes = {}) {
        QDir().mkpath(QFileInfo(m_server + serverPath).path());
        writeFile(m_server + serverPath, bytes);
        // The signature is always made with the maker's key; what varies is the bytes it covers.
        // Passing "other" gives a genuine signature that does not belong to this file. A null
        // array means "sign the file itself", which is why isNull() is asked and not isEmpty().
        writeFile(m_server + serverPath + QStringLiteral(".sig"),
                  signature::signBytes(signedBytes.isNull() ? bytes : signedBytes, m_maker.secretKey));
    }
    QString inFolder(const QString& name) const { return QDir(m_folder).filePath(name); }

    // The signed release information of what the server holds now, as publish writes it.
    void publishRelease(qint64 number = 7, int validDays = 30) {
        release::ReleaseInformation information;
        information.release = number;
        // Publication lies one day before kNow, so validDays counts from yesterday: 30 leaves 29
        // days, and 0 gives a release that expired a day ago.
        information.published = kNow.addDays(-1);
        information.expires = information.published.addDays(validDays);
        const std::pair<QString, release::Role> files[] = {
            {kServerInfoPath, release::Role::Information},
            {kProgramPath, release::Role::Program},
            {kDataArchivePath, release::Role::DataArchive},
            {installerPath(kDataAccessInstaller), release::Role::Installer},
            {installerPath(kDcom95Installer), release::Role::Installer},
            {installerPath(kDcom98Installer), release::Role::Installer}};
        for (const auto& [path, role] : files) {
            // Files that are not on the server at this moment are left out of the release. Tests
            // use this to get an unlisted file: they publish first and serve it afterwards, or
            // take it away while publishing.
            if (QFileInfo::exists(m_server + path)) {
                const QByteArray bytes = readAll(m_server + path);
                // The leading slash is dropped, so "/kavrin/dcom95.exe" is listed as
                // "kavrin/dcom95.exe". The refusal messages checked below name files in this form.
                information.entries.push_back(
                    {path.mid(1), role, bytes.size(), release::sha256OfBytes(bytes)});
            }
        }
        QDir().mkpath(m_server + QStringLiteral("/kavrin2009"));
        const QByteArray text = release::format(information);
        writeFile(m_server + release::kServerPath, text);
        writeFile(m_server + release::kServerPath + QStringLiteral(".sig"),
                  signature::signBytes(text, m_maker.secretKey));
    }

    CheckOutcome check(FolderHost& host) {
        SettingsStore store;
        CheckSettings settings;
        // Both the day and the moment are set: the day is the base of the date stored after a
        // program download, the moment decides whether the release has expired.
        settings.today = QDate(2026, 12, 15);
        settings.now = kNow;
        return runCheckJob(m_folder, host, store, m_keys, settings);
    }

private slots:
    void initTestCase() {
        m_maker = signature::generateKeyPair();
        // The public key goes through its text form, so the tests also cover the round trip from
        // toBase64() to parsePublicKeys().
        m_keys = signature::parsePublicKeys(signature::toBase64(m_maker.publicKey));
    }

    // Qt Test calls this before each test function and before each row of a data-driven one, so no
    // row sees the folders of the row before it. The server folder is not created here; serve()
    // and publishRelease() make the paths they need.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->filePath(QStringLiteral("catalogue"));
        m_server = m_dir->filePath(QStringLiteral("www"));
        QDir().mkpath(m_folder);
        writeFile(inFolder(kCatalogueInfoFile), kCatalogueInfo);
        writeFile(inFolder(kTable), "old table");
        writeFile(inFolder(kProgramFile), "old program");
        // The settings store lies outside the temporary folder and outlives it. Without this
        // deletion, the date written by a successful program download would still be there when a
        // later row checks that none was stored.
        SettingsStore().deleteValue(QStringLiteral("Software\\kavrin\\update"), QStringLiteral("data"));
    }

    void equalStamps() {
        serve(kServerInfoPath, kCatalogueInfo);
        publishRelease();
        FolderHost host(m_server);
        const CheckOutcome outcome = check(host);
        QCOMPARE(int(outcome.kind), int(CheckOutcome::Kind::UpToDate));
        // The update information is fetched without a signature file of its own: the signed
        // release gives its size and hash. With equal stamps, nothing is requested after it.
        QCOMPARE(host.requests, kReleaseRequests + QStringList{kServerInfoPath});
        // The folder holds what release 7 describes: it refuses anything older from now on.
        QCOMPARE(release::folderRelease(m_folder), qint64(7));
        // Nothing is stored beyond the size the release gives: the information's own, and the
        // fixed bounds of the release information and its signature.
        QCOMPARE(host.limits[kServerInfoPath], qint64(kCatalogueInfo.size()));
        QCOMPARE(host.limits[release::kServerPath], 64 * 1024);
        QCOMPARE(host.limits[release::kServerPath + QStringLiteral(".sig")], 64);
        QVERIFY(!QFileInfo::exists(inFolder(kServerInfoFile)));
        QCOMPARE(host.statuses.last(), texts::kDone);
        QCOMPARE(host.statuses.first(), QStringLiteral("Connecting server 127.0.0.1"));
        QCOMPARE(host.finished, 1);
        // The fake clock moves only when the job pauses, so 0 shows that a check with nothing to
        // do does not pause at all.
        QCOMPARE(host.fakeClock.now, qint64(0));
    }

    void dataUpdate() {
        const QByteArray serverInfo = "30/09/2009\r\n01/01/2015\r\n2.12\r\n";
        serve(kServerInfoPath, serverInfo);
        serve(kDataArchivePath, readAll(testsupport::writeZip(m_dir->filePath(QStringLiteral("data.zip")),
                                                              {{kTable.toUtf8(), "new table"}})));
        publishRelease();
        FolderHost host(m_server);
        const CheckOutcome outcome = check(host);
        QVERIFY2(outcome.kind == CheckOutcome::Kind::DataInstalled, qPrintable(outcome.error));
        QCOMPARE(readAll(inFolder(kCatalogueInfoFile)), serverInfo);
        QCOMPARE(readAll(inFolder(kTable)), QByteArray("new table"));
        // Folders and hidden entries are included and the list must match exactly, so a staging
        // folder, the archive or a partial download left behind would show up here. The release
        // file is the one new entry.
        QCOMPARE(QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
                 QStringList({kTable, kCatalogueInfoFile, kProgramFile, release::kFolderReleaseFile}));
        QCOMPARE(host.statuses.last(), texts::kDone);
        QVERIFY(host.statuses.contains(texts::kDownloadingUpdates));
        // Since only pauses move this clock, the value is their exact sum: three of kDataPauseMs
        // and nothing else.
        QCOMPARE(host.fakeClock.now, qint64(3 * kDataPauseMs));
        QVERIFY(host.timeouts.startsWith(0));
        // The version report belongs to a program download; a data install sends none.
        QVERIFY(host.reports.isEmpty());
        // Every answer is bounded: the archive by its release entry, its signature as tightly as
        // the information's.
        QCOMPARE(host.limits[kDataArchivePath], QFileInfo(m_server + kDataArchivePath).size());
        QCOMPARE(host.limits[kDataArchivePath + QStringLiteral(".sig")], kMaxInformationBytes);
    }

    void dataDownloadCutThenResumed() {
        serve(kServerInfoPath, "30/09/2009\r\n01/01/2015\r\n2.12\r\n");
        const QByteArray archive = readAll(testsupport::writeZip(
            m_dir->filePath(QStringLiteral("data.zip")), {{kTable.toUtf8(), QByteArray(20000, 't')}}));
        serve(kDataArchivePath, archive);
        publishRelease();
        FolderHost host(m_server);
        host.cutOnce[kDataArchivePath] = archive.size() / 2;
        const CheckOutcome first = check(host);
        QCOMPARE(int(first.kind), int(CheckOutcome::Kind::Failed));
        QVERIFY2(first.error.contains(QStringLiteral("closed")), qPrintable(first.error));
        // The old stamps must survive a cut download. They are what makes the next check see a
        // difference and fetch the archive again.
        QCOMPARE(readAll(inFolder(kCatalogueInfoFile)), kCatalogueInfo);
        QCOMPARE(QFileInfo(inFolder(kDataArchiveFile + kPartialSuffix)).size(), archive.size() / 2);

        // The same host is used on purpose: its cut is used up, so this time the answer is
        // complete.
        const CheckOutcome second = check(host);
        QVERIFY2(second.kind == CheckOutcome::Kind::DataInstalled, qPrintable(second.error));
        QCOMPARE(readAll(inFolder(kTable)), QByteArray(20000, 't'));
    }

    void programDownloadCutThenResumed() {
        // Only the first line differs from the catalogue's, so this is a program update and the
        // data stamp plays no part.
        serve(kServerInfoPath, "01/10/2009\r\n18/06/2014\r\n2.12\r\n");
        const QByteArray program(2600000, 'P');
        serve(kProgramPath, program);
        publishRelease();
        FolderHost host(m_server);
        host.cutOnce[kProgramPath] = 1000000;
        QCOMPARE(int(check(host).kind), int(CheckOutcome::Kind::ProgramDownloadFailed));
        // The user is told once about the failed download. The second check is the one that must
        // succeed, from the part kept below.
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(!QFileInfo::exists(inFolder(kDownloadedProgramFile)));
        // The part received stays under its partial name, so the next check goes on from there.
        QCOMPARE(QFileInfo(inFolder(kDownloadedProgramFile + kPartialSuffix)).size(), qint64(1000000));

        QCOMPARE(int(check(host).kind), int(CheckOutcome::Kind::ProgramDownloaded));
        QCOMPARE(readAll(inFolder(kDownloadedProgramFile)), program);
    }

    void programDownload_data() {
        QTest::addColumn<QByteArray>("firstLine");
        QTest::addColumn<int>("programSize");
        QTest::addColumn<bool>("tampered");
        QTest::addColumn<bool>("reportFails");
        QTest::addColumn<int>("kind");
        // The date is the same as the catalogue's and only a blank follows it. The row expects a
        // download, so the lines are compared as they stand, without trimming.
        QTest::newRow("first line with a trailing blank")
            << QByteArray("30/09/2009 ") << 2500000 << false << false
            << int(CheckOutcome::Kind::ProgramDownloaded);
        // One byte below the limit. The release lists this very size and the signature is good, so
        // only the minimum size can turn the program down; the row above passes with exactly
        // 2,500,000.
        QTest::newRow("2,499,999 bytes") << QByteArray("01/10/2009") << 2499999 << false << false
                                         << int(CheckOutcome::Kind::ProgramDownloadFailed);
        // The size is well above the minimum and the release lists these bytes, so the failure can
        // come only from the signature, which covers other bytes.
        QTest::newRow("tampered program") << QByteArray("01/10/2009") << 2600000 << true << false
                                          << int(CheckOutcome::Kind::ProgramDownloadFailed);
        // The program itself arrives intact here. Only the report after it fails, which is why the
        // outcome is Failed and not ProgramDownloadFailed.
        QTest::newRow("failing version report")
            << QByteArray("01/10/2009") << 2500000 << false << true << int(CheckOutcome::Kind::Failed);
    }

    void programDownload() {
        QFETCH(QByteArray, firstLine);
        QFETCH(int, programSize);
        QFETCH(bool, tampered);
        QFETCH(bool, reportFails);
        QFETCH(int, kind);
        // Both stamps differ: only the program is downloaded.
        const QByteArray serverInfo = firstLine + "\r\n01/01/2015\r\n2.12\r\n";
        serve(kServerInfoPath, serverInfo);
        const QByteArray program(programSize, 'P');
        serve(kProgramPath, program, tampered ? QByteArray("other") : QByteArray());
        publishRelease();
        FolderHost host(m_server);
        host.reportFails = reportFails;
        const CheckOutcome outcome = check(host);
        QCOMPARE(int(outcome.kind), kind);
        // The data stamp differs as well, but the program comes first: the archive must not even
        // be asked for in the same check.
        QVERIFY(!host.requests.contains(kDataArchivePath));
        const SettingsStore store;
        const auto data =
            store.readString(QStringLiteral("Software\\kavrin\\update"), QStringLiteral("data"));
        switch (outcome.kind) {
        case CheckOutcome::Kind::ProgramDownloaded:
            QCOMPARE(readAll(inFolder(kDownloadedProgramFile)), program);
            // Both information files are gone after a successful program download. The two failure
            // cases below keep both, so their presence tells the outcomes apart on disk.
            QVERIFY(!QFileInfo::exists(inFolder(kCatalogueInfoFile)));
            QVERIFY(!QFileInfo::exists(inFolder(kServerInfoFile)));
            QCOMPARE(readAll(inFolder(kReportAnswerFile)), QByteArray("OK"));
            // The version is the third line of the server's information, here 2.12, and not the
            // catalogue's own 2.11. The user field is sent empty.
            QCOMPARE(host.reports,
                     QStringList{QStringLiteral("/gerenciador/versao.asp?usuario=&versao=2.12")});
            // The stored date is thirty days after settings.today. It is written as text in the
            // system's short format, so the expected value is built with the same locale instead
            // of being spelled out.
            QCOMPARE(data, std::optional<QString>(
                               QLocale::system().toString(QDate(2027, 1, 14), QLocale::ShortFormat)));
            QCOMPARE(host.timeouts, (QList<int>{0, kReadTimeoutMs}));
            QCOMPARE(host.finished, 1);
            break;
        case CheckOutcome::Kind::ProgramDownloadFailed:
            QCOMPARE(host.messages, QStringList{texts::kApplicationTitle + u'|' + texts::kDownloadFailed});
            QVERIFY(!QFileInfo::exists(inFolder(kDownloadedProgramFile)));
            // A refused program leaves no part to resume from, unlike a cut connection, which
            // keeps its part in programDownloadCutThenResumed(). Going on from refused bytes would
            // only fail again.
            QVERIFY(!QFileInfo::exists(inFolder(kDownloadedProgramFile + kPartialSuffix)));
            QCOMPARE(readAll(inFolder(kCatalogueInfoFile)), kCatalogueInfo);
            QCOMPARE(readAll(inFolder(kServerInfoFile)), serverInfo);
            QVERIFY(host.reports.isEmpty());
            QVERIFY(!data);
            break;
        case CheckOutcome::Kind::Failed:
            // The program stays for the catalogue's next start; the information as it was.
            QVERIFY2(outcome.error.contains(QStringLiteral("refused")), qPrintable(outcome.error));
            QCOMPARE(readAll(inFolder(kDownloadedProgramFile)), program);
            QCOMPARE(readAll(inFolder(kCatalogueInfoFile)), kCatalogueInfo);
            QCOMPARE(readAll(inFolder(kServerInfoFile)), serverInfo);
            QVERIFY(!data);
            break;
        default:
            QFAIL("unexpected outcome");
        }
    }

    void failures_data() {
        QTest::addColumn<QByteArray>("serverInfo"); // empty: the release lists it, the server has none
        QTest::addColumn<bool>("tamperedArchive");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no answer") << QByteArray() << false << "Not Found";
        // The release lists this short file as it is, so size and hash agree and it is the count
        // of lines that stops the job.
        QTest::newRow("short information")
            << QByteArray("30/09/2009\r\n") << false << "1 lines instead of three";
        QTest::newRow("tampered archive")
            << QByteArray("30/09/2009\r\n01/01/2015\r\n2.12\r\n") << true << "not valid";
    }

    void failures() {
        QFETCH(QByteArray, serverInfo);
        QFETCH(bool, tamperedArchive);
        QFETCH(QString, reason);
        // An empty row still serves a full file first, so that the release lists it; it is removed
        // again after publishing. The check then fails on a missing file and not on an unlisted
        // one.
        serve(kServerInfoPath,
              serverInfo.isEmpty() ? QByteArray("30/09/2009\r\n01/01/2015\r\n2.12\r\n") : serverInfo);
        const QByteArray archive = readAll(
            testsupport::writeZip(m_dir->filePath(QStringLiteral("data.zip")), {{kTable.toUtf8(), "new"}}));
        serve(kDataArchivePath, archive, tamperedArchive ? QByteArray("other") : QByteArray());
        publishRelease();
        if (serverInfo.isEmpty())
            QFile::remove(m_server + kServerInfoPath);
        FolderHost host(m_server);
        const CheckOutcome outcome = check(host);
        QCOMPARE(int(outcome.kind), int(CheckOutcome::Kind::Failed));
        QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
        QCOMPARE(readAll(inFolder(kCatalogueInfoFile)), kCatalogueInfo);
        QCOMPARE(readAll(inFolder(kTable)), QByteArray("old table"));
        QVERIFY(!QFileInfo::exists(inFolder(kDataArchiveFile)));
        // The progress display is finished only by a check that runs to its end; a failed one
        // leaves that call out.
        QCOMPARE(host.finished, 0);
    }

    // Builds by hand what a killed install leaves behind: the new table among the staged files and
    // the new information in the ready folder. Once the job has completed that install, the
    // catalogue's stamps equal the server's and the check ends as UpToDate. Had it compared the
    // stamps first, it would have wanted an archive that this server does not have.
    void anInterruptedInstallIsCompletedFirst() {
        const QByteArray serverInfo = "30/09/2009\r\n01/01/2015\r\n2.12\r\n";
        const QString staging = inFolder(kavrin::kStagingFolderPrefix + QStringLiteral("k1ll3d/"));
        QDir().mkpath(staging + kavrin::kStagedFilesFolder);
        QDir().mkpath(staging + kavrin::kStagingReadyFolder);
        writeFile(staging + kavrin::kStagedFilesFolder + QLatin1Char('/') + kTable, "new table");
        writeFile(staging + kavrin::kStagingReadyFolder + QLatin1Char('/') + kCatalogueInfoFile, serverInfo);
        serve(kServerInfoPath, serverInfo);
        publishRelease();
        FolderHost host(m_server);
        QCOMPARE(int(check(host).kind), int(CheckOutcome::Kind::UpToDate));
        QCOMPARE(readAll(inFolder(kTable)), QByteArray("new table"));
        QCOMPARE(readAll(inFolder(kCatalogueInfoFile)), serverInfo);
    }

    void components_data() {
        QTest::addColumn<int>("osClass");
        QTest::addColumn<bool>("tamperedDcom");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("ran");
        // Downloads and runs go in opposite orders: the data-access installer is requested first,
        // but the DCOM installer runs before it. The expected lists of each row keep to that.
        const QString mdac = QStringLiteral("/kavrin/mdac_typ.exe"),
                      dcom95 = QStringLiteral("/kavrin/dcom95.exe"),
                      dcom98 = QStringLiteral("/kavrin/dcom98.exe");
        const auto withSig = [](const QString& p) { return QStringList{p, p + QStringLiteral(".sig")}; };
        QTest::newRow("class 0") << 0 << false << withSig(mdac) + withSig(dcom95)
                                 << QStringList{kDcom95Installer, kDataAccessInstaller};
        QTest::newRow("class 2") << 2 << false << withSig(mdac) + withSig(dcom98)
                                 << QStringList{kDcom98Installer, kDataAccessInstaller};
        QTest::newRow("Windows 2000: no DCOM")
            << 5 << false << withSig(mdac) << QStringList{kDataAccessInstaller};
        // The data-access installer still runs although the DCOM one, which would go first, was
        // refused. A refusal skips one installer and does not end the job.
        QTest::newRow("tampered DCOM installer: not run, the job goes on")
            << 0 << true << withSig(mdac) + withSig(dcom95) << QStringList{kDataAccessInstaller};
    }

    void components() {
        QFETCH(int, osClass);
        QFETCH(bool, tamperedDcom);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, ran);
        serve(installerPath(kDataAccessInstaller), "mdac");
        serve(installerPath(kDcom95Installer), "dcom95", tamperedDcom ? QByteArray("other") : QByteArray());
        serve(installerPath(kDcom98Installer), "dcom98");
        publishRelease();
        FolderHost host(m_server);
        QStringList runs;
        // The callback takes the place of starting an installer: it notes the file name and
        // reports success only if it was given the catalogue folder.
        const ComponentsOutcome outcome = runComponentsJob(
            m_folder, host, m_keys, osClass,
            [&](const QString& folder, const QString& file) {
                runs << file;
                return QDir(folder) == QDir(m_folder);
            },
            kNow);
        QVERIFY2(outcome.message.isEmpty(), qPrintable(outcome.message));
        QCOMPARE(host.requests, kReleaseRequests + requests);
        QCOMPARE(runs, ran);
        QCOMPARE(outcome.ran, ran);
        // The list of refused installers is filled in the tampered row only, while the message
        // stays empty in every row: a refusal is reported apart from a failure of the job.
        QCOMPARE(outcome.refused.isEmpty(), !tamperedDcom);
        if (tamperedDcom)
            QVERIFY(!QFileInfo::exists(inFolder(kDcom95Installer)));
        QCOMPARE(host.statuses.first(), texts::kDownloadingMdac);
    }

    // A good signature from the maker is not enough. The replaced installer is properly signed,
    // but it is not the file whose size and hash the release gives, so it is refused and removed
    // while the DCOM installer still runs.
    void componentsRunOnlyWhatTheReleaseLists() {
        serve(installerPath(kDataAccessInstaller), "mdac");
        serve(installerPath(kDcom95Installer), "dcom95");
        publishRelease();
        // Signed by the maker, but not the data-access installer this release names.
        serve(installerPath(kDataAccessInstaller), "an older mdac");
        FolderHost host(m_server);
        QStringList runs;
        const ComponentsOutcome outcome = runComponentsJob(
            m_folder, host, m_keys, 0,
            [&](const QString&, const QString& file) {
                runs << file;
                return true;
            },
            kNow);
        QCOMPARE(runs, QStringList{kDcom95Installer});
        QCOMPARE(outcome.refused, QStringList{kDataAccessInstaller});
        QVERIFY(!QFileInfo::exists(inFolder(kDataAccessInstaller)));
    }

    // An installer the release does not list is not requested: the status says why, it is
    // refused and the job goes on with the next one.
    void componentsDoNotRequestWhatTheReleaseDoesNotList() {
        serve(installerPath(kDataAccessInstaller), "mdac");
        publishRelease();
        // Served after publishing, so the file and its good signature are on the server but the
        // release does not know them.
        serve(installerPath(kDcom95Installer), "dcom95, signed but not listed");
        FolderHost host(m_server);
        QStringList runs;
        const ComponentsOutcome outcome = runComponentsJob(
            m_folder, host, m_keys, 0,
            [&](const QString&, const QString& file) {
                runs << file;
                return true;
            },
            kNow);
        QCOMPARE(runs, QStringList{kDataAccessInstaller});
        QCOMPARE(outcome.refused, QStringList{kDcom95Installer});
        QVERIFY(outcome.message.isEmpty());
        QVERIFY(!host.requests.contains(installerPath(kDcom95Installer)));
        QVERIFY(!QFileInfo::exists(inFolder(kDcom95Installer)));
        QVERIFY2(host.statuses.contains(
                     QStringLiteral("\"kavrin/dcom95.exe\" is refused: release 7 does not list it")),
                 qPrintable(host.statuses.join(u'|')));
    }

    void componentsRefuseAnExpiredRelease() {
        serve(installerPath(kDataAccessInstaller), "mdac");
        // With zero days of validity the release expired a day before kNow, although its number
        // and signature are in order.
        publishRelease(7, 0);
        FolderHost host(m_server);
        QStringList runs;
        const ComponentsOutcome outcome = runComponentsJob(
            m_folder, host, m_keys, 5,
            [&](const QString&, const QString& file) {
                runs << file;
                return true;
            },
            kNow);
        QVERIFY2(outcome.message.contains(QStringLiteral("expired")), qPrintable(outcome.message));
        QVERIFY(runs.isEmpty());
        // The job ends after reading the release: no installer is requested, and the reason is in
        // the message, where a single refused installer would leave it empty.
        QCOMPARE(host.requests, kReleaseRequests);
    }

    void refusals_data() {
        QTest::addColumn<QByteArray>("attack");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("reason");
        using R = CheckOutcome::Refusal;
        QTest::newRow("rollback to an older release")
            << QByteArray("rollback") << int(R::ReleaseOlder) << "older than release 8";
        QTest::newRow("expired release") << QByteArray("expired") << int(R::ReleaseExpired) << "expired at";
        QTest::newRow("release signed by a stranger")
            << QByteArray("forged") << int(R::ReleaseNotValid) << "not valid for any accepted key";
        // Missing release information is a failed download and not a refusal, so the outcome is
        // Failed with no refusal kind.
        QTest::newRow("no release information") << QByteArray("none") << int(R::None) << "Not Found";
        QTest::newRow("edited update information") << QByteArray("edited information") << int(R::FileMismatch)
                                                   << "kavrin2009/inf2009.inf\" is refused";
        QTest::newRow("update information the release does not list")
            << QByteArray("unlisted information") << int(R::FileMismatch)
            << "kavrin2009/inf2009.inf\" is refused: release 8 does not list it";
        QTest::newRow("an older signed archive") << QByteArray("older archive") << int(R::FileMismatch)
                                                 << "kavrin2009/kavrin2009.zip\" is refused";
        QTest::newRow("the installer served as the archive")
            << QByteArray("installer as archive") << int(R::FileMismatch)
            << "kavrin2009/kavrin2009.zip\" is refused";
        QTest::newRow("an archive longer than its release entry: cut off")
            << QByteArray("overlong archive") << int(R::FileMismatch)
            << "kavrin2009/kavrin2009.zip\" is refused: the server sent more than the";
        QTest::newRow("the archive listed as an installer")
            << QByteArray("archive as installer") << int(R::FileMismatch)
            << "as the installer, not as the data archive";
    }

    // Each row starts from the same valid server and changes one thing before or after the release
    // is published. The check must then fail for the expected reason, leave the catalogue as it
    // was, and accept the maker's next release.
    void refusals() {
        QFETCH(QByteArray, attack);
        QFETCH(int, refusal);
        QFETCH(QString, reason);
        const QByteArray serverInfo = "30/09/2009\r\n01/01/2015\r\n2.12\r\n";
        const QByteArray archive = readAll(testsupport::writeZip(m_dir->filePath(QStringLiteral("data.zip")),
                                                                 {{kTable.toUtf8(), "new table"}}));
        const QByteArray olderArchive = readAll(testsupport::writeZip(
            m_dir->filePath(QStringLiteral("old.zip")), {{kTable.toUtf8(), "older table"}}));
        serve(kServerInfoPath, serverInfo);
        serve(kDataArchivePath, archive);
        // Serving the older archive as an installer gets its bytes into the release under the
        // installer role. They are thus both signed and listed when the archive's path serves them
        // later, and must still be refused because the archive's own entry names other bytes.
        serve(installerPath(kDataAccessInstaller), olderArchive);
        if (attack == "unlisted information")
            QFile::remove(m_server + kServerInfoPath);
        // Release 8 is the normal case. The rollback row publishes 7 and raises the folder to 8
        // further down, so a correctly signed release is turned down by its number alone.
        publishRelease(attack == "rollback" ? 7 : 8, attack == "expired" ? 0 : 30);
        if (attack == "unlisted information")
            serve(kServerInfoPath, serverInfo);
        QString error;
        if (attack == "rollback")
            QVERIFY(release::raiseFolderRelease(m_folder, 8, &error));
        // The text stays exactly what the maker published; only the signature is replaced, by one
        // from a key made on the spot that m_keys does not contain.
        if (attack == "forged")
            writeFile(m_server + release::kServerPath + QStringLiteral(".sig"),
                      signature::signBytes(readAll(m_server + release::kServerPath),
                                           signature::generateKeyPair().secretKey));
        if (attack == "none")
            QFile::remove(m_server + release::kServerPath);
        // The edited year keeps the length unchanged and serve() signs the new text, so neither
        // size nor signature gives it away: the hash in the release has to.
        if (attack == "edited information")
            serve(kServerInfoPath, "30/09/2009\r\n01/01/2016\r\n2.12\r\n");
        if (attack == "older archive" || attack == "installer as archive")
            serve(kDataArchivePath, olderArchive);
        // The listed archive with more after it, signed as it is.
        if (attack == "overlong archive")
            serve(kDataArchivePath, archive + QByteArray(4096, 'x'));
        // The changed text is signed again with the maker's key. Otherwise the signature would
        // fail first and the role of the entry would never be looked at.
        if (attack == "archive as installer") {
            QByteArray text = readAll(m_server + release::kServerPath);
            text.replace("file data-archive", "file installer");
            writeFile(m_server + release::kServerPath, text);
            writeFile(m_server + release::kServerPath + QStringLiteral(".sig"),
                      signature::signBytes(text, m_maker.secretKey));
        }
        // Each file appears as its name and its content in hex, so an added, removed or altered
        // file changes the list. The folder's release file counts as well: a check that is refused
        // must not raise the number stored there.
        const auto folderState = [&] {
            QStringList state;
            for (const QString& name : QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
                state << name + u'=' + QString::fromLatin1(readAll(inFolder(name)).toHex());
            return state;
        };
        const QStringList before = folderState();

        FolderHost host(m_server);
        const CheckOutcome outcome = check(host);
        QCOMPARE(int(outcome.kind), int(CheckOutcome::Kind::Failed));
        QCOMPARE(int(outcome.refusal), refusal);
        QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
        // Nothing in the folder changed, but the server's information an archive refusal leaves
        // for the next check to compare.
        QStringList after = folderState();
        after.removeIf([](const QString& item) { return item.startsWith(kServerInfoFile + u'='); });
        QCOMPARE(after, before);
        // Only in these three rows does everything before the archive hold, so only there may it
        // be requested. In the others, the release or the information stops the check earlier.
        QVERIFY(!host.requests.contains(kDataArchivePath) || attack == "older archive" ||
                attack == "installer as archive" || attack == "overlong archive");
        // What the release does not list is not even asked for.
        if (attack == "unlisted information")
            QCOMPARE(host.requests, kReleaseRequests);
        // Nothing of a refused download is kept under any name.
        const QStringList parts = QDir(m_folder).entryList({QStringLiteral("*.part*")}, QDir::Files);
        QVERIFY2(parts.isEmpty(), qPrintable(parts.join(u' ')));

        // The maker's next proper release goes through.
        serve(kServerInfoPath, serverInfo);
        serve(kDataArchivePath, archive);
        QFile::remove(m_server + release::kServerPath);
        // The number must be above 8, which the rollback row has already stored. The folder is the
        // one the refused check left, so this shows that a refusal does not block later updates.
        publishRelease(9);
        FolderHost next(m_server);
        const CheckOutcome accepted = check(next);
        QVERIFY2(accepted.kind == CheckOutcome::Kind::DataInstalled, qPrintable(accepted.error));
        QCOMPARE(readAll(inFolder(kTable)), QByteArray("new table"));
        QCOMPARE(release::folderRelease(m_folder), qint64(9));
    }

    void leftoverParts_data() {
        QTest::addColumn<QByteArray>("part"); // what the folder holds as "kavrin2009.zip.part"
        QTest::addColumn<bool>("validator");  // with the validator of the server's file
        QTest::addColumn<bool>("archiveRequested");
        QTest::addColumn<bool>("resumed"); // asked for with If-Range
        // No request at all: the part matches what the release gives for the archive, so it is
        // used as it is.
        QTest::newRow("complete") << QByteArray("complete") << true << false << false;
        // Same length as the archive but wrong content. The part is dropped before the request, so
        // no If-Range is sent and the whole file comes down.
        QTest::newRow("complete but other bytes") << QByteArray("complete, damaged") << true << true << false;
        QTest::newRow("longer than the file") << QByteArray("longer") << true << true << false;
        QTest::newRow("half, same file") << QByteArray("half") << true << true << true;
        // Without the stored validator nobody can tell which file the half belongs to, so the
        // download starts over.
        QTest::newRow("half, without validator") << QByteArray("half") << false << true << false;
        // The job does ask to resume, but with the old file's validator. The host finds that it
        // does not match and sends the whole new file, which must replace the old half and not be
        // appended to it.
        QTest::newRow("half of a file the server has replaced")
            << QByteArray("half, old file") << true << true << true;
    }

    void leftoverParts() {
        QFETCH(QByteArray, part);
        QFETCH(bool, validator);
        QFETCH(bool, archiveRequested);
        QFETCH(bool, resumed);
        serve(kServerInfoPath, "30/09/2009\r\n01/01/2015\r\n2.12\r\n");
        const QByteArray archive = readAll(testsupport::writeZip(
            m_dir->filePath(QStringLiteral("data.zip")), {{kTable.toUtf8(), QByteArray(20000, 'n')}}));
        const QByteArray oldArchive = readAll(testsupport::writeZip(
            m_dir->filePath(QStringLiteral("old.zip")), {{kTable.toUtf8(), QByteArray(20000, 'o')}}));
        serve(kDataArchivePath, archive);
        publishRelease();
        QByteArray bytes = archive;
        // The same rule as in FolderHost::fetchPart(), so this tag matches what the host works out
        // for the archive it serves now.
        QByteArray tag = '"' + release::sha256OfBytes(archive).toHex().left(16) + '"';
        if (part == "complete, damaged")
            bytes[100] = char(bytes.at(100) ^ 1);
        else if (part == "longer")
            bytes += "tail";
        else if (part == "half")
            bytes = archive.left(archive.size() / 2);
        else if (part == "half, old file") {
            bytes = oldArchive.left(oldArchive.size() / 2);
            // The tag has to change together with the bytes: half of the old archive with the new
            // file's tag would be resumed into a mix of both.
            tag = '"' + release::sha256OfBytes(oldArchive).toHex().left(16) + '"';
        }
        writeFile(inFolder(kDataArchiveFile + kPartialSuffix), bytes);
        if (validator)
            writeFile(inFolder(kDataArchiveFile + kPartialSuffix + QStringLiteral(".validator")), tag);

        FolderHost host(m_server);
        const CheckOutcome outcome = check(host);
        QVERIFY2(outcome.kind == CheckOutcome::Kind::DataInstalled, qPrintable(outcome.error));
        QCOMPARE(readAll(inFolder(kTable)), QByteArray(20000, 'n'));
        QCOMPARE(host.requests.contains(kDataArchivePath), archiveRequested);
        // The list is empty when no resumable download was made, and its first entry is empty when
        // one started from the beginning. Only a first entry with a validator counts as resumed.
        QCOMPARE(!host.ifRanges.isEmpty() && !host.ifRanges.first().isEmpty(), resumed);
        const QStringList left = QDir(m_folder).entryList({QStringLiteral("*.part*")}, QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }

    void componentsDownloadFails() {
        serve(installerPath(kDataAccessInstaller), "mdac");
        publishRelease();
        // Removed after publishing, so the release still lists the installer. The request is made
        // and fails, in contrast to an unlisted installer, which is not requested.
        QFile::remove(m_server + installerPath(kDataAccessInstaller));
        FolderHost host(m_server); // serves no installer, though the release lists one
        QStringList runs;
        const ComponentsOutcome outcome = runComponentsJob(
            m_folder, host, m_keys, 0,
            [&](const QString&, const QString& file) {
                runs << file;
                return true;
            },
            kNow);
        QCOMPARE(outcome.message, texts::kComponentsFailed + QStringLiteral("\n\nSystem Message:\n") +
                                      QStringLiteral("Error downloading /kavrin/mdac_typ.exe - Not Found"));
        // A download that fails ends the job with a message and nothing run, whereas a refused
        // installer is skipped and leaves the message empty.
        QVERIFY(runs.isEmpty());
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display; the window's
// part is played by FolderHost.
QTEST_GUILESS_MAIN(TestCheckJob)
#include "tst_checkjob.moc"
