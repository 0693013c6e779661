#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavrin::data {

// A calendar date and time of day (proleptic Gregorian, no time zone). All zero for a blank value.
struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const DateTime&) const = default;
};

// Seconds since 1970-01-01 00:00:00, the form table files store.
std::int64_t toEpochSeconds(const DateTime& value);
DateTime fromEpochSeconds(std::int64_t seconds);
// Whether the seconds fall in the years 1 to 9999, the range a table holds.
bool isValidEpochSeconds(std::int64_t seconds);

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"; empty optional for any other text or an impossible date.
std::optional<DateTime> parseDateTime(std::string_view text);
// "YYYY-MM-DD", followed by " HH:MM:SS" when the time of day is not midnight.
std::string formatDateTime(const DateTime& value);

} // namespace kavrin::data
