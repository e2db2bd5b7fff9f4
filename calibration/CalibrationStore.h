#pragma once
// What the program keeps of a finished calibration dialog: the calibration or the function
// test's deviation in the event data record, and an entry in the calibration log.
//
// Record, by purpose (D = the nominal level, T = the calibrator description):
//   calibration: kind, description T (also as the function-test device), calculated maximum and
//     calibration value = the accepted value of M, its time, D as the calibrator level of all
//     three events; with two microphones and an input of its own for R also R's value and time;
//   function test before: T as the device, the deviation F = tested value - stored calibration
//     and its time as the check before, D as the level of both checks;
//   function test after: F and its time as the check after, D as its level.
// The copy state's bit 0 (calibration copied from another file) is cleared in every case.
//
// Log: a calibration (kind 1) with the value of M, a function test (kind 8 before, 16 after)
// with F; none when only R was calibrated or the level came from a sound level meter.
//
// Thread affinity: the owner of the record and the log (the user-interface thread).

#include <optional>
#include <string>

#include "calibration/CalLog.h"
#include "calibration/CalibrationRun.h"
#include "data/TDaten.h"

namespace dezimo {

struct AcceptedCalibration {
    double valueDb = 0.0;
    TDateTime time = 0.0;
};

// The result of a calibration dialog that closed with OK, or was cancelled after M had been
// accepted in a run of both microphones.
struct CalibrationOutcome {
    CalibrationPurpose purpose = CalibrationPurpose::Calibration;
    CalibrationKind kind = CalibrationKind::Calibrator;
    double refVal = 94.0;
    std::string calibratorText;
    std::optional<AcceptedCalibration> measuring;  // M, when accepted in this dialog
    std::optional<AcceptedCalibration> reference;  // R, when accepted in this dialog
    bool closedWithOk = true;
    double logDifferenceDb = kLogDifferenceUnknown;  // the run's `calLogDif`
};

// The circumstances of the storing.
struct CalibrationContext {
    std::string deviceName = kCalLogNoText;  // the input device in use
    double inputVolume = kCalLogVolumeUnknown;
    bool referenceHasOwnInput = false;  // two microphones configured on two inputs
    int remarkPreset = 0;               // "clModePreset"
    int remarkRuleBefore = 0;           // "clModePre": calibrations and function tests before
    int remarkRuleAfter = 3;            // "clModePost": function tests after
    TDateTime now = 0.0;
};

struct StoredCalibration {
    int logEntry = -1;        // the new log entry, -1 when none was made
    bool openRemark = false;  // the remark rule asks for the remark editor on it
};

StoredCalibration storeCalibration(TDaten& record, TCalLog& log, const CalibrationOutcome& outcome,
                                   const CalibrationContext& context);

}  // namespace dezimo
