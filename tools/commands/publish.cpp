// kavrin-catalog publish SERVER_DIR [--program kavrin.exe] [--archive kavrin2009.zip]
//                        --info atual2009.inf --key SECRET_KEY_FILE [--release N] [--valid-days D]
// Lays out a folder for any static web server as the updater downloads it: the update
// information as kavrin2009/inf2009.inf, the program and the data archive beside it, each with its
// signature. The information is put in place after the files it announces; then the signed
// release information kavrin2009/release.txt lists every file the folder serves with its role,
// size and SHA-256, under a release number that only grows.
#include "atualiza/jobs/updatedecision.h"
#include "atualiza/jobs/updatefiles.h"
#include "common/platform.h"
#include "common/releaseinformation.h"
#include "common/signature.h"
#include "common/updateinformation.h"
#include "common/zipextract.h"
#include "kavrin/startup/exemod.h"
#include "tools/command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace {

using namespace kavrin::tool;
namespace signature = kavrin::signature;
namespace update = kavrin::update;
namespace release = kavrin::release;

const char kUsage[] = "publish SERVER_DIR [--program kavrin.exe] [--archive kavrin2009.zip] "
                      "--info atual2009.inf --key SECRET_KEY_FILE [--release N] [--valid-days D]";

constexpr int kDefaultValidDays = 30;
// Ten years: a longer life would keep a withdrawn release acceptable for ever.
constexpr int kMaxValidDays = 3650;

// The connection check takes a longer answer for some other page.
constexpr qint64 kMaximumInfoSize = 50;

// Served files must be readable by the web server's own user.
constexpr QFileDevice::Permissions kPublicFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kPublicFolder =
    kPublicFile | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

struct PublishError {
    QString message;
};

// Replaces `to` by `from` in one step, so the server never serves a half-written file.
void replaceFile(const QString& from, const QString& to) {
    if (kavrin::platform::renameReplacing(from, to))
        return;
    const QString reason = qt_error_string(); // the rename's own error, read before anything else
    throw PublishError{
        QStringLiteral("cannot put \"%1\" in place: %2").arg(QDir::toNativeSeparators(to), reason)};
}

QString stagedCopy(const QString& source, const QString& target) {
    const QString staged = target + QStringLiteral(".publishing");
    QFile::remove(staged);
    QFile input(source);
    if (!input.copy(staged))
        throw PublishError{QStringLiteral("cannot copy \"%1\" to \"%2\": %3")
                               .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(staged),
                                    input.errorString())};
    QFile::setPermissions(staged, kPublicFile);
    return staged;
}

// Copies a file into the server folder with its signature, made over the copied bytes.
void publishSigned(const QString& source, const QString& target, const QByteArray& secretKey) {
    const QString staged = stagedCopy(source, target);
    QString error;
    const QByteArray sig = signature::signFile(staged, secretKey, &error);
    if (sig.isEmpty()) {
        QFile::remove(staged);
        throw PublishError{error};
    }
    const QString sigPath = target + signature::kSignatureSuffix;
    QSaveFile sigFile(sigPath);
    if (!sigFile.open(QIODevice::WriteOnly) || sigFile.write(sig) != sig.size() || !sigFile.commit()) {
        QFile::remove(staged);
        throw PublishError{QStringLiteral("cannot write \"%1\": %2")
                               .arg(QDir::toNativeSeparators(sigPath), sigFile.errorString())};
    }
    QFile::setPermissions(sigPath, kPublicFile);
    replaceFile(staged, target);
}

void checkProgram(const QString& program) {
    const QFileInfo info(program);
    if (!info.isFile())
        throw PublishError{QStringLiteral("program \"%1\" does not exist").arg(program)};
    if (!update::isCompleteProgramSize(info.size()))
        throw PublishError{
            QStringLiteral("program \"%1\" has %2 bytes; the updater refuses a program of fewer "
                           "than %3 bytes")
                .arg(program)
                .arg(info.size())
                .arg(update::kMinimumProgramSize)};
}

// A catalogue installed from a program packed as release R refuses every release below R: such a
// program published under a lower number would never be updated.
void checkProgramRelease(const QString& program, qint64 number) {
    QFile file(program);
    if (!file.open(QIODevice::ReadOnly))
        throw PublishError{QStringLiteral("cannot read \"%1\": %2").arg(program, file.errorString())};
    bool found = false;
    const QByteArray text =
        kavrin::ExeMod::findSection(file.readAll(), QStringLiteral("KAVRIN_REL1"), &found);
    if (!found)
        return;
    bool ok = false;
    const qint64 packed = text.trimmed().toLongLong(&ok);
    if (!ok || packed < 1)
        throw PublishError{QStringLiteral("program \"%1\" carries a damaged release number").arg(program)};
    if (packed > number)
        throw PublishError{QStringLiteral("program \"%1\" is packed as release %2, above release %3: "
                                          "catalogues installed from it would refuse this release")
                               .arg(program)
                               .arg(packed)
                               .arg(number)};
}

// The updater extracts with the same safety rules: an archive it would refuse is refused here.
void checkArchive(const QString& archive) {
    if (!QFileInfo(archive).isFile())
        throw PublishError{QStringLiteral("archive \"%1\" does not exist").arg(archive)};
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw PublishError{QStringLiteral("cannot make a temporary folder to check the archive")};
    const kavrin::ZipResult result = kavrin::extractZip(archive, scratch.path());
    if (!result.ok)
        throw PublishError{result.error};
}

void checkInfo(const QString& info) {
    QString error;
    if (!kavrin::readUpdateInformationFile(info, &error))
        throw PublishError{error};
    if (QFileInfo(info).size() > kMaximumInfoSize)
        throw PublishError{QStringLiteral("\"%1\" is longer than %2 bytes; the updater's connection check "
                                          "takes a longer answer for a failure")
                               .arg(info)
                               .arg(kMaximumInfoSize)};
}

// The release the folder serves now; 0 when it holds none. A damaged one stops the publish: its
// number cannot be trusted to be the highest.
qint64 servedRelease(const QDir& server) {
    const QString path = server.filePath(release::kServerFile);
    if (!QFileInfo::exists(path))
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PublishError{QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorString())};
    QString error;
    const std::optional<release::ReleaseInformation> served =
        release::parse(file.read(release::kMaxTextBytes + 1), &error);
    if (!served)
        throw PublishError{QStringLiteral("\"%1\": %2").arg(path, error)};
    return served->release;
}

struct ServedFile {
    QString serverPath;
    release::Role role;
};

// Every file the updater may fetch, in the order release information lists them.
std::vector<ServedFile> servedFiles() {
    std::vector<ServedFile> files{{update::kServerInfoPath, release::Role::Information},
                                  {update::kProgramPath, release::Role::Program},
                                  {update::kDataArchivePath, release::Role::DataArchive}};
    for (const QString& installer :
         {update::kDataAccessInstaller, update::kDcom95Installer, update::kDcom98Installer})
        files.push_back({update::installerPath(installer), release::Role::Installer});
    return files;
}

// The entries of the new release: the files just published and those an earlier publish (or
// `sign`, for the installers) left, the latter only while their signature by this key holds.
std::vector<release::Entry> releaseEntries(const QDir& server, const QStringList& publishedNow,
                                           const signature::PublicKeys& ownKey) {
    std::vector<release::Entry> entries;
    for (const ServedFile& served : servedFiles()) {
        const QString name = served.serverPath.mid(1);
        const QString path = server.filePath(name);
        if (!QFileInfo(path).isFile())
            continue;
        if (!publishedNow.contains(name) && served.role != release::Role::Information) {
            const signature::Verification check = signature::verifyFile(path, ownKey);
            if (!check.valid) {
                std::fprintf(stderr, "kavrin-catalog: not listed in the release: %s\n",
                             check.error.toUtf8().constData());
                continue;
            }
        }
        QString error;
        const QByteArray sha = release::sha256OfFile(path, &error);
        if (sha.isEmpty())
            throw PublishError{error};
        entries.push_back({name, served.role, QFileInfo(path).size(), sha});
    }
    return entries;
}

// Writes the signed release information; the signature first, so a reader never finds new text
// beside an old signature that it would take for a forgery for long.
void publishRelease(const QDir& server, const release::ReleaseInformation& information,
                    const QByteArray& secretKey) {
    const QByteArray text = release::format(information);
    const QByteArray sig = signature::signBytes(text, secretKey);
    const QString path = server.filePath(release::kServerFile);
    const std::pair<QString, QByteArray> files[] = {{path + signature::kSignatureSuffix, sig}, {path, text}};
    for (const auto& [target, bytes] : files) {
        const QString staged = target + QStringLiteral(".publishing");
        QFile file(staged);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush())
            throw PublishError{QStringLiteral("cannot write \"%1\": %2").arg(staged, file.errorString())};
        file.close();
        QFile::setPermissions(staged, kPublicFile);
        replaceFile(staged, target);
    }
}

// A whole number from `lowest` to `highest`, or nothing.
std::optional<qint64> wholeNumber(const QString& text, qint64 lowest, qint64 highest) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!ok || !digitsOnly || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

int runPublish(const QStringList& arguments) {
    QString serverFolder;
    std::map<QString, QString> options{
        {QStringLiteral("--program"), {}}, {QStringLiteral("--archive"), {}},
        {QStringLiteral("--info"), {}},    {QStringLiteral("--key"), {}},
        {QStringLiteral("--release"), {}}, {QStringLiteral("--valid-days"), {}}};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(QLatin1String("--"))) {
            const auto option = options.find(argument);
            if (option == options.end())
                return usageError(QStringLiteral("unknown option '%1'").arg(argument), kUsage);
            if (!option->second.isEmpty())
                return usageError(QStringLiteral("option '%1' given twice").arg(argument), kUsage);
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                return usageError(QStringLiteral("option '%1' needs a value").arg(argument), kUsage);
            option->second = arguments[++i];
        } else if (serverFolder.isEmpty() && !argument.isEmpty()) {
            serverFolder = argument;
        } else {
            return usageError(QStringLiteral("unexpected argument '%1'").arg(argument), kUsage);
        }
    }
    const QString program = options[QStringLiteral("--program")];
    const QString archive = options[QStringLiteral("--archive")];
    const QString info = options[QStringLiteral("--info")];
    const QString keyFile = options[QStringLiteral("--key")];
    if (serverFolder.isEmpty())
        return usageError(QStringLiteral("give the server folder"), kUsage);
    if (info.isEmpty() || keyFile.isEmpty())
        return usageError(QStringLiteral("--info and --key are required"), kUsage);
    std::optional<qint64> releaseNumber;
    if (const QString text = options[QStringLiteral("--release")]; !text.isEmpty()) {
        releaseNumber = wholeNumber(text, 1, release::kMaxRelease);
        if (!releaseNumber)
            return usageError(
                QStringLiteral("--release needs a whole number from 1 to %1").arg(release::kMaxRelease),
                kUsage);
    }
    qint64 validDays = kDefaultValidDays;
    if (const QString text = options[QStringLiteral("--valid-days")]; !text.isEmpty()) {
        const std::optional<qint64> days = wholeNumber(text, 0, kMaxValidDays);
        if (!days)
            return usageError(
                QStringLiteral("--valid-days needs a whole number from 0 to %1").arg(kMaxValidDays), kUsage);
        validDays = *days;
    }

    QString error;
    QByteArray secretKey = signature::readSecretKeyFile(keyFile, &error);
    if (secretKey.isEmpty())
        return fail(BadData, error);
    const signature::PublicKeys ownKey =
        signature::parsePublicKeys(signature::toBase64(signature::publicKeyOf(secretKey)));

    QStringList published;
    try {
        checkInfo(info);
        if (!program.isEmpty())
            checkProgram(program);
        if (!archive.isEmpty())
            checkArchive(archive);

        const QDir server(serverFolder);
        // Checked before anything is written: a refused publish leaves the folder as it was.
        const qint64 previous = servedRelease(server);
        if (releaseNumber && *releaseNumber <= previous)
            throw PublishError{
                QStringLiteral("release %1 is not above release %2, which \"%3\" already serves")
                    .arg(*releaseNumber)
                    .arg(previous)
                    .arg(serverFolder)};
        if (!releaseNumber && previous >= release::kMaxRelease)
            throw PublishError{
                QStringLiteral("\"%1\" already serves the highest release number").arg(serverFolder)};
        const qint64 number = releaseNumber.value_or(previous + 1);
        if (!program.isEmpty())
            checkProgramRelease(program, number);
        if (!server.mkpath(update::kServerFolder))
            throw PublishError{
                QStringLiteral("cannot create \"%1\"").arg(server.filePath(update::kServerFolder))};
        const QString folder = server.filePath(update::kServerFolder);
        QFile::setPermissions(serverFolder, kPublicFolder);
        QFile::setPermissions(folder, kPublicFolder);

        const auto target = [&](const QString& serverPath) { return server.filePath(serverPath.mid(1)); };
        const auto publish = [&](const QString& source, const QString& serverPath) {
            publishSigned(source, target(serverPath), secretKey);
            const signature::Verification check = signature::verifyFile(target(serverPath), ownKey);
            if (!check.valid)
                throw PublishError{check.error};
            published << serverPath.mid(1) << serverPath.mid(1) + signature::kSignatureSuffix;
        };
        if (!program.isEmpty())
            publish(program, update::kProgramPath);
        if (!archive.isEmpty())
            publish(archive, update::kDataArchivePath);
        replaceFile(stagedCopy(info, target(update::kServerInfoPath)), target(update::kServerInfoPath));
        published << update::kServerInfoPath.mid(1);

        release::ReleaseInformation information;
        information.release = number;
        information.published = QDateTime::currentDateTimeUtc();
        information.published.setTime(QTime(information.published.time().hour(),
                                            information.published.time().minute(),
                                            information.published.time().second()));
        information.expires = information.published.addDays(validDays);
        information.entries = releaseEntries(server, published, ownKey);
        publishRelease(server, information, secretKey);
        published << release::kServerFile << release::kServerFile + signature::kSignatureSuffix;
    } catch (const PublishError& failure) {
        signature::wipe(secretKey);
        return fail(BadData, failure.message);
    }
    signature::wipe(secretKey);
    for (const QString& file : published)
        std::printf("%s\n", file.toUtf8().constData());
    return Success;
}

const Registration registration{{"publish", kUsage, runPublish}};

} // namespace
