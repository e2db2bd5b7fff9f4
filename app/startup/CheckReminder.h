#pragma once
// The start-up reminder of a due calibration and function test (`ShowCheckReminder`).
//
// Calibration (when `kalErinnern` is set and the record holds a calibration date): d = whole days
// since the calibration, rounded; from d >= `kalIntervall` on the reminder says how many days have
// passed, when the calibration was made and when the next one was planned; from 5001 days on it
// says instead that no valid calibration exists (and the function test is not mentioned).
// Function test (when `offErinnern` is set): t = the latest of the function tests before and
// after a measurement and the calibration, by calendar day; from d >= `offIntervall` on the
// reminder says likewise when it was made and when the next was planned, or, above 4999 days,
// that none was made. The parts are separated by an empty line; line breaks are CR LF.
//
// Pure function of its inputs and the current language; any thread.

#include <string>

#include "common/DateTime.h"
#include "data/LocaleDateTimeFormatter.h"
#include "texts/TextIds.h"

namespace dezimo {

struct CheckReminderSettings {
    bool kalErinnern = true;
    int kalIntervall = 30;  // days
    bool offErinnern = true;
    int offIntervall = 7;  // days
};

struct CheckTimes {
    TDateTime calibration = 0.0;
    TDateTime functionTestBefore = 0.0;
    TDateTime functionTestAfter = 0.0;
};

// The reminder text; empty when nothing is due. `now` is the corrected local time.
std::string checkReminderText(const CheckReminderSettings& settings, const CheckTimes& times, TDateTime now,
                              const LocaleDateTimeFormatter& dates);

}  // namespace dezimo
