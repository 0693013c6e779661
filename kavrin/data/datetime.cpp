/*
 * Converts between calendar dates, seconds since 1970 and text. std::chrono does the calendar
 * arithmetic on whole days; the time of day is added or split off by hand, without leap seconds.
 * parseDateTime checks its input, while toEpochSeconds and formatDateTime take the fields as they
 * are.
 */
#include "datetime.h"

#include <chrono>
#include <cstdio>

namespace kavrin::data {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Reads two characters from `at` without a bounds check, so callers must test the length first.
// `out` is written only on success.
bool twoDigits(std::string_view text, std::size_t at, int& out) {
    if (text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
        return false;
    out = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return true;
}

} // namespace

bool isValidEpochSeconds(std::int64_t seconds) {
    return seconds >= -62135596800LL && seconds <= 253402300799LL;
}

std::int64_t toEpochSeconds(const DateTime& value) {
    using namespace std::chrono;
    const sys_days days{year{value.year} / month{unsigned(value.month)} / day{unsigned(value.day)}};
    return std::int64_t(days.time_since_epoch().count()) * kSecondsPerDay + value.hour * 3600 +
           value.minute * 60 + value.second;
}

DateTime fromEpochSeconds(std::int64_t seconds) {
    using namespace std::chrono;
    std::int64_t dayCount = seconds / kSecondsPerDay;
    std::int64_t rest = seconds % kSecondsPerDay;
    // Division rounds toward zero, but the time of day must not be negative. For -1 second, day 0
    // and rest -1 become day -1 and rest 86399, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --dayCount;
    }
    const year_month_day ymd{sys_days{days{dayCount}}};
    DateTime result;
    result.year = int(ymd.year());
    result.month = int(unsigned(ymd.month()));
    result.day = int(unsigned(ymd.day()));
    result.hour = int(rest / 3600);
    result.minute = int(rest / 60 % 60);
    result.second = int(rest % 60);
    return result;
}

std::optional<DateTime> parseDateTime(std::string_view text) {
    // Letting only these two lengths through keeps the fixed positions read below in range.
    if (text.size() != 10 && text.size() != 19)
        return std::nullopt;
    DateTime value;
    int century = 0;
    int yearInCentury = 0;
    if (!twoDigits(text, 0, century) || !twoDigits(text, 2, yearInCentury) || text[4] != '-' ||
        !twoDigits(text, 5, value.month) || text[7] != '-' || !twoDigits(text, 8, value.day))
        return std::nullopt;
    value.year = century * 100 + yearInCentury;
    if (text.size() == 19) {
        if (text[10] != ' ' || !twoDigits(text, 11, value.hour) || text[13] != ':' ||
            !twoDigits(text, 14, value.minute) || text[16] != ':' || !twoDigits(text, 17, value.second))
            return std::nullopt;
        if (value.hour > 23 || value.minute > 59 || value.second > 59)
            return std::nullopt;
    }
    using namespace std::chrono;
    // ok() knows month lengths and leap years: 2023-02-29 fails, 2024-02-29 passes. Year 0 is
    // valid to chrono, so it is excluded separately.
    const year_month_day ymd{year{value.year}, month{unsigned(value.month)}, day{unsigned(value.day)}};
    if (value.year < 1 || !ymd.ok())
        return std::nullopt;
    return value;
}

std::string formatDateTime(const DateTime& value) {
    char buffer[40];
    // Midnight is dropped: 2024-05-01 00:00:00 comes out as 2024-05-01, which parseDateTime reads
    // back to the same value.
    if (value.hour == 0 && value.minute == 0 && value.second == 0)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", value.year, value.month, value.day);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", value.year, value.month,
                      value.day, value.hour, value.minute, value.second);
    return buffer;
}

} // namespace kavrin::data
