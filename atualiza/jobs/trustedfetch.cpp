#include "trustedfetch.h"

#include "downloadacceptance.h"
#include "updatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavrin::update {

namespace {

// Reads at most `limit` bytes and one more, so that a longer file shows as such.
QByteArray readBounded(const QString& path, qint64 limit) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(limit + 1) : QByteArray();
}

// A validator is a short header value; anything else is not used for a request.
constexpr qint64 kMaxValidatorBytes = 256;

void storeValidator(const QString& path, const QByteArray& validator) {
    if (validator.isEmpty() || validator.size() > kMaxValidatorBytes || validator.contains('\n') ||
        validator.contains('\r')) {
        QFile::remove(path);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(validator) != validator.size())
        QFile::remove(path);
}

} // namespace

TrustedRelease fetchTrustedRelease(JobHost& host, const QString& folder, const signature::PublicKeys& keys,
                                   const QDateTime& now) {
    const QDir dir(folder);
    const QString text = dir.filePath(QStringLiteral("release.txt") + kPartialSuffix);
    const QString sig = text + signature::kSignatureSuffix;
    TrustedRelease result;
    QString error;
    // Nothing is known of the release yet: its text and signature have fixed bounds of their own.
    const bool fetched = host.fetch(release::kServerPath, text, false, release::kMaxTextBytes, &error) &&
                         host.fetch(release::kServerPath + signature::kSignatureSuffix, sig, false,
                                    signature::kSignatureBytes, &error);
    const QByteArray textBytes = fetched ? readBounded(text, release::kMaxTextBytes) : QByteArray();
    const QByteArray sigBytes = fetched ? readBounded(sig, signature::kSignatureBytes) : QByteArray();
    QFile::remove(text);
    QFile::remove(sig);
    if (!fetched) {
        result.error = error.isEmpty() ? QStringLiteral("The request to the server failed.") : error;
        return result;
    }
    if (textBytes.size() > release::kMaxTextBytes) {
        result.refusal = release::Refusal::Malformed;
        result.error =
            QStringLiteral("the release information is larger than %1 bytes").arg(release::kMaxTextBytes);
        return result;
    }
    release::Check check = release::check(textBytes, sigBytes, keys, now, release::folderRelease(folder));
    result.refusal = check.refusal;
    result.error = check.error;
    result.information = std::move(check.information);
    return result;
}

bool fetchListedFile(JobHost& host, const QString& folder, const Download& download,
                     const release::Entry& entry, QString* error, bool* tooLarge) {
    const QDir dir(folder);
    const QString part = dir.filePath(download.partialFile);
    const QString validatorPath = part + kValidatorSuffix;
    QByteArray validator = readBounded(validatorPath, kMaxValidatorBytes);
    const QFileInfo info(part);
    if (info.exists()) {
        bool keep = info.isFile() && info.size() <= entry.size && !validator.isEmpty() &&
                    validator.size() <= kMaxValidatorBytes;
        if (keep && info.size() == entry.size) {
            // Complete already (a check ended after the download): the release says whether it is right.
            QString unreadable;
            if (release::sha256OfFile(part, &unreadable) == entry.sha256)
                return true;
            keep = false;
        }
        if (!keep) {
            QFile::remove(part);
            QFile::remove(validatorPath);
            validator.clear();
        }
    } else {
        validator.clear();
    }

    for (int attempt = 0; attempt < 2; ++attempt) {
        JobHost::PartFetch request;
        request.ifRange = validator;
        // Not a byte beyond what the release lists is stored.
        request.maxBytes = entry.size;
        request.started = [&validatorPath](int status, const QByteArray& answered) {
            if (status == 200 || status == 206)
                storeValidator(validatorPath, answered);
        };
        const bool fetched = host.fetchPart(download.serverPath, part, request, error);
        // Only a body's validator describes the part's bytes; an error answer changed nothing.
        if (!QFileInfo::exists(part))
            QFile::remove(validatorPath);
        else if (request.httpStatus == 200 || request.httpStatus == 206)
            storeValidator(validatorPath, request.validator);
        if (fetched)
            return true;
        if (request.tooLarge) {
            if (tooLarge)
                *tooLarge = true;
            return false;
        }
        // The server has no bytes beyond the part's end: the part is no start of its file.
        if (request.httpStatus != 416 || validator.isEmpty())
            return false;
        QFile::remove(part);
        QFile::remove(validatorPath);
        validator.clear();
    }
    return false;
}

} // namespace kavrin::update
