/*
 * Turns CSV text into a TableData and back. readCsvTable takes records from CsvReader one at a
 * time: the first becomes the field list through parseHeaderCell and is compared with the schema
 * if one is given; later records are converted by field type and handed to a TableBuilder.
 * Conversion errors are caught and thrown again with source, line and column. writeCsvTable goes
 * the other way, row by row, with headerCell and appendCsvCell. The two agree on one convention:
 * quotes alone tell an empty text from a blank.
 */
#include "csvtable.h"

#include "collation.h"
#include "datetime.h"
#include "error.h"
#include "numberformat.h"

#include <charconv>
#include <cmath>

namespace kavrin::data {

namespace {

// The text is stored unescaped and without its outer quotes, so the flag is the sole trace of the
// difference between a blank cell and a quoted empty one.
struct Cell {
    std::string text;
    bool quoted = false;
};

// Splits CSV text into records, RFC 4180: comma separator, fields with commas, quotes or line
// breaks quoted, quotes doubled inside. Rows end with LF or CRLF.
class CsvReader {
public:
    // Keeps a view and a reference, so the text and the source name must outlive the reader. A
    // leading byte order mark is dropped, or it would become part of the first field name.
    CsvReader(std::string_view text, const std::string& source) : m_text(text), m_source(source) {
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
            m_text.remove_prefix(3);
    }

    // Reads the next record; false at the end of the text.
    bool next(std::vector<Cell>& cells) {
        cells.clear();
        if (m_at >= m_text.size())
            return false;
        m_line = m_nextLine;
        for (;;) {
            Cell cell;
            if (m_at < m_text.size() && m_text[m_at] == '"') {
                cell.quoted = true;
                ++m_at;
                for (;;) {
                    if (m_at >= m_text.size())
                        fail(m_line, cells.size() + 1, "a quoted cell has no closing quote");
                    const char c = m_text[m_at++];
                    if (c == '"') {
                        if (m_at < m_text.size() && m_text[m_at] == '"') {
                            cell.text += '"';
                            ++m_at;
                        } else {
                            break;
                        }
                    } else {
                        if (c == '\n')
                            ++m_nextLine;
                        cell.text += c;
                    }
                }
                if (m_at < m_text.size() && !isCellEnd())
                    fail(m_line, cells.size() + 1, "text after the closing quote of a quoted cell");
            } else {
                const std::size_t start = m_at;
                while (m_at < m_text.size() && !isCellEnd()) {
                    if (m_text[m_at] == '"')
                        fail(m_line, cells.size() + 1, "a quote inside a cell that is not quoted");
                    ++m_at;
                }
                cell.text.assign(m_text.substr(start, m_at - start));
            }
            cells.push_back(std::move(cell));
            // Tested after the cell is stored, so a text without a final line break still yields
            // its last record. After a trailing comma the loop runs once more and adds the empty
            // last cell.
            if (m_at >= m_text.size())
                return true;
            if (m_text[m_at] == ',') {
                ++m_at;
                continue;
            }
            // End of the record: LF or CRLF.
            if (m_text[m_at] == '\r')
                ++m_at;
            if (m_at < m_text.size() && m_text[m_at] == '\n')
                ++m_at;
            ++m_nextLine;
            return true;
        }
    }

    std::size_t line() const { return m_line; }

    // The column is the 1-based number of the cell in its record, not a character position.
    [[noreturn]] void fail(std::size_t line, std::size_t column, const std::string& reason) const {
        throw Error(m_source + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                    ": " + reason);
    }

private:
    // Callers check that m_at is inside the text first. A CR ends a cell only before an LF or as
    // the very last character; elsewhere it stays part of the cell.
    bool isCellEnd() const {
        const char c = m_text[m_at];
        return c == ',' || c == '\n' || (c == '\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n') ||
               (c == '\r' && m_at + 1 == m_text.size());
    }

    std::string_view m_text;
    const std::string& m_source;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
    std::size_t m_nextLine = 1;
};

std::string headerCell(const FieldInfo& f) {
    return f.name + ":" + typeName(f.type, f.width) + (f.required ? "!" : "");
}

bool parseHeaderCell(std::string_view cell, FieldInfo& f) {
    // The last colon splits the cell, so a name may itself hold colons: a:b:int16 gives the name
    // a:b. A last colon in first place would mean an empty name and is refused.
    const std::size_t colon = cell.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    f.name.assign(cell.substr(0, colon));
    std::string_view type = cell.substr(colon + 1);
    f.required = !type.empty() && type.back() == '!';
    if (f.required)
        type.remove_suffix(1);
    f.width = 0;
    if (type == "int16")
        f.type = FieldType::Int16;
    else if (type == "int32")
        f.type = FieldType::Int32;
    else if (type == "float")
        f.type = FieldType::Float;
    else if (type == "bool")
        f.type = FieldType::Bool;
    else if (type == "datetime")
        f.type = FieldType::DateTime;
    else if (type == "memo")
        f.type = FieldType::Memo;
    else if (type.size() > 6 && type.substr(0, 5) == "text(" && type.back() == ')') {
        f.type = FieldType::Text;
        // text(40) has 8 characters, 5 before the digits and 1 after, so substr(5, 2) leaves 40.
        // from_chars must use up all of them, which refuses text(4x).
        const std::string_view digits = type.substr(5, type.size() - 6);
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), f.width);
        if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || f.width < 1 ||
            f.width > 65535)
            return false;
    } else
        return false;
    return true;
}

bool parseCsvFloat(std::string_view text, double& value) {
    if (text.empty())
        return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    // Refuses trailing characters and numbers out of range, and also infinity and NaN, which
    // from_chars itself accepts as words.
    return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

} // namespace

std::vector<FieldInfo> schemaFields(const TableDef& table) {
    std::vector<FieldInfo> fields;
    // Fields other than text get width 0, as in parseHeaderCell, so that both sides of the header
    // comparison are built alike.
    for (const FieldDef& f : table.fields)
        fields.push_back({std::string(f.name), f.type, f.type == FieldType::Text ? f.width : 0, f.required});
    return fields;
}

TableData readCsvTable(std::string_view csv, const std::string& source, const TableDef* schema) {
    CsvReader reader(csv, source);
    std::vector<Cell> cells;
    if (!reader.next(cells))
        throw Error(source + ": no header row");
    std::vector<FieldInfo> fields;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        FieldInfo f;
        if (!parseHeaderCell(cells[i].text, f))
            reader.fail(1, i + 1, "header cell '" + cells[i].text + "' is not Name:type");
        fields.push_back(std::move(f));
    }
    if (schema) {
        const std::vector<FieldInfo> expected = schemaFields(*schema);
        // Runs to the end of the longer list, so a missing column and a surplus one are both
        // reported at their own position. Real header cells are put in quotes, so they can't equal
        // the bare words for an absent one.
        for (std::size_t i = 0; i < std::max(expected.size(), fields.size()); ++i) {
            const std::string have = i < fields.size() ? "'" + headerCell(fields[i]) + "'" : "missing";
            const std::string want = i < expected.size() ? "'" + headerCell(expected[i]) + "'" : "no column";
            if (have != want)
                reader.fail(1, i + 1,
                            "header column is " + have + " but the " + std::string(schema->title) + " has " +
                                want);
        }
    }
    TableBuilder builder(fields);
    while (reader.next(cells)) {
        const std::size_t line = reader.line();
        // A lone unquoted empty cell is skipped only when the table has several columns. With one
        // column it is a row holding a blank, which writeCsvTable writes as a bare line break.
        if (fields.size() > 1 && cells.size() == 1 && cells[0].text.empty() && !cells[0].quoted)
            continue; // an empty line
        // The reported column is the first one missing or too many: with 3 fields, a row of 2
        // cells is reported at column 3 and a row of 5 at column 4.
        if (cells.size() != fields.size())
            reader.fail(line, std::min(cells.size(), fields.size()) + 1,
                        "the row has " + std::to_string(cells.size()) + " cells, the header " +
                            std::to_string(fields.size()));
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Cell& cell = cells[i];
            const FieldInfo& f = fields[i];
            // The code inside throws errors that name only the value; the catch adds line, column
            // and field name.
            try {
                if (cell.text.empty() && !cell.quoted)
                    continue; // blank
                if (cell.text.empty() && !isTextType(f.type))
                    throw Error("an empty quoted cell is only an empty text; leave the cell empty for blank");
                switch (f.type) {
                case FieldType::Int16:
                case FieldType::Int32: {
                    const auto value = parseInteger(cell.text);
                    // Spaces at either end are refused here, whatever parseInteger makes of them.
                    // front() and back() need a text that is not empty, which the two checks
                    // before the switch ensure.
                    if (!value || cell.text.front() == ' ' || cell.text.back() == ' ')
                        throw Error("'" + cell.text + "' is not an integer");
                    builder.setInteger(i, *value);
                    break;
                }
                case FieldType::Float: {
                    double value = 0;
                    if (!parseCsvFloat(cell.text, value))
                        throw Error("'" + cell.text + "' is not a number (use a full stop as decimal point)");
                    builder.setFloat(i, value);
                    break;
                }
                case FieldType::Bool:
                    if (cell.text == "true")
                        builder.setInteger(i, 1);
                    else if (cell.text == "false")
                        builder.setInteger(i, 0);
                    else
                        throw Error("'" + cell.text + "' is not true or false");
                    break;
                case FieldType::DateTime: {
                    const auto value = parseDateTime(cell.text);
                    if (!value)
                        throw Error("'" + cell.text + "' is not a date YYYY-MM-DD or YYYY-MM-DD HH:MM:SS");
                    builder.setDateTime(i, toEpochSeconds(*value));
                    break;
                }
                case FieldType::Text:
                case FieldType::Memo:
                    builder.setText(i, cell.text);
                    break;
                }
            } catch (const Error& e) {
                reader.fail(line, i + 1, std::string("field '") + f.name + "': " + e.what());
            }
        }
        try {
            // An error from endRow belongs to the row and not to one cell, so it is reported at
            // column 1.
            builder.endRow();
        } catch (const Error& e) {
            reader.fail(line, 1, e.what());
        }
    }
    return builder.finish();
}

void appendCsvCell(std::string& out, std::string_view cell, bool quoteEmpty) {
    const bool quote =
        (cell.empty() && quoteEmpty) || cell.find_first_of(",\"\r\n") != std::string_view::npos;
    if (!quote) {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

std::string writeCsvTable(const TableData& data) {
    std::string out;
    for (std::size_t i = 0; i < data.fields.size(); ++i) {
        if (i > 0)
            out += ',';
        appendCsvCell(out, headerCell(data.fields[i]));
    }
    out += '\n';
    for (std::uint32_t r = 0; r < data.rowCount; ++r) {
        for (std::size_t i = 0; i < data.fields.size(); ++i) {
            if (i > 0)
                out += ',';
            const Column& c = data.columns[i];
            // A blank writes nothing between its commas, while an empty text goes through
            // appendCsvCell with quoteEmpty set and comes out as two quotes.
            if (c.isNull(r))
                continue;
            switch (data.fields[i].type) {
            case FieldType::Int16:
            case FieldType::Int32:
                out += std::to_string(c.ints[r]);
                break;
            case FieldType::Bool:
                out += c.ints[r] ? "true" : "false";
                break;
            case FieldType::Float:
                out += formatFloatShortest(c.floats[r]);
                break;
            case FieldType::DateTime:
                out += formatDateTime(fromEpochSeconds(c.times[r]));
                break;
            case FieldType::Text:
            case FieldType::Memo:
                appendCsvCell(out, c.text(r), true);
                break;
            }
        }
        out += '\n';
    }
    return out;
}

} // namespace kavrin::data
