#pragma once

#include "catalogueschema.h"
#include "tabledata.h"

#include <string>
#include <string_view>

// CSV sources of table files. UTF-8; a header row of "Name:type" cells (int16, int32, float, bool,
// datetime, memo, text(N); a trailing "!" marks a required field); RFC 4180 quoting; an empty cell
// is blank, a quoted empty cell ("") an empty text; rows end with LF (CRLF accepted). Floats use a
// full stop, bools are true/false, dates YYYY-MM-DD or YYYY-MM-DD HH:MM:SS.
namespace kavrin::data {

// Reads CSV text. With a schema, the header must match its fields exactly (names, types, widths,
// required flags) . Throws Error naming source, line and column.
TableData readCsvTable(std::string_view csv, const std::string& source, const TableDef* schema = nullptr);

// Writes the table as CSV in the same form; readCsvTable of the result gives the same table.
std::string writeCsvTable(const TableData& data);

// One CSV cell, quoted when it holds a comma, a quote, a line break or is empty and quoteEmpty.
void appendCsvCell(std::string& out, std::string_view cell, bool quoteEmpty = false);

// Field definitions from a schema table.
std::vector<FieldInfo> schemaFields(const TableDef& table);

} // namespace kavrin::data
