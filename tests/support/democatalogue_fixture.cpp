/*
 * Builds catalogue files for tests in two steps that meet in a folder: the demo tables are
 * generated as CSV text, parsed and written as table files, and the archive function then packs
 * those files into a ZIP. The folder must hold a file for each table in data::allTables() before
 * it is packed.
 */
#include "democatalogue_fixture.h"

#include "kavrin/data/csvtable.h"
#include "kavrin/data/tablefile.h"

#include <stdexcept>
#include <zip.h>

namespace kavrin::testsupport {

void writeDemoTableFiles(const std::filesystem::path& folder, demo::Scale scale, std::uint64_t seed,
                         std::size_t droppedApplications) {
    std::filesystem::create_directories(folder);
    for (demo::DemoTable& table : demo::generateDemoCatalogue(seed, scale)) {
        const std::string name(table.table->fileName);
        // With "a\nb\n" the search starts at index 2, skips the final LF, finds the one at 1 and
        // leaves "a\n".
        if (table.table == &data::tables::applications) {
            // Every row ends with LF: the last ones go from the end.
            for (std::size_t i = 0; i < droppedApplications && table.csv.size() > 1; ++i)
                table.csv.erase(table.csv.rfind('\n', table.csv.size() - 2) + 1);
        }
        const data::TableData rows = data::readCsvTable(table.csv, name + ".csv", table.table);
        data::writeTableFile(folder / name, rows);
    }
}

void writeCatalogueArchive(const std::filesystem::path& tableFolder, const std::filesystem::path& archive) {
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("cannot create " + archive.string());
    for (const data::TableDef* table : data::allTables()) {
        const std::filesystem::path file = tableFolder / std::string(table->fileName);
        // libzip reads the file only in zip_close(), so it must stay in place until then.
        zip_source_t* source = zip_source_file(zip, file.c_str(), 0, -1);
        if (!source ||
            zip_file_add(zip, std::string(table->fileName).c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(zip);
            throw std::runtime_error("cannot add " + file.string());
        }
    }
    if (zip_close(zip) != 0)
        throw std::runtime_error("cannot write " + archive.string());
}

} // namespace kavrin::testsupport
