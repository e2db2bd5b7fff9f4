// The report's numbers, dates and times: rounding of seconds, block ends at midnight, signs of
// deviations and correction factors, in both languages.

#include <gtest/gtest.h>

#include "report/ReportFormat.h"
#include "tests/report/ReportFixture.h"

namespace dezimo::test {
namespace {

TEST(ReportFormat, TimesRoundOrTruncateTheSeconds) {
    const ReportFormat de(1, 1);
    struct Case {
        TDateTime start, end;
        const char* duration;
        const char* startText;
        const char* endText;
    };
    const Case cases[] = {
        // a block into the next day ends at 24:00:00
        {at(12, 23, 30, 0), at(13, 0, 0, 0), "00:30:00", "23:30:00", "24:00:00"},
        // start rounded up, end truncated
        {at(12, 11, 59, 59, 600), at(12, 12, 0, 59, 600), "00:01:00", "12:00:00", "12:00:59"},
        // half a second rounds up; a midnight end on the same day stays 00:00:00
        {at(12, 0, 0, 0), at(12, 0, 0, 0), "00:00:00", "00:00:00", "00:00:00"},
        {at(12, 8, 59, 59, 500), at(12, 9, 29, 59, 499), "00:30:00", "09:00:00", "09:29:59"},
        // 23:59:59.6 rounds to 00:00:00, as the time of day wraps
        {at(12, 23, 59, 59, 600), at(13, 0, 15, 0), "00:15:00", "00:00:00", "00:15:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startText);
        EXPECT_EQ(de.Duration(c.start, c.end), c.duration);
        EXPECT_EQ(de.TimeHms(c.start), c.startText);
        EXPECT_EQ(de.BlockEnd(c.start, c.end), c.endText);
    }
}

TEST(ReportFormat, NumbersFollowTheLanguage) {
    const ReportFormat de(1, 1), en(2, 1), de0(1, 0);
    struct Case {
        std::string actual, expected;
    };
    const Case cases[] = {
        {de.Level(98.44), "98,4 dB"},
        {en.Level(98.45), "98.5 dB"},
        {de0.Level(98.5), "99 dB"},
        {de.Level(0.0), "---"},
        {de.Level(-3.0), "---"},
        {de.Deviation(0.0), "\u00b10,0 dB"},
        {de.Deviation(0.3), "+0,3 dB"},
        {de.Deviation(-0.26), "-0,3 dB"},
        {de.Deviation(0.04), "\u00b10,0 dB"},  // rounds to zero: no "+"
        {de.Correction(-2.125, true), "-2,125 dB"},
        {de.Correction(1.5, true), "+1,500 dB"},
        {de.Correction(0.0, true), "\u00b10,000 dB"},
        {de.Correction(-333.0, true), "---"},
        {de.Correction(-100.0, false), "---"},
        {de.Correction(-2.125, false), "-2,13 dB"},
        {de.Correction(1.5, false), "1,50 dB"},
        {de.ClipDuration(96), "0,00 s"},
        {de.ClipDuration(24000), "0,50 s"},
        {en.ClipDuration(96000), "2.00 s"},
        {de.Date(at(12, 20, 0, 0)), "12.05.2026"},
        {en.Date(at(12, 20, 0, 0)), "2026-05-12"},
        {de.DateTime(at(3, 7, 5, 9, 499)), "03.05.2026 07:05:09"},
        {de.DateTimeHm(at(3, 7, 5, 59, 999)), "03.05.2026 07:05"},
        {ReportFormat::Version((std::int64_t{2026} << 48) | (std::int64_t{1} << 32) | 7), "2026.1.0.7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(ReportFormat, Utf8LengthCountsCharacters) {
    EXPECT_EQ(Utf8Length(""), 0u);
    EXPECT_EQ(Utf8Length("Bühne"), 5u);
    EXPECT_EQ(Utf8Length("\u00b1 1 dB"), 6u);
}

}  // namespace
}  // namespace dezimo::test
