// kavrin-catalog build SRC_DIR OUT_DIR [--zip ARCHIVE]: turns the CSV sources of the catalogue
// tables into table files, and optionally into the ZIP archive that packer mode embeds.
#include "common/filepath.h"
#include "common/zipopen.h"
#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/error.h"
#include "kavrin/data/pathtext.h"
#include "kavrin/data/tablefile.h"
#include "tools/command.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <vector>
#include <zip.h>

namespace {

using namespace kavrin::tool;
namespace data = kavrin::data;

// Turns a folder of CSV sources into encoded table files and, on request, a ZIP archive of the
// same bytes. runBuild parses the arguments, matches the .csv names against the catalogue, encodes
// all tables in memory, writes the files and then passes the same list to writeArchive. No table
// file is written before every source has been read and encoded, so a bad CSV leaves earlier
// output as it was. Exceptions from these stages end as one line on stderr and BadData.
const char kUsage[] = "build SRC_DIR OUT_DIR [--zip ARCHIVE]";

// fileName is the source's stem, without .csv; it names both the file in the output folder and the
// archive entry.
struct BuiltTable {
    std::string fileName;
    std::vector<std::byte> bytes; // data tag and packet
};

// Writes the archive: one deflated entry per table file, named as the file, no folders.
void writeArchive(const std::filesystem::path& path, const std::vector<BuiltTable>& tables) {
    const std::string name = data::pathText(path);
    int errorCode = 0;
    // ZIP_TRUNCATE ignores the entries of an archive that already exists, so the result holds just
    // the given tables. A failure comes back in errorCode, as there is no archive handle to ask.
    zip_t* archive = kavrin::openZipArchive(path, ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw data::Error(name + ": cannot create the archive: " + reason);
    }
    // Ends in a throw, so no caller goes on after a failed step. The reason is copied into a
    // string first because zip_discard frees the archive that owns the text.
    const auto failWith = [&](const std::string& what) {
        const std::string reason = zip_strerror(archive);
        zip_discard(archive);
        throw data::Error(name + ": " + what + ": " + reason);
    };
    for (const BuiltTable& table : tables) {
        // The final 0 leaves the buffer with the caller: libzip reads it as late as zip_close, so
        // the tables must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, table.bytes.data(), table.bytes.size(), 0);
        if (!source)
            failWith("cannot add " + table.fileName);
        const zip_int64_t index = zip_file_add(archive, table.fileName.c_str(), source, ZIP_FL_ENC_UTF_8);
        // zip_file_add takes over the source only when it succeeds; after a failure it must be
        // freed here.
        if (index < 0) {
            zip_source_free(source);
            failWith("cannot add " + table.fileName);
        }
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) < 0)
            failWith("cannot compress " + table.fileName);
        // A fixed time stamp: the same sources give the same archive.
        if (zip_file_set_mtime(archive, zip_uint64_t(index), 946684800, 0) < 0)
            failWith("cannot date " + table.fileName);
    }
    // The entries are compressed and written here. A failed close leaves the archive open, so
    // failWith can still read its error and discard it.
    if (zip_close(archive) < 0)
        failWith("cannot write the archive");
}

int runBuild(const QStringList& arguments) {
    QStringList positional;
    QString archive;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--zip")) {
            if (i + 1 >= arguments.size())
                return usageError(QStringLiteral("--zip needs the archive path"), kUsage);
            archive = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--zip="))) {
            archive = argument.mid(6);
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return usageError(QStringLiteral("unknown option '%1'").arg(argument), kUsage);
        } else {
            positional << argument;
        }
    }
    if (positional.size() != 2 || positional[0].isEmpty() || positional[1].isEmpty())
        return usageError(QStringLiteral("give the source folder and the output folder"), kUsage);
    // An empty value, as in --zip=, leaves archive as empty as no option does; looking for the
    // option itself keeps the request from being dropped silently.
    if ((arguments.contains(QLatin1String("--zip")) || arguments.contains(QLatin1String("--zip="))) &&
        archive.isEmpty())
        return usageError(QStringLiteral("--zip needs the archive path"), kUsage);
    const std::filesystem::path source = toPath(positional[0]);
    const std::filesystem::path output = toPath(positional[1]);
    try {
        std::error_code ec;
        if (!std::filesystem::is_directory(source, ec))
            return fail(BadData, QStringLiteral("%1: not a folder").arg(positional[0]));
        // Every CSV of the folder must be the source of a catalogue table file.
        std::map<std::string, std::filesystem::path> sources;
        // Folder entries come in no fixed order; the map sorts them by stem, which settles the
        // order of building and of the archive entries. The extension test is case-sensitive.
        for (const auto& entry : std::filesystem::directory_iterator(source)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".csv")
                continue;
            const std::string stem = data::pathText(entry.path().stem());
            if (!data::findTable(stem))
                return fail(BadData, QStringLiteral("%1: the name is not that of a catalogue table file (32 "
                                                    "lower-case hexadecimal digits)")
                                         .arg(kavrin::fromFilesystemPath(entry.path())));
            sources[stem] = entry.path();
        }
        if (sources.empty())
            return fail(BadData,
                        QStringLiteral("%1: no table sources (<table file name>.csv)").arg(positional[0]));

        // Read and check everything before writing anything.
        std::vector<BuiltTable> built;
        for (const auto& [stem, path] : sources) {
            const std::vector<std::byte> bytes = data::readFileBytes(path);
            // A view into bytes, not a copy, so bytes must outlive the parsing.
            const std::string_view csv(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            const data::TableData table =
                data::readCsvTable(csv, data::pathText(path), data::findTable(stem));
            built.push_back({stem, data::encodeTableFile(table, true)});
        }
        // ec is not examined, since the is_directory test below decides whether the folder can be
        // used.
        std::filesystem::create_directories(output, ec);
        if (!std::filesystem::is_directory(output))
            return fail(BadData, QStringLiteral("%1: cannot create the folder").arg(positional[1]));
        for (const BuiltTable& table : built)
            data::writeFileBytes(output / table.fileName, table.bytes);
        if (!archive.isEmpty())
            writeArchive(toPath(archive), built);
        std::printf("built %zu table files in %s%s\n", built.size(), data::pathText(output).c_str(),
                    archive.isEmpty() ? "" : (" and the archive " + data::pathText(toPath(archive))).c_str());
    } catch (const std::exception& e) {
        return fail(BadData, QString::fromUtf8(e.what()));
    }
    return Success;
}

const Registration registration{{"build", kUsage, runBuild}};

} // namespace
