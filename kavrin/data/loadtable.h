#pragma once

#include "tabledata.h"

#include <filesystem>
#include <memory>

namespace kavrin::data {

class Table;

// Reads a table file (with or without the data tag) into rows that tables can share
// (Table::loadFromData). Throws TableFileError naming the file.
std::shared_ptr<const TableData> readTableFile(const std::filesystem::path& path);

// Loads a table file into the table: when the file's first four bytes are the data tag the packet
// follows them, otherwise the whole file is a bare packet. On success the table is open with the
// file's rows and its file name is the path. A file that cannot be read or is not a valid packet
// throws TableFileError naming the file; the table then stays exactly as it was.
void LoadTable(Table& table, const std::filesystem::path& path);

} // namespace kavrin::data
