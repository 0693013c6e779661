// kavrin-catalog publish SERVER_DIR [--program kavrin.exe] [--archive kavrin2009.zip]
//                        --info atual2009.inf --key SECRET_KEY_FILE
// Lays out a folder for any static web server as the updater downloads it: the update
// information as kavrin2009/inf2009.inf, the program and the data archive beside it, each with its
// signature. The information is put in place last, so a check during a publish never sees new
// stamps before the files they announce.
#include "atualiza/jobs/updatedecision.h"
#include "atualiza/jobs/updatefiles.h"
#include "common/platform.h"
#include "common/signature.h"
#include "common/updateinformation.h"
#include "common/zipextract.h"
#include "tools/command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {

using namespace kavrin::tool;
namespace signature = kavrin::signature;
namespace update = kavrin::update;

const char kUsage[] = "publish SERVER_DIR [--program kavrin.exe] [--archive kavrin2009.zip] "
                      "--info atual2009.inf --key SECRET_KEY_FILE";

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

int runPublish(const QStringList& arguments) {
    QString serverFolder;
    std::map<QString, QString> options{{QStringLiteral("--program"), {}},
                                       {QStringLiteral("--archive"), {}},
                                       {QStringLiteral("--info"), {}},
                                       {QStringLiteral("--key"), {}}};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(QLatin1String("--"))) {
            const auto option = options.find(argument);
            if (option == options.end())
                return usageError(QStringLiteral("unknown option '%1'").arg(argument), kUsage);
            if (!option->second.isEmpty())
                return usageError(QStringLiteral("option '%1' given twice").arg(argument), kUsage);
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                return usageError(QStringLiteral("option '%1' needs a file").arg(argument), kUsage);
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
