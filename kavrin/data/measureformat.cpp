#include "measureformat.h"

#include "error.h"
#include "numberformat.h"

#include <algorithm>

namespace kavrin::data {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The largest exponent accepted; far beyond any measure, small enough to expand into digits.
constexpr long kMaxExponent = 400;

[[noreturn]] void notANumber(std::string_view text) {
    throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

} // namespace

std::string FormatMeasure(std::string_view input) {
    // Cut after the second character that follows the first comma, else the first full stop.
    std::string_view text = input;
    std::size_t mark = text.find(',');
    if (mark == std::string_view::npos)
        mark = text.find('.');
    if (mark != std::string_view::npos)
        text = text.substr(0, std::min(text.size(), mark + 3));
    if (text.empty())
        return "-";

    // Read the number in the user's notation into exact decimal digits.
    const char separator = decimalSeparator();
    std::string_view rest = text;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.remove_suffix(1);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    std::string digits; // all digits, integer part then fraction
    long pointAt = -1;  // number of integer digits
    std::size_t i = 0;
    for (; i < rest.size(); ++i) {
        if (isDigit(rest[i]))
            digits += rest[i];
        else if (rest[i] == separator && pointAt < 0)
            pointAt = long(digits.size());
        else
            break;
    }
    if (digits.empty())
        notANumber(input);
    if (pointAt < 0)
        pointAt = long(digits.size());
    if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < rest.size() && (rest[i] == '+' || rest[i] == '-'))
            negativeExponent = rest[i++] == '-';
        long exponent = 0;
        const std::size_t start = i;
        for (; i < rest.size() && isDigit(rest[i]); ++i) {
            exponent = exponent * 10 + (rest[i] - '0');
            if (exponent > kMaxExponent)
                notANumber(input);
        }
        if (i == start)
            notANumber(input);
        pointAt += negativeExponent ? -exponent : exponent;
    }
    if (i != rest.size())
        notANumber(input);

    // Align: at least one integer digit and two decimals.
    if (pointAt < 1) {
        digits.insert(0, std::size_t(1 - pointAt), '0');
        pointAt = 1;
    }
    if (long(digits.size()) < pointAt + 2)
        digits.append(std::size_t(pointAt + 2 - long(digits.size())), '0');
    std::string kept = digits.substr(0, std::size_t(pointAt + 1)); // integer digits and one decimal
    // Half up on the second decimal, carrying into the integer digits.
    if (digits[std::size_t(pointAt + 1)] >= '5') {
        std::size_t k = kept.size();
        while (k > 0) {
            --k;
            if (kept[k] == '9') {
                kept[k] = '0';
            } else {
                ++kept[k];
                break;
            }
            if (k == 0) {
                kept.insert(0, 1, '1');
                break;
            }
        }
    }
    std::string integerPart = kept.substr(0, kept.size() - 1);
    const std::size_t firstNonZero = integerPart.find_first_not_of('0');
    integerPart = firstNonZero == std::string::npos ? "0" : integerPart.substr(firstNonZero);
    const char decimal = kept.back();
    std::string result;
    if (negative && (integerPart != "0" || decimal != '0'))
        result += '-';
    result += integerPart;
    result += separator;
    result += decimal;
    return result;
}

} // namespace kavrin::data
