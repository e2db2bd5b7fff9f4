#include <gtest/gtest.h>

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
        EXPECT_DOUBLE_EQ(encodeDateTime(c.parts), c.serial) << c.parts.year << "-" << c.parts.month;
    }
}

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
    EXPECT_EQ(unixMsFromDateTime(dateTimeFromUnixMs(ms)), ms);
}

}  // namespace
}  // namespace dezimo
