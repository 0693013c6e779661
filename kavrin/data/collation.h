#pragma once

#include <string_view>

// The order of texts in sort orders: letters by their base letter first (accents and letter case
// only break ties: unaccented before accented, lower case before upper case), blanks before
// punctuation before digits before letters. The same on every machine; texts are UTF-8.
namespace kavrin::data {

// Negative, zero or positive. Zero only for identical texts.
int collate(std::string_view a, std::string_view b);

// Whether the texts are equal without regard to letter case (accents still count).
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Whether the bytes are valid UTF-8.
bool isValidUtf8(std::string_view text);
// The number of characters of valid UTF-8.
std::size_t utf8Length(std::string_view text);

} // namespace kavrin::data
