#pragma once
// The judgements of the check before a (not automatic) start, without any window: how old the
// calibration is, and whether the calibrated input can reach the peak limit; and the texts that
// explain them. The run steps ask their questions with these (RunSteps::PreStartCheck); a dialog
// of the desktop program shows the same texts.
//
// Thread affinity: none; pure functions (the texts in the current language).

#include <string>

#include "common/DateTime.h"
#include "regulation/Preset.h"

namespace dezimo {

// The calibration against the start. Values cross no boundary.
enum class CalibrationAge {
    Fresh,    // calibrated, and either younger than a day or the regulation does not mind
    Expired,  // the regulation wants a daily calibration and a whole day or more has passed
    Missing,  // no valid calibration (time 0)
};

// The highest measurable peak level against the peak limit. Values cross no boundary.
enum class Headroom {
    Unchecked,  // the regulation does not ask (flag checkH off, or the peak slot not monitored)
    Enough,
    TooLittle,  // the peak limit (with its display tolerance) lies above the measurable maximum
};

CalibrationAge calibrationAge(TDateTime calibrationTime, TDateTime now, const TDZPreset& regulation);

// maxLevelDb: the level of a full-scale signal in the peak slot (calibration plus correction);
// realPeakLimitDb: the record's peak limit with its display tolerance.
Headroom headroom(const TDZPreset& regulation, double maxLevelDb, double realPeakLimitDb);

// The error lines of a missing or expired calibration (empty when fresh), joined by line breaks:
// "no valid calibration, please calibrate", or the date and time of the last one and "please
// calibrate again".
std::string calibrationAgeText(CalibrationAge age, TDateTime calibrationTime);

// The headroom warning: its header (the maximum rounded to whole dB) and its text (what cannot
// be monitored, what is recorded, what to do, and the request to describe a limiter).
std::string headroomHeader(double maxLevelDb);
std::string headroomText(double maxLevelDb);

}  // namespace dezimo
