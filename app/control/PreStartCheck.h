#pragma once
// The judgements of the check before a (not automatic) start, without any window: how old the
// calibration is, and whether the calibrated input can reach the peak limit; the texts that
// explain them; and the summary the desktop's pre-start dialog shows. The run steps ask their
// questions with these (RunSteps::PreStartCheck).
//
// Thread affinity: none; pure functions (the texts in the current language).

#include <string>
#include <vector>

#include "app/control/RecordFileCheck.h"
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

// The result of the pre-start check: start, or abandon the start (and what to do instead). The
// values cross no boundary.
enum class PreStartChoice { Go, Cancel, Calibrate, EditRegulation, EditEventData };

// What the pre-start check shows and decides on.
struct PreStartInfo {
    FileCheck fileCheck = FileCheck::Ok;  // CheckRecordFile of the chosen name
    std::string fileName;
    TDateTime calibrationTime = 0.0;
    TDateTime now = 0.0;      // corrected local time
    TDZPreset regulation;     // the active regulation
    double maxLevelDb = 0.0;  // level of a full-scale signal in the peak slot (LevelOffset[2])
    double realPeakLimitDb = 0.0;
    // The event data of the record.
    std::string eventName;
    std::string postcode;
    std::string town;
    std::string address;
    // The record's limit statement (a limiter and other measures), editable in the headroom check.
    std::string limitText;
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

// The symbol beside the pre-start summary. Values cross no boundary.
enum class PreStartSymbol { Information, InformationOnYellow, Warning };

// What the pre-start dialog shows and offers: the event, the regulation with the limits and
// warning levels of its monitored slots, the file, the calibration state, and its buttons.
struct PreStartSummary {
    std::vector<std::string> eventLines;
    std::vector<std::string> regulationLines;  // an empty line separates the slots
    std::vector<std::string> errorLines;       // drawn bold in red; a click asks for a calibration
    // The file line: a label with the name drawn right-aligned after it, or a text of its own
    // (fileName empty); both empty when the name is too short to be a file name.
    std::string fileLabel;
    std::string fileName;
    PreStartSymbol symbol = PreStartSymbol::Information;
    bool startVisible = true;
    int startTextId = 0;  // "Messen", or "Trotzdem messen" for an expired calibration
    bool calibrateVisible = false;
};
PreStartSummary summarisePreStart(const PreStartInfo& info);

}  // namespace dezimo
