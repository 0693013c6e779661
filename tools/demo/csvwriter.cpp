/*
 * Builds the CSV text of one table in memory, checking each cell against the table's field list as
 * it is added. The constructor writes the header line. The cell methods then append values
 * strictly in field order, and endRow closes a row once every field has its cell. They share the
 * output string and a column counter that tells which field comes next. A cell that does not fit
 * its field throws std::logic_error, possibly with part of the row already appended, so the text
 * is of use only when no call has thrown.
 */
#include "csvwriter.h"

#include "democatalogue.h"
#include "kavrin/data/collation.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/tabledata.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace kavrin::demo {

using data::FieldType;

namespace {

// The longest 64-bit value, -9223372036854775808, takes 20 characters, so the buffer always
// suffices. to_chars writes no terminating zero, so the end comes from result.ptr.
void appendNumber(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Fills up with zeros on the left: 7 at width 2 gives "07". A number already wider than that is
// written in full, not cut.
void appendPadded(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    if (int(digits.size()) < width)
        out.append(std::size_t(width) - digits.size(), '0');
    out += digits;
}

} // namespace

// Joins the fields with commas, each as name, colon and type name, followed by an exclamation mark
// when the field is required.
std::string csvHeader(const data::TableDef& table) {
    std::string header;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const data::FieldDef& field = table.fields[i];
        if (i > 0)
            header += ',';
        header += field.name;
        header += ':';
        header += data::typeName(field.type, field.width);
        if (field.required)
            header += '!';
    }
    return header;
}

void appendCsvText(std::string& out, std::string_view text) {
    // An empty text is quoted, so that it reads back as empty rather than blank.
    data::appendCsvCell(out, text, true);
}

// The table is kept by reference, so it must outlive the writer. The header goes in at once, so a
// table without rows still yields its header line.
CsvWriter::CsvWriter(const data::TableDef& table) : m_table(table) {
    m_out = csvHeader(table);
    m_out += '\n';
}

// Starts a cell: refuses one beyond the last field, writes the comma before all but the first, and
// counts it. Afterwards the current field is at m_column - 1, which the callers rely on.
void CsvWriter::nextCell() {
    if (m_column >= m_table.fields.size())
        throw std::logic_error("demo catalogue: too many cells in a row of the " +
                               std::string(m_table.title));
    if (m_column > 0)
        m_out += ',';
    ++m_column;
}

// Starts the cell and returns its field after comparing types. Int32 also accepts an Int16 field
// and Text also a Memo field, while other types must match exactly. The caller gets the field back
// to check range or width.
const data::FieldDef& CsvWriter::nextField(FieldType expected) {
    nextCell();
    const data::FieldDef& field = m_table.fields[m_column - 1];
    const bool integerLike =
        expected == FieldType::Int32 && (field.type == FieldType::Int16 || field.type == FieldType::Int32);
    const bool textLike =
        expected == FieldType::Text && (field.type == FieldType::Text || field.type == FieldType::Memo);
    if (!integerLike && !textLike && field.type != expected)
        throw std::logic_error("demo catalogue: wrong type for field " + std::string(field.name) +
                               " of the " + std::string(m_table.title));
    return field;
}

// A blank cell is simply nothing between the separators, unlike an empty text, which is quoted.
// The field's type does not matter here, only that it is not required.
CsvWriter& CsvWriter::null() {
    nextCell();
    if (m_table.fields[m_column - 1].required)
        throw std::logic_error("demo catalogue: blank in required field " +
                               std::string(m_table.fields[m_column - 1].name));
    return *this;
}

CsvWriter& CsvWriter::integer(std::int64_t value) {
    const data::FieldDef& field = nextField(FieldType::Int32);
    // Gives -32768 to 32767 for Int16 and -2147483648 to 2147483647 for Int32. The arithmetic is
    // 64-bit, so -limit - 1 cannot overflow.
    const std::int64_t limit = field.type == FieldType::Int16 ? 32767 : 2147483647;
    if (value > limit || value < -limit - 1)
        throw std::logic_error("demo catalogue: value out of range for field " + std::string(field.name));
    appendNumber(m_out, value);
    return *this;
}

// Since 0 or less becomes a blank, such a value throws when the field is required.
CsvWriter& CsvWriter::integerOrNull(std::int64_t value) {
    return value > 0 ? integer(value) : null();
}

CsvWriter& CsvWriter::real(double value) {
    nextField(FieldType::Float);
    if (!std::isfinite(value))
        throw std::logic_error("demo catalogue: a float that is not finite");
    char buffer[40];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // with a point as decimal separator in every locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
    return *this;
}

// For example, 1250 is written as 12.5 and 0 as 0. Only negative values become blank.
CsvWriter& CsvWriter::hundredths(int value) {
    if (value < 0)
        return null();
    // Exact integers divided once: the nearest double to the decimal, printed in its shortest form.
    return real(double(value) / 100.0);
}

CsvWriter& CsvWriter::text(std::string_view value) {
    const data::FieldDef& field = nextField(FieldType::Text);
    // The width is compared with the length from utf8Length, not with the byte count, so accented
    // letters do not use up extra room. Memo fields have no limit here.
    if (field.type == FieldType::Text && data::utf8Length(value) > std::size_t(field.width))
        throw std::logic_error("demo catalogue: text too long for field " + std::string(field.name) + ": " +
                               std::string(value));
    appendCsvText(m_out, value);
    return *this;
}

CsvWriter& CsvWriter::boolean(bool value) {
    nextField(FieldType::Bool);
    m_out += value ? "true" : "false";
    return *this;
}

// Writes year, month and day with fixed widths: 2009, 3, 7 becomes 2009-03-07. The year is tested
// before nextField, because null starts the cell itself and a second start would shift the row by
// one column.
CsvWriter& CsvWriter::date(int year, int month, int day) {
    if (year <= 0)
        return null();
    nextField(FieldType::DateTime);
    appendPadded(m_out, year, 4);
    m_out += '-';
    appendPadded(m_out, month, 2);
    m_out += '-';
    appendPadded(m_out, day, 2);
    return *this;
}

// Every field needs its cell, blank ones through null, before the row may end. Resetting the
// column makes the next cell the first of a new row, without a leading comma.
void CsvWriter::endRow() {
    if (m_column != m_table.fields.size())
        throw std::logic_error("demo catalogue: too few cells in a row of the " + std::string(m_table.title));
    m_out += '\n';
    m_column = 0;
    ++m_rows;
}

} // namespace kavrin::demo
