#pragma once

#include <span>
#include <string_view>

// The eighteen catalogue table files: their file names and fields in stored order. The table
// file builder, the demo catalogue and the loader all take the layout from here.
namespace kavrin::data {

enum class FieldType { Int16, Int32, Float, Text, Bool, DateTime, Memo };

struct FieldDef {
    std::string_view name;
    FieldType type;
    int width = 0;         // text fields: the most characters a value holds
    bool required = false; // the field may not be blank
};

struct TableDef {
    std::string_view fileName; // 32 lower-case hexadecimal digits, no extension
    std::string_view title;    // what the table holds, for messages and documents
    std::span<const FieldDef> fields;
};

// Text fields hold at most this many characters.
inline constexpr int kTextWidth = 50;

namespace tables {
// Table files read by the program.
extern const TableDef markets;
extern const TableDef manufacturers;
extern const TableDef vehicles;
extern const TableDef applications;
extern const TableDef measures;
extern const TableDef technical;
extern const TableDef codes;
extern const TableDef originalManufacturers;
extern const TableDef originalNumbers;
extern const TableDef competitors;
extern const TableDef competitorEquivalences;
extern const TableDef manufacturersByCode;
extern const TableDef prices;
// Table files shipped in the archive and unpacked, but read by nothing.
extern const TableDef packaging;
extern const TableDef competitorCodes;
extern const TableDef originalCodesByMarket;
extern const TableDef originalCodesByManufacturer;
extern const TableDef competitorEquivalencesByMarket;
} // namespace tables

// All eighteen, the read ones first in the order above.
std::span<const TableDef* const> allTables();

// The table whose file has that name, or nullptr.
const TableDef* findTable(std::string_view fileName);

} // namespace kavrin::data
