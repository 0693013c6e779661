#pragma once

#include "kavrin/data/catalogueschema.h"

#include <cstdint>
#include <string>
#include <string_view>

// Writes the CSV source of one table row by row, checking every cell against the schema (type,
// text width, field count), so that a generator fault shows here and not in the table builder.
namespace kavrin::demo {

class CsvWriter {
public:
    explicit CsvWriter(const data::TableDef& table);

    CsvWriter& null();
    CsvWriter& integer(std::int64_t value);       // int16, int32
    CsvWriter& integerOrNull(std::int64_t value); // 0 or less is blank
    CsvWriter& real(double value);                // float, shortest round-trip form
    CsvWriter& hundredths(int value);             // float given in hundredths; negative is blank
    CsvWriter& text(std::string_view value);      // text, memo
    CsvWriter& boolean(bool value);
    CsvWriter& date(int year, int month, int day); // year 0 is blank
    void endRow();

    const data::TableDef& table() const { return m_table; }
    std::size_t rows() const { return m_rows; }
    std::string take() { return std::move(m_out); }

private:
    const data::FieldDef& nextField(data::FieldType expected);
    void nextCell();

    const data::TableDef& m_table;
    std::string m_out;
    std::size_t m_column = 0;
    std::size_t m_rows = 0;
};

} // namespace kavrin::demo
