/*
 * Composes the full message for the base class and keeps its parts as members too, so that
 * handlers need not parse what().
 */
#include "error.h"

namespace kavrin::data {

FilterError::FilterError(std::size_t position, const std::string& reason)
    : Error("filter error at position " + std::to_string(position) + ": " + reason)
    , m_position(position)
    , m_reason(reason) {}

TableFileError::TableFileError(const std::string& source, const std::string& reason)
    : Error(source + ": " + reason)
    , m_source(source)
    , m_reason(reason) {}

} // namespace kavrin::data
