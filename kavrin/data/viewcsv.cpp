/*
 * Writes a table's current view as CSV text, using field positions looked up once from names to
 * pick the cells of the header and of each row.
 */
#include "viewcsv.h"

#include "csvtable.h"
#include "error.h"

namespace kavrin::data {

std::vector<int> viewColumns(const Table& table, const std::optional<std::vector<std::string>>& names) {
    std::vector<int> columns;
    if (!names) {
        for (int i = 0; i < table.fieldCount(); ++i)
            columns.push_back(i);
        return columns;
    }
    // A name given twice yields its column twice. A list of blank names alone yields no columns,
    // unlike a missing list.
    for (const std::string& name : *names) {
        if (name.empty())
            continue;
        const int index = table.fieldIndex(name);
        if (index < 0)
            throw Error("unknown field '" + name + "'");
        columns.push_back(index);
    }
    return columns;
}

std::string viewAsCsv(Table& table, const std::vector<int>& columns) {
    std::string out;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += ',';
        appendCsvCell(out, table.fieldInfo(columns[i]).name);
    }
    out += '\n';
    // This moves the table's own current row and leaves it at the end. An empty view gives just
    // the header line.
    for (table.first(); !table.eof(); table.next()) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                out += ',';
            appendCsvCell(out, table.field(columns[i]).asText());
        }
        out += '\n';
    }
    return out;
}

} // namespace kavrin::data
