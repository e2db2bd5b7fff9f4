#pragma once
// Level offsets: what connects the calibration and the correction factors to the arithmetic of
// the level calculator. The offset of a slot is the level in dB of a full-scale signal in that
// slot's weighting: the calibration value of the measuring microphone plus the correction factor
// of the slot's weighting (filter codes 1 A, 2 C, 4 Z; any other code takes -333 dB).
//
// Before the offsets are computed the record's stored values are checked and repaired, so that
// a damaged or never-set value cannot reach the calculator:
//   - calibration value NaN, infinite or outside 40..200 dB: 120 dB, calibration time 0;
//   - a function-check deviation NaN, infinite or beyond +-30 dB: 0 dB, check time 0;
//   - a correction factor (A, C, Z) NaN, infinite or outside -100..+100 dB: all correction data
//     of the record are cleared (ResetKorrData).
//
// Thread affinity: the user-interface thread (the record is changed).

#include <array>

#include "data/TDaten.h"
#include "engine/EngineSettings.h"

namespace dezimo {

// Bits of the result of ApplyLevelOffsets.
inline constexpr int kOffsetsCalibrationValid = 1;
inline constexpr int kOffsetsCorrectionValid = 2;

// The usable ranges of the check and correction values (the calibration value's range is the
// engine's, in EngineSettings.h).
inline constexpr double kMaxCheckDeviationDb = 30.0;
inline constexpr double kMaxCorrectionDb = 100.0;
// Correction of a filter code that is no weighting (and offset contribution of it).
inline constexpr double kNoCorrectionDb = -333.0;

// What the check of the stored values repaired.
struct OffsetSourceRepairs {
    bool calibrationReset = false;
    bool checkBeforeReset = false;
    bool checkAfterReset = false;
    bool correctionReset = false;

    // The result bits of ApplyLevelOffsets (valid = not reset).
    int resultBits() const {
        return (calibrationReset ? 0 : kOffsetsCalibrationValid) |
               (correctionReset ? 0 : kOffsetsCorrectionValid);
    }
};

// Checks and repairs the record's calibration value, function-check deviations and correction
// factors as described above.
OffsetSourceRepairs RepairOffsetSources(TDaten& record);

// The correction data of the record cleared: the correction times of A, C, Z and of the
// substitute position 0, the factors 0, the location texts of A, C, Z "Immissionsort" (text 725),
// the correction type -1 (not determined).
void ResetKorrData(TDaten& record);

// The record's correction factor of a weighting; kNoCorrectionDb for codes other than 1, 2, 4.
double CorrectionForFilter(const TDaten& record, int filter);

// LevelOffset[slot] = calibration value + CorrectionForFilter(filter of the slot).
std::array<double, 3> ComputeLevelOffsets(const TDaten& record, const std::array<int, 3>& slotFilters);

}  // namespace dezimo
