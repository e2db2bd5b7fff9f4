/*
 * Assembles the start-up reminder from the settings, the recorded check times and now. The
 * calibration part comes first, then the function-test part. Both measure whole days with
 * daysBetween and put the count into a text through withNumber. An empty result means nothing is
 * due.
 */
#include "app/startup/CheckReminder.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr const char* kLineBreak = "\r\n";
// Dates with a smaller value are no real dates (the record's "never").
constexpr TDateTime kFirstRealDate = 100.0;
constexpr std::int64_t kCalibrationNeverDays = 5001;
constexpr std::int64_t kFunctionTestNeverDays = 4999;

// Whole days between two date-times, rounded; a time that is no number counts as far away.
std::int64_t daysBetween(TDateTime a, TDateTime b) {
    const double days = std::fabs(a - b);
    // A difference that is not finite or is huge maps to the largest 32-bit value, far above both
    // "never" limits, so such a time reads as never made; this also keeps llround in range.
    if (!std::isfinite(days) || days > 1e9) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return std::llround(days);
}

std::string withNumber(int textId, std::int64_t number) {
    std::string text = GetText(textId);
    // Only the first "%s" is replaced; a text without one comes back unchanged and the number is
    // dropped.
    if (const auto pos = text.find("%s"); pos != std::string::npos) {
        text.replace(pos, 2, std::to_string(number));
    }
    return text;
}

// The latest of the three times, compared by calendar day (an earlier one wins a tie).
TDateTime latestByDay(const CheckTimes& times) {
    TDateTime latest = times.functionTestBefore;
    for (const TDateTime t : {times.functionTestAfter, times.calibration}) {
        // Strictly greater by whole day: functionTestBefore 45000.8 against calibration 45000.2
        // keeps functionTestBefore although its time of day is later.
        if (std::floor(t) > std::floor(latest)) {
            latest = t;
        }
    }
    return latest;
}

}  // namespace

std::string checkReminderText(const CheckReminderSettings& settings, const CheckTimes& times, TDateTime now,
                              const LocaleDateTimeFormatter& dates) {
    std::string text;
    // A calibration time left at 0 is below the first real date, so the calibration part is
    // skipped entirely.
    if (settings.kalErinnern && times.calibration > kFirstRealDate) {
        const std::int64_t d = daysBetween(now, times.calibration);
        if (d >= settings.kalIntervall) {
            // Returns at once, so the function-test part is dropped as well.
            if (d >= kCalibrationNeverDays) {
                return GetText(kTextNoValidCalibration);
            }
            // The planned date is the calibration plus the interval in days: calibration 45000,
            // interval 30, now 45031 gives d 31, so the reminder shows, with 45030 as the planned
            // date.
            text = withNumber(kTextDaysSinceCalibration, d) + kLineBreak + GetText(kTextLastCalibration) +
                   dates.FormatDate(times.calibration) + kLineBreak + GetText(kTextPlannedCalibration) +
                   ": " + dates.FormatDate(times.calibration + settings.kalIntervall);
        }
    }
    // There is no real-date check here: times all left at 0 give d equal to now's own day count,
    // and above 4999 the part says that no test was made.
    if (settings.offErinnern) {
        const TDateTime t = latestByDay(times);
        const std::int64_t d = daysBetween(now, t);
        if (d >= settings.offIntervall) {
            // The blank line separates the parts only when a calibration part exists.
            if (!text.empty()) {
                text += std::string(kLineBreak) + kLineBreak;
            }
            if (d > kFunctionTestNeverDays) {
                text += GetText(kTextNoFunctionTest);
            } else {
                text += withNumber(kTextDaysSinceFunctionTest, d) + kLineBreak +
                        GetText(kTextLastFunctionTest) + ": " + dates.FormatDate(t) + kLineBreak +
                        GetText(kTextPlannedFunctionTest) + ": " +
                        dates.FormatDate(t + settings.offIntervall);
            }
        }
    }
    return text;
}

}  // namespace dezimo
