/*
 * Checks the record's calibration value, check deviations and correction factors, resets those
 * outside their ranges, and adds the calibration and each slot's filter correction into the three
 * slot offsets. RepairOffsetSources runs on the record before ComputeLevelOffsets reads it, so no
 * damaged value reaches the sum.
 */
#include "app/control/LevelOffsets.h"

#include <cmath>

#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

bool usable(double value, double lo, double hi) {
    return std::isfinite(value) && value >= lo && value <= hi;
}

}  // namespace

OffsetSourceRepairs RepairOffsetSources(TDaten& record) {
    OffsetSourceRepairs repairs;
    if (!usable(record.GetCalVal(), kMinCalibrationDb, kMaxCalibrationDb)) {
        record.SetCalVal(kFallbackCalibrationDb);
        record.SetCalTime(0.0);
        repairs.calibrationReset = true;
    }
    // Each check deviation is repaired on its own together with its time, so a bad value before
    // the measurement leaves the one after it untouched.
    if (!usable(record.GetOffValVor(), -kMaxCheckDeviationDb, kMaxCheckDeviationDb)) {
        record.SetOffValVor(0.0);
        record.SetOffTimeVor(0.0);
        repairs.checkBeforeReset = true;
    }
    if (!usable(record.GetOffValNach(), -kMaxCheckDeviationDb, kMaxCheckDeviationDb)) {
        record.SetOffValNach(0.0);
        record.SetOffTimeNach(0.0);
        repairs.checkAfterReset = true;
    }
    // The loop only notes the fault; one bad factor clears all three, because ResetKorrData resets
    // them together.
    for (const int filter : {kFilterA, kFilterC, kFilterZ}) {
        if (!usable(record.GetKorr(filter), -kMaxCorrectionDb, kMaxCorrectionDb)) {
            repairs.correctionReset = true;
        }
    }
    if (repairs.correctionReset) {
        ResetKorrData(record);
    }
    return repairs;
}

void ResetKorrData(TDaten& record) {
    // Id 8 has its time cleared along with the filters, but its text is left as it is.
    for (const int id : {kFilterA, kFilterC, kFilterZ, 8}) {
        record.SetKorrTime(id, 0.0);
    }
    for (const int filter : {kFilterA, kFilterC, kFilterZ}) {
        record.SetKorrVal(filter, 0.0);
        record.SetKorrText(filter, GetText(kTextImmissionPlace));
    }
    record.SetKorrArt(-1);
}

double CorrectionForFilter(const TDaten& record, int filter) {
    if (filter == kFilterA || filter == kFilterC || filter == kFilterZ) {
        return record.GetKorr(filter);
    }
    // Example: calibration 120 dB with a slot of filter code 3 gives the offset 120 + (-333) =
    // -213 dB.
    return kNoCorrectionDb;
}

std::array<double, 3> ComputeLevelOffsets(const TDaten& record, const std::array<int, 3>& slotFilters) {
    const double calibration = record.GetCalVal();
    std::array<double, 3> offsets{};
    for (int slot = 0; slot < 3; ++slot) {
        // Example: calibration 94.0 dB and an A correction of -1.5 dB give the offset 92.5 dB for
        // a slot with filter code 1.
        offsets[slot] = calibration + CorrectionForFilter(record, slotFilters[slot]);
    }
    return offsets;
}

}  // namespace dezimo
