#pragma once

#include "common/releaseinformation.h"
#include "common/updateinformation.h"

#include <QString>

namespace kavrin::update {

// What a check does after comparing the catalogue's information with the server's. A program
// and a data download never happen in the same run: the new program brings its own data.
enum class UpdateAction {
    DownloadProgram, // line 1 differs
    DownloadData,    // line 1 equal, line 2 differs
    None,            // both stamps equal
};

// Stamps are compared as exact text: no date is parsed, "different" is all that counts.
UpdateAction decideUpdate(const UpdateInformation& catalogue, const UpdateInformation& server);

// One file to fetch: where on the server, under which names in the catalogue folder.
struct Download {
    QString serverPath;          // "/kavrin2009/kavrin.exe"
    QString signatureServerPath; // the same with ".sig"
    QString file;                // the name it gets once complete and verified, "kavrin.exet"
    QString partialFile;         // the name it is written under meanwhile
    QString signatureFile;       // where its signature is written
    qint64 minimumSize = 0;      // smaller is a failed download
    QString releaseName;         // its name in release information, "kavrin2009/kavrin.exe"
    release::Role role = release::Role::Information; // the only role it is accepted in
};

Download programDownload();
Download dataDownload();
// An installer of components mode ("mdac_typ.exe", "dcom95.exe", "dcom98.exe").
Download installerDownload(const QString& installer);

// The size rule of a downloaded program.
bool isCompleteProgramSize(qint64 size);

} // namespace kavrin::update
