/*
 * Tests checkReminderText, which turns the reminder settings, the last check times and the current
 * time into reminder text, or an empty string when nothing is due. A calibration is due once its
 * age in rounded days reaches its interval. A calibration older than 5000 days is reported as
 * missing and suppresses the function-test part. The function test counts from the latest of the
 * calibration and both function tests, compared by calendar day. When both reminders fire, the two
 * parts are joined by an empty line.
 */
#include <gtest/gtest.h>

#include "app/startup/CheckReminder.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Builds a TDateTime from calendar fields, with the two trailing fields zero. Whole units of
// TDateTime are days, so the tests subtract plain day counts from it.
TDateTime at(int year, int month, int day, int hour = 0, int minute = 0) {
    return encodeDateTime({year, month, day, hour, minute, 0, 0});
}

// Day.month.year formatting, so dates in the expected texts read like 01.02.2026.
const LocaleDateTimeFormatter kDates("%d.%m.%Y", "%H:%M:%S");

// TearDown resets German as well as SetUp, so the English set by one test cannot leak into tests
// that expect German text.
class CheckReminder : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentLang(kLangGerman); }
    void TearDown() override { SetCurrentLang(kLangGerman); }
};

// With a 30-day interval, noon on 3 March is exactly 30 days after noon on 1 February. Midnight is
// 29.5 days and rounds up to 30. 23:59 on 2 March rounds down to 29, which is not due. A year
// later the age reads 365, but the scheduled date stays at calibration plus 30 days, 03.03.2026.
TEST_F(CheckReminder, CalibrationDueFromItsIntervalOnWithRoundedDays) {
    const CheckReminderSettings onlyCalibration{
        .kalErinnern = true, .kalIntervall = 30, .offErinnern = false};
    const TDateTime calibrated = at(2026, 2, 1, 12, 0);
    struct Case {
        TDateTime now;
        std::string expected;
    };
    // 1 Feb to 3 Mar 2026 is 30 calendar days (February has 28).
    const std::string due30 =
        "Seit der letzten Kalibrierung sind 30 Tage vergangen.\r\n"
        "Letzte Kalibrierung: 01.02.2026\r\nGeplante Kalibrierung: 03.03.2026";
    const Case cases[] = {
        {at(2026, 3, 3, 12, 0), due30},
        {at(2026, 3, 3, 0, 0), due30},  // 29.5 days round to 30
        {at(2026, 3, 2, 23, 59), ""},   // 29 days 11 h 59 min round to 29
        {at(2026, 2, 1, 18, 0), ""},
        {at(2027, 2, 1, 12, 0),
         "Seit der letzten Kalibrierung sind 365 Tage vergangen.\r\n"
         "Letzte Kalibrierung: 01.02.2026\r\nGeplante Kalibrierung: 03.03.2026"},
    };
    // The day and month of the current time are streamed so that a failing row can be identified.
    for (const Case& c : cases) {
        EXPECT_EQ(checkReminderText(onlyCalibration, {.calibration = calibrated}, c.now, kDates), c.expected)
            << decodeDateTime(c.now).day << "." << decodeDateTime(c.now).month;
    }
}

// At 5001 days old the calibration counts as none and only that sentence is returned, even though
// the function test, with both its times 0.0, would also be due. At 5000 days the normal reminder
// appears, so the cut-off lies between the two.
TEST_F(CheckReminder, ACalibrationFromLongAgoSaysThereIsNoneAndSkipsTheFunctionTest) {
    const CheckReminderSettings both;
    const TDateTime now = at(2026, 3, 3, 12);
    // 5001 days before: 2012-06-13 12:00; the function test would be due too.
    const CheckTimes times{.calibration = now - 5001, .functionTestBefore = 0.0, .functionTestAfter = 0.0};
    EXPECT_EQ(checkReminderText(both, times, now, kDates),
              "Es wurde noch keine gültige Kalibrierung durchgeführt");

    const CheckTimes notQuite{.calibration = now - 5000};
    // rfind with start position 0 only matches at the front, so comparing the result with 0 checks
    // that the text begins with the 5000-day sentence.
    EXPECT_EQ(checkReminderText({.offErinnern = false}, notQuite, now, kDates)
                  .rfind("Seit der letzten Kalibrierung sind 5000 Tage vergangen.\r\n", 0),
              0u);
}

// The interval is 7 days and the current time is noon on 10 March. The scheduled date is always
// the counted check plus 7 days: 01.03 gives 08.03, and 02.03 gives 09.03. Six days is not due. No
// times at all, or times of -1, give the "no function test yet" sentence.
TEST_F(CheckReminder, FunctionTestCountsFromTheLatestCheckByCalendarDay) {
    const CheckReminderSettings onlyFunctionTest{
        .kalErinnern = false, .offErinnern = true, .offIntervall = 7};
    const TDateTime now = at(2026, 3, 10, 12, 0);
    struct Case {
        CheckTimes times;
        std::string expected;
    };
    const Case cases[] = {
        // The check after the measurement is the latest: 9 days.
        {{.calibration = at(2026, 2, 1, 9),
          .functionTestBefore = at(2026, 2, 28, 10),
          .functionTestAfter = at(2026, 3, 1, 11)},
         "Seit der letzten Funktionsprüfung sind 9 Tage vergangen.\r\n"
         "Letzte Funktionsprüfung: 01.03.2026\r\nGeplante Funktionsprüfung: 08.03.2026"},
        // A calibration counts as a function test.
        {{.calibration = at(2026, 3, 2, 8), .functionTestBefore = at(2026, 2, 1, 10)},
         "Seit der letzten Funktionsprüfung sind 8 Tage vergangen.\r\n"
         "Letzte Funktionsprüfung: 02.03.2026\r\nGeplante Funktionsprüfung: 09.03.2026"},
        // Same calendar day: the check before wins over the later hour of the check after
        // (9.5 days round to 10; the check after would give 9).
        {{.functionTestBefore = at(2026, 3, 1, 0), .functionTestAfter = at(2026, 3, 1, 23)},
         "Seit der letzten Funktionsprüfung sind 10 Tage vergangen.\r\n"
         "Letzte Funktionsprüfung: 01.03.2026\r\nGeplante Funktionsprüfung: 08.03.2026"},
        {{.functionTestAfter = at(2026, 3, 4, 12)}, ""},  // 6 days: not due
        {{}, "Es wurde noch keine Funktionsprüfung durchgeführt"},
        {{.calibration = -1.0, .functionTestBefore = -1.0, .functionTestAfter = -1.0},
         "Es wurde noch keine Funktionsprüfung durchgeführt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkReminderText(onlyFunctionTest, c.times, now, kDates), c.expected);
    }
}

// Noon on 1 January to noon on 1 March is 31 + 28 = 59 days. The function test has no date of its
// own, so it counts from the calibration: 01.01 plus 7 days gives 08.01. The parts are separated
// by "\r\n\r\n".
TEST_F(CheckReminder, BothPartsAreSeparatedByAnEmptyLineAndFollowTheLanguage) {
    const CheckReminderSettings both{.kalIntervall = 30, .offIntervall = 7};
    const CheckTimes times{.calibration = at(2026, 1, 1, 12)};
    const TDateTime now = at(2026, 3, 1, 12);  // 59 days
    SetCurrentLang(kLangEnglish);
    EXPECT_EQ(checkReminderText(both, times, now, kDates),
              "59 days have passed since the last calibration.\r\nLast calibraton: 01.01.2026\r\n"
              "Scheduled calibration: 31.01.2026\r\n\r\n"
              "59 days have passed since the last function test.\r\nLast function test: 01.01.2026\r\n"
              "Scheduled function test: 08.01.2026");
    // With both reminders switched off, the result is empty even though both checks are overdue.
    EXPECT_EQ(checkReminderText({.kalErinnern = false, .offErinnern = false}, times, now, kDates), "");
}

TEST_F(CheckReminder, NoCalibrationDateMeansNoCalibrationPart) {
    // A calibration time of 100 or less is no date: only the function test is mentioned.
    const CheckReminderSettings both;
    // 0, -1 and 100 all fall on the "no date" side. With both reminders on, only the function-test
    // sentence remains.
    for (const TDateTime cal : {0.0, -1.0, 100.0}) {
        EXPECT_EQ(checkReminderText(both, {.calibration = cal}, at(2026, 3, 1), kDates),
                  "Es wurde noch keine Funktionsprüfung durchgeführt");
    }
}

}  // namespace
}  // namespace dezimo
