/*
 * Turns numbers into text and text into numbers without using the C locale. One process-wide
 * character holds the user's decimal separator: formatFloat() writes with it, while parseDecimal()
 * uses the separator its caller passes and formatFloatShortest() writes a full stop. The parsers
 * check the text by hand and then leave the value to std::from_chars, so leftovers, overflow and
 * bare signs give an empty optional, not an exception.
 */
#include "numberformat.h"

#include <atomic>
#include <charconv>
#include <cmath>

namespace kavrin::data {

namespace {

std::atomic<char> g_decimalSeparator{'.'};

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void setDecimalSeparator(char separator) {
    // Whatever is not a comma is stored as a full stop, so the separator is one of these two.
    g_decimalSeparator.store(separator == ',' ? ',' : '.');
}

char decimalSeparator() {
    return g_decimalSeparator.load();
}

std::string formatFloat(double value) {
    if (value == 0)
        return "0"; // also for -0
    char buffer[64];
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string_view text(buffer, std::size_t(result.ptr - buffer));
    std::string out;
    out.reserve(text.size());
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e))
        out += c == '.' ? decimalSeparator() : c;
    if (e != std::string_view::npos) {
        // "1e-05" becomes "1E-5", "1.5e+20" becomes "1,5E20".
        out += 'E';
        std::string_view exponent = text.substr(e + 1);
        if (exponent.front() == '-')
            out += '-';
        // The sign goes in both cases, as a plus is not written; the loop then leaves at least one
        // digit.
        exponent.remove_prefix(1);
        while (exponent.size() > 1 && exponent.front() == '0')
            exponent.remove_prefix(1);
        out += exponent;
    }
    return out;
}

std::string formatFloatShortest(double value) {
    if (value == 0)
        return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Rewrites the text into the form std::from_chars takes: full stop, no leading plus. With a comma
// as separator "+1,5E3" becomes "1.5e3" and gives 1500.
std::optional<double> parseDecimal(std::string_view text, char separator) {
    text = trimBlanks(text);
    std::string normal;
    normal.reserve(text.size());
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            normal += '-';
        ++i;
    }
    bool digits = false;
    bool separatorSeen = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            digits = true;
            normal += c;
        } else if (c == separator && !separatorSeen) {
            separatorSeen = true;
            normal += '.';
        } else {
            // A second separator or a foreign character stops the scan and then fails as a
            // leftover, so "1.234,5" is refused with a comma separator.
            break;
        }
    }
    // With a comma separator ",5" and "5," pass, a lone separator or sign does not.
    if (!digits)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            normal += text[i++];
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            normal += text[i++];
        if (i == start)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // "1e999" is well formed but out of range, and is refused here.
    if (result.ec != std::errc() || result.ptr != normal.data() + normal.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> parseInteger(std::string_view text) {
    text = trimBlanks(text);
    // std::from_chars takes a minus but no plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || (text.size() == 1 && text.front() == '-'))
        return std::nullopt;
    for (std::size_t i = text.front() == '-' ? 1 : 0; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
    }
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace kavrin::data
