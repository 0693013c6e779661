#pragma once

#include "kavrin/data/catalogueschema.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The demo catalogue: a made-up but realistic Kavrin catalogue (real vehicle makers, plausible
// vehicles, models and measures), written as the CSV sources of the eighteen table files.
// Everything follows from the seed: the same seed gives the same bytes on every platform.
namespace kavrin::demo {

enum class Scale {
    Full,  // the row counts of the shipped catalogue (45 163 applications, ...)
    Small, // a few hundred rows in all, for test fixtures; keys just as consistent
};

// The CSV source of one table file.
struct DemoTable {
    const data::TableDef* table = nullptr;
    std::string csv; // header row and data rows, each ending with LF
    std::size_t rows = 0;
};

// Generates all eighteen tables, in the order of data::allTables().
std::vector<DemoTable> generateDemoCatalogue(std::uint64_t seed, Scale scale);

// Writes one file "<table file name>.csv" per table into dir, creating dir when missing. Each
// file is written beside its final name and renamed into place. Throws std::runtime_error with
// the path and the reason when a file cannot be written.
void writeDemoCatalogue(const std::filesystem::path& dir, std::uint64_t seed, Scale scale);

// The seed the demo subcommand uses when none is given.
inline constexpr std::uint64_t kDefaultDemoSeed = 2009;

// The CSV header row of a table (without the line end): "Name:type" per field, "!" after the
// type of a required field.
std::string csvHeader(const data::TableDef& table);

// Appends one CSV text cell: quoted when it holds a comma, a quote or a line break, and when it
// is empty (an empty text, as opposed to a blank cell).
void appendCsvText(std::string& out, std::string_view text);

} // namespace kavrin::demo
