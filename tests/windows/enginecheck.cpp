// The data engine on its own, plain C++ without Qt, as the Windows check runs it under Wine:
//
//   enginecheck CSV_DIR WORK_DIR QUERIES
//
// builds the table files from the CSV sources in CSV_DIR into a folder of WORK_DIR whose name has
// letters of several scripts (kFolderName), loads them back there, runs every query of the
// QUERIES file and writes each answer to WORK_DIR/answers/NNN.csv in the form of
// `kavrin-catalog query`. The check compares both with what the Linux build gives.
//
// A line of QUERIES is "TABLE_FILE|FILTER|SORT|FIELDS" (FIELDS comma-separated, any part but the
// first may be empty); blank lines and lines starting with "#" are skipped.
//
// Exits 0 when everything ran, 1 with one line per fault on the standard error otherwise.
#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/error.h"
#include "kavrin/data/loadtable.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/data/pathtext.h"
#include "kavrin/data/table.h"
#include "kavrin/data/tablefile.h"
#include "kavrin/data/viewcsv.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace data = kavrin::data;
namespace fs = std::filesystem;

// Cyrillic, Greek and Chinese: no single Windows code page holds all three, so only paths that
// keep their UTF-16 (or UTF-8) text reach this folder.
constexpr std::string_view kFolderName = "Каталог-Ωμέγα-目录";

int g_faults = 0;

void fault(const std::string& message) {
    std::fprintf(stderr, "enginecheck: %s\n", message.c_str());
    ++g_faults;
}

std::string readText(const fs::path& path) {
    const std::vector<std::byte> bytes = data::readFileBytes(path);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void writeText(const fs::path& path, std::string_view text) {
    data::writeFileBytes(path, std::span(reinterpret_cast<const std::byte*>(text.data()), text.size()));
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

// As `kavrin-catalog build` does it: every source read and checked, then every file written.
std::set<std::string> buildTableFiles(const fs::path& sources, const fs::path& folder) {
    std::set<std::string> built;
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(sources)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".csv")
            continue;
        const std::string stem = data::pathText(entry.path().stem());
        const data::TableDef* schema = data::findTable(stem);
        if (!schema) {
            fault(data::pathText(entry.path()) + ": not the source of a catalogue table file");
            continue;
        }
        const data::TableData table =
            data::readCsvTable(readText(entry.path()), data::pathText(entry.path()), schema);
        data::writeTableFile(folder / data::pathFromText(stem), table, true);
        built.insert(stem);
    }
    return built;
}

// The folder lists the files under the names they were written with.
void checkListing(const fs::path& folder, const std::set<std::string>& built) {
    std::set<std::string> listed;
    for (const auto& entry : fs::directory_iterator(folder))
        listed.insert(data::pathText(entry.path().filename()));
    if (listed != built)
        fault("the folder " + data::pathText(folder) + " lists " + std::to_string(listed.size()) +
              " files instead of the " + std::to_string(built.size()) + " written");
}

// Loading and its messages keep the folder's name: the catalogue's own load of the twelve tables,
// the file name a table records, and the error for a missing file.
void checkNames(const fs::path& folder) {
    data::CatalogueTables tables;
    data::LoadTables(tables, folder);
    const std::string expected =
        data::pathText(folder / data::pathFromText(data::tables::applications.fileName));
    if (tables.cdsStringGrid.fileName() != expected)
        fault("the applications table records the file name '" + tables.cdsStringGrid.fileName() +
              "', not '" + expected + "'");
    if (tables.cdsStringGrid.count() == 0)
        fault("the applications table loaded no rows from " + data::pathText(folder));

    // The updater renames new files over the tables while the catalogue runs: the loaded rows hold
    // no file open, and decode their columns after the file is replaced.
    const fs::path applications = folder / data::pathFromText(data::tables::applications.fileName);
    const fs::path replacement = folder / data::pathFromText("replacement.tmp");
    const std::string rows = data::writeCsvTable(*data::readTableFile(applications));
    fs::copy_file(applications, replacement);
    std::error_code renamed;
    fs::rename(replacement, applications, renamed);
    if (renamed)
        fault("a file cannot be renamed over the loaded applications table: " + renamed.message());
    if (data::writeCsvTable(*tables.cdsStringGrid.data()) != rows)
        fault("the loaded applications rows read otherwise after their file was replaced");

    const fs::path missing = folder / data::pathFromText("missing");
    try {
        data::Table table;
        data::LoadTable(table, missing);
        fault("loading the missing file " + data::pathText(missing) + " did not fail");
    } catch (const data::TableFileError& error) {
        const std::string message = error.what();
        if (error.source() != data::pathText(missing) || message.find(kFolderName) == std::string::npos)
            fault("the message for a missing file does not name it in UTF-8: " + message);
    }
}

// The filtered, sorted view as `kavrin-catalog query` prints it.
std::string answer(const fs::path& file, const std::string& filter, const std::string& sort,
                   const std::string& fields) {
    data::Table table;
    data::LoadTable(table, file);
    table.setSortFields(sort);
    if (!filter.empty()) {
        table.setFilter(filter);
        table.setFiltered(true);
    }
    std::optional<std::vector<std::string>> names;
    if (!fields.empty()) {
        names.emplace();
        for (const std::string& name : split(fields, ','))
            names->push_back(trimmed(name));
    }
    return data::viewAsCsv(table, data::viewColumns(table, names));
}

int runQueries(const fs::path& folder, const fs::path& queries, const fs::path& answers) {
    fs::create_directories(answers);
    int number = 0;
    for (const std::string& rawLine : split(readText(queries), '\n')) {
        const std::string line = trimmed(rawLine);
        if (line.empty() || line.front() == '#')
            continue;
        ++number;
        std::vector<std::string> parts = split(line, '|');
        parts.resize(4);
        char name[16];
        std::snprintf(name, sizeof name, "%03d.csv", number);
        try {
            writeText(answers / name,
                      answer(folder / data::pathFromText(parts[0]), parts[1], parts[2], parts[3]));
        } catch (const std::exception& error) {
            fault("query " + std::to_string(number) + " (" + line + "): " + error.what());
        }
    }
    return number;
}

int run(const fs::path& sources, const fs::path& work, const fs::path& queries) {
    // The form `kavrin-catalog query` prints in the C locale.
    data::setDecimalSeparator('.');
    const fs::path folder = work / data::pathFromText(kFolderName);
    const std::set<std::string> built = buildTableFiles(sources, folder);
    checkListing(folder, built);
    checkNames(folder);
    const int count = runQueries(folder, queries, work / "answers");
    std::printf("enginecheck: %zu table files built, %d queries answered, %d faults\n", built.size(), count,
                g_faults);
    return g_faults == 0 ? 0 : 1;
}

int entry(const std::vector<fs::path>& arguments) {
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: enginecheck CSV_DIR WORK_DIR QUERIES\n");
        return 2;
    }
    try {
        return run(arguments[0], arguments[1], arguments[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "enginecheck: %s\n", error.what());
        return 1;
    }
}

} // namespace

#ifdef _WIN32
// The wide entry point: the arguments keep every character whatever the code page.
int wmain(int argc, wchar_t** argv) {
    return entry(std::vector<fs::path>(argv + 1, argv + argc));
}
#else
int main(int argc, char** argv) {
    return entry(std::vector<fs::path>(argv + 1, argv + argc));
}
#endif
