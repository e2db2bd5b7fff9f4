#pragma once
// Date-times as the measurement files and the rest of the system keep them: days since
// 1899-12-30 00:00 as a 64-bit float, the time of day as the fraction. Conversions to and from
// Unix milliseconds and calendar fields. Pure functions, any thread.

#include <cstdint>

namespace dezimo {

using TDateTime = double;

inline constexpr std::int64_t kMsPerDay = 86'400'000;

// a / b rounded towards minus infinity (b != 0): the day or grid step a time in milliseconds
// falls in, also before 1970.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return a % b != 0 && (a < 0) != (b < 0) ? q - 1 : q;
}
inline constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 as TDateTime

struct DateTimeParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Convenience: one millisecond, second, minute as a fraction of a day.
inline constexpr double kOneMillisecond = 1.0 / 86'400'000.0;
inline constexpr double kOneSecond = 1.0 / 86'400.0;
inline constexpr double kOneMinute = 1.0 / 1'440.0;

// The calendar's range: 0001-01-01 00:00 and the last millisecond of 9999-12-31.
inline constexpr TDateTime kFirstDateTime = -693593.0;
inline constexpr TDateTime kLastDateTime = 2958466.0 - kOneMillisecond;

TDateTime dateTimeFromUnixMs(std::int64_t unixMs);
// Rounded to the nearest millisecond. A date-time outside the calendar's range counts as its
// nearest end, NaN as 1899-12-30 00:00 (so decodeDateTime too gives a date of years 1 to 9999).
std::int64_t unixMsFromDateTime(TDateTime t);

// Valid for the proleptic Gregorian calendar, years 1 to 9999; fields are not range-checked.
TDateTime encodeDateTime(const DateTimeParts& parts);
DateTimeParts decodeDateTime(TDateTime t);

}  // namespace dezimo
