/*
 * Converts TDateTime to and from Unix milliseconds by scaling around the epoch day 25569. Calendar
 * fields go through whole days since 1970, using integer civil-date formulas, with the time of day
 * split off in whole milliseconds.
 */
#include "common/DateTime.h"

#include <algorithm>
#include <cmath>

namespace dezimo {
namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian), after H. Hinnant's algorithm.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so a leap day is the last day of its year. Subtracting 399
    // makes the era division round down for negative years.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 March gives 0, and 1 January gives 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    // Subtracting 146096 makes the era division round down before the year 0.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

}  // namespace

TDateTime dateTimeFromUnixMs(std::int64_t unixMs) {
    // 0 ms gives 25569.0, and 43200000 ms (noon) gives 25569.5.
    return kUnixEpochDays + static_cast<double>(unixMs) / static_cast<double>(kMsPerDay);
}

std::int64_t unixMsFromDateTime(TDateTime t) {
    // A damaged file can hold any double: clamped to the calendar, every result and every
    // difference of two results stays far inside 64 bits.
    const TDateTime inRange = std::isnan(t) ? 0.0 : std::clamp(t, kFirstDateTime, kLastDateTime);
    return static_cast<std::int64_t>(
        std::llround((inRange - kUnixEpochDays) * static_cast<double>(kMsPerDay)));
}

TDateTime encodeDateTime(const DateTimeParts& p) {
    const std::int64_t days =
        daysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day));
    const std::int64_t ms =
        days * kMsPerDay + ((p.hour * 60LL + p.minute) * 60LL + p.second) * 1000LL + p.millisecond;
    return dateTimeFromUnixMs(ms);
}

DateTimeParts decodeDateTime(TDateTime t) {
    const std::int64_t ms = unixMsFromDateTime(t);
    // Rounding down keeps the remainder non-negative before 1970: -1 ms gives day -1 and
    // 23:59:59.999.
    const std::int64_t days = floorDiv(ms, kMsPerDay);
    std::int64_t rest = ms - days * kMsPerDay;
    DateTimeParts p;
    civilFromDays(days, p.year, p.month, p.day);
    p.millisecond = static_cast<int>(rest % 1000);
    rest /= 1000;
    p.second = static_cast<int>(rest % 60);
    rest /= 60;
    p.minute = static_cast<int>(rest % 60);
    p.hour = static_cast<int>(rest / 60);
    return p;
}

}  // namespace dezimo
