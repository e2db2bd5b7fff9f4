/*
 * Builds the three peak rows from the field inputs. When the input peak reads 0 or less, the last
 * valid current peak is put in its place. Positive peaks are gathered into a running maximum that
 * TakePeakTransfer hands over once.
 */
#include "display/PeakDisplayRows.h"

#include <algorithm>
#include <utility>

#include "display/DisplayKinds.h"
#include "display/LevelState.h"
#include "display/MainInfo.h"

namespace dezimo {
namespace {

// Values below 1 dB are drawn grey: no level a microphone measures.
constexpr double kLowestColoured = 1.0;

PeakRow rowOf(int kind, const FieldInputs& in) {
    const TMainInfo info = GetMainInfo(kind, in);
    PeakRow row;
    row.shown = true;
    row.caption = GetDisplayLabel(kind, in);
    row.text = info.mainText;
    // Without a value, or below kLowestColoured, the row keeps state 0 (grey). The peak slot's
    // limit and warning level colour all three rows alike.
    if (info.roughVal >= kLowestColoured) {
        const FieldSlot& slot = in.regulation[kFieldSlotPeak];
        row.state = LevelState(info.roughVal, slot.realLimit, slot.realWarn, BlinkRule{});
    }
    return row;
}

}  // namespace

std::array<PeakRow, kPeakRows> PeakDisplayModel::Compose(const FieldInputs& in) {
    FieldInputs shown = in;
    // Only a positive peak updates the memory. Otherwise the copy `shown` gets the last valid
    // peak, so row 1 repeats it while `in` stays unchanged.
    if (in.levels.peak > 0.0) {
        m_oldPeak = in.levels.peak;
        m_peakTransfer = std::max(m_peakTransfer, in.levels.peak);
    } else {
        shown.levels.peak = m_oldPeak;
    }
    std::array<PeakRow, kPeakRows> rows{};
    rows[0] = rowOf(kKindPeak, shown);
    if (in.measuring && HasFixedIntervals(in)) {
        rows[1] = rowOf(kKindMaxPeakInterval, shown);
    }
    if (in.measuring) {
        rows[2] = rowOf(kKindMaxPeakMeasurement, shown);
    }
    return rows;
}

double PeakDisplayModel::TakePeakTransfer() {
    // std::exchange returns the maximum and leaves 0, so two calls in a row give the peak and then
    // 0.
    return std::exchange(m_peakTransfer, 0.0);
}

}  // namespace dezimo
