#pragma once

// Helpers shared by the data engine tests: tables from CSV text, loaded through the real
// packet writer and reader, and readers of a table's view.

#include "kavrin/data/csvtable.h"
#include "kavrin/data/table.h"
#include "kavrin/data/tablefile.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <string_view>

namespace fixtures {

inline QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The rows of the CSV text, written as a packet and read back.
inline std::shared_ptr<const kavrin::data::TableData> tableFromCsv(std::string_view csv) {
    const kavrin::data::TableData data = kavrin::data::readCsvTable(csv, "fixture");
    const std::vector<std::byte> packet = kavrin::data::writeTablePacket(data);
    return std::make_shared<const kavrin::data::TableData>(kavrin::data::readTablePacket(packet, "fixture"));
}

inline void loadCsv(kavrin::data::Table& table, std::string_view csv) {
    table.loadFromData(tableFromCsv(csv));
}

// The text of one field for every row of the view, from the first row on.
inline QStringList column(kavrin::data::Table& table, std::string_view field) {
    QStringList values;
    for (table.first(); !table.eof(); table.next())
        values << q(table.field(field).asText());
    return values;
}

} // namespace fixtures
