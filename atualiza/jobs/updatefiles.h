#pragma once

#include <QString>

// The file names and server paths that the catalogue, the updater and the maker's server share.
// They are a contract between programs: the same names on every platform.
namespace kavrin::update {

// In the catalogue folder.
inline const QString kCatalogueInfoFile = QStringLiteral("atual2009.inf");
inline const QString kServerInfoFile = QStringLiteral("inf2009.inf");
inline const QString kProgramFile = QStringLiteral("kavrin.exe");
inline const QString kDownloadedProgramFile = QStringLiteral("kavrin.exet");
inline const QString kOldProgramFile = QStringLiteral("kavrinold");
inline const QString kDataArchiveFile = QStringLiteral("kavrin2009.zip");
inline const QString kReportAnswerFile = QStringLiteral("site.txt");
inline const QString kDataAccessInstaller = QStringLiteral("mdac_typ.exe");
inline const QString kDcom95Installer = QStringLiteral("dcom95.exe");
inline const QString kDcom98Installer = QStringLiteral("dcom98.exe");

// A download is written under the final name with this ending and renamed only once it is
// complete and verified, so a half-written file never carries a name another step acts on.
inline const QString kPartialSuffix = QStringLiteral(".part");

// On the maker's web server.
inline const QString kServerFolder = QStringLiteral("kavrin2009");
inline const QString kInstallerServerFolder = QStringLiteral("kavrin");
inline const QString kServerInfoPath = QStringLiteral("/kavrin2009/inf2009.inf");
inline const QString kProgramPath = QStringLiteral("/kavrin2009/kavrin.exe");
inline const QString kDataArchivePath = QStringLiteral("/kavrin2009/kavrin2009.zip");

// On the maker's report server.
inline const QString kVersionReportPath = QStringLiteral("/gerenciador/versao.asp");

// A program download smaller than this is a failed download.
constexpr qint64 kMinimumProgramSize = 2500000;

// The pauses of the data download, in milliseconds: before the request, before the extraction
// and before the archive is deleted.
constexpr int kDataPauseMs = 5000;

// The most a signature answer of the server may hold. The files themselves are held to the size
// their release entry gives, the release information to its own bounds.
constexpr qint64 kMaxInformationBytes = 64 * 1024;

// The read time-out set after a program or installer download.
constexpr int kReadTimeoutMs = 20000;

// The path of an installer of components mode on the maker's web server.
QString installerPath(const QString& installer);

// The version report's path and query: "usuario" empty, "versao" the version label, encoded
// so that no label can change the query.
QString versionReportPathAndQuery(const QString& versionLabel);

} // namespace kavrin::update
