#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// The errors the data engine raises. Every one carries a complete, one-line message in what().
namespace kavrin::data {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A filter text that does not parse or does not fit the table's fields.
class FilterError : public Error {
public:
    // position: 1-based character position in the filter text where the fault was found.
    FilterError(std::size_t position, const std::string& reason);
    std::size_t position() const { return m_position; }
    const std::string& reason() const { return m_reason; }

private:
    std::size_t m_position;
    std::string m_reason;
};

// A table file or data packet that cannot be read or is not valid; the message names the file.
class TableFileError : public Error {
public:
    TableFileError(const std::string& source, const std::string& reason);
    const std::string& source() const { return m_source; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_source;
    std::string m_reason;
};

// A misuse of a table: an unknown field name, a read from a closed table, a bad sort order.
class TableError : public Error {
public:
    using Error::Error;
};

// A text that does not convert to the number or date asked for.
class ConversionError : public Error {
public:
    using Error::Error;
};

} // namespace kavrin::data
