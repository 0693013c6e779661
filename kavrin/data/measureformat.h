#pragma once

#include <string>
#include <string_view>

namespace kavrin::data {

// The measure format: a measure text (as a table field reads it) to a number with exactly one
// decimal and the user's decimal separator, or "-" for the empty text. The text is cut to two
// decimals after its first comma (else its first full stop), then rounded half up to one decimal
// on its decimal digits (never through a binary float). Throws ConversionError when the text is
// not a number in the user's notation.
std::string FormatMeasure(std::string_view text);

} // namespace kavrin::data
