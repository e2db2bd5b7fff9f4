/*
 * Date-times count days from 1899-12-30 with the time of day as the fraction; the tests check
 * known serial dates, round trips through parts and Unix milliseconds, and clamping outside years
 * 1 to 9999.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "common/DateTime.h"

namespace dezimo {
namespace {

// Reference values: the serial dates of well-known days in the 1899-12-30 day count.
TEST(DateTime, EncodesKnownSerialDates) {
    struct Case {
        DateTimeParts parts;
        double serial;
    };
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{1970, 1, 1, 0, 0, 0, 0}, 25569.0},
        {{2000, 2, 29, 12, 0, 0, 0}, 36585.5},
        {{2026, 12, 13, 6, 0, 0, 0}, 46369.25},
    };
    for (const Case& c : cases) {
        // Year and month identify a failing case.
        EXPECT_DOUBLE_EQ(encodeDateTime(c.parts), c.serial) << c.parts.year << "-" << c.parts.month;
    }
}

// 23:59:59.999 is the last millisecond of the day, where a rounding error would roll over to the
// next day.
TEST(DateTime, DecodeRoundTripsToTheMillisecond) {
    const DateTimeParts in{2025, 6, 30, 23, 59, 59, 999};
    const DateTimeParts out = decodeDateTime(encodeDateTime(in));
    EXPECT_EQ(out.year, 2025);
    EXPECT_EQ(out.month, 6);
    EXPECT_EQ(out.day, 30);
    EXPECT_EQ(out.hour, 23);
    EXPECT_EQ(out.minute, 59);
    EXPECT_EQ(out.second, 59);
    EXPECT_EQ(out.millisecond, 999);
}

TEST(DateTime, UnixMillisecondsRoundTrip) {
    const std::int64_t ms = 1'765'620'000'123;
    // Unix milliseconds to serial date and back must give the same count.
    EXPECT_EQ(unixMsFromDateTime(dateTimeFromUnixMs(ms)), ms);
}

// Date-times read from damaged files: far beyond the calendar, infinite or NaN. They decode to
// the calendar's ends (day counts of 0001-01-01 and 9999-12-31 from Python's datetime) instead of
// overflowing, and their differences stay exact.
TEST(DateTime, ValuesBeyondTheCalendarDecodeToItsEnds) {
    // These two day counts are the ends the clamped cases below decode to.
    EXPECT_EQ(encodeDateTime({1, 1, 1, 0, 0, 0, 0}), -693593.0);
    EXPECT_EQ(encodeDateTime({9999, 12, 31, 0, 0, 0, 0}), 2958465.0);
    struct Case {
        TDateTime t;
        int year, month, day, hour, minute, second, millisecond;
    };
    const Case cases[] = {
        {-693593.0, 1, 1, 1, 0, 0, 0, 0},
        {-693593.5, 1, 1, 1, 0, 0, 0, 0},
        {-1e300, 1, 1, 1, 0, 0, 0, 0},
        {-std::numeric_limits<double>::infinity(), 1, 1, 1, 0, 0, 0, 0},
        {2958465.0 + 86'399'999 * kOneMillisecond, 9999, 12, 31, 23, 59, 59, 999},
        {2958466.0, 9999, 12, 31, 23, 59, 59, 999},
        {45981289583333333.0, 9999, 12, 31, 23, 59, 59, 999},
        {std::numeric_limits<double>::infinity(), 9999, 12, 31, 23, 59, 59, 999},
        {std::numeric_limits<double>::quiet_NaN(), 1899, 12, 30, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const DateTimeParts p = decodeDateTime(c.t);
        EXPECT_EQ((std::array{p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond}),
                  (std::array{c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond}))
            << c.t;
    }
    // The lower end is 0001-01-01 00:00 and the upper end is 23:59:59.999 on day 2958465, so the
    // span is (2958466 + 693593) days minus 1 ms.
    EXPECT_EQ(unixMsFromDateTime(1e300) - unixMsFromDateTime(-1e300), (2958466LL + 693593LL) * kMsPerDay - 1);
}

}  // namespace
}  // namespace dezimo
