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

// The sources of the level offsets as a bit set, for what ApplyLevelOffsets found valid. The
// values cross no boundary.
enum class OffsetSources : unsigned { None = 0, Calibration = 1, Correction = 2 };

constexpr OffsetSources operator|(OffsetSources a, OffsetSources b) {
    return static_cast<OffsetSources>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// True when `set` holds every source of `sources`.
constexpr bool contains(OffsetSources set, OffsetSources sources) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(sources)) == static_cast<unsigned>(sources);
}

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

    // The sources that were not reset, as ApplyLevelOffsets reports them.
    OffsetSources validSources() const {
        return (calibrationReset ? OffsetSources::None : OffsetSources::Calibration) |
               (correctionReset ? OffsetSources::None : OffsetSources::Correction);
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
