#pragma once

#include <optional>
#include <string>
#include <string_view>

// The user's number notation for texts the tables give and take. Process-wide: the application
// sets it once at start from the user's locale. The default is the full stop.
namespace kavrin::data {

void setDecimalSeparator(char separator); // '.' or ','
char decimalSeparator();

// A float as a field reads it: up to 15 significant digits, no trailing zeros, the user's decimal
// separator, no thousands separator; an exponent ("1E-5", "1E15") only for very small or large
// values.
std::string formatFloat(double value);
// The shortest text that reads back as the same double, with a full stop (CSV files).
std::string formatFloatShortest(double value);

// A decimal number with the given separator: optional blanks around, optional sign, digits with
// at most one separator, optional exponent. Empty optional for anything else or a non-finite value.
std::optional<double> parseDecimal(std::string_view text, char separator);
// An integer: optional blanks around, optional sign, digits. Empty optional when out of range.
std::optional<long long> parseInteger(std::string_view text);

} // namespace kavrin::data
