/*
 * Builds the text blocks of the limits panel from a FieldInputs snapshot. LimitSlotOrder decides
 * which of the three regulation slots come first. LimitBlocks walks that order, skips slots whose
 * status is zero or below, and fills each block with the label and limit text. When maximumOf
 * reports a maximum, it also fills in the maximum's text, time and marker state. A status of 2 or
 * above counts as monitored.
 */
#include "display/LimitsPanelLines.h"

#include "display/FieldTimes.h"
#include "display/LevelFormat.h"
#include "display/LevelState.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr int kStatusMonitored = 2;

bool monitored(const FieldSlot& slot) {
    return slot.status >= kStatusMonitored;
}

struct Maximum {
    bool exists = false;
    double value = 0.0;
    TDateTime time = 0.0;
};

// The Leq maximum exists only during a measurement, while the short Leq and peak maxima exist once
// positive. Any slot other than the two Leq slots reads the peak fields.
Maximum maximumOf(int slot, const FieldInputs& in) {
    const FieldLevels& l = in.levels;
    switch (slot) {
        case kFieldSlotLeq:
            return {in.measuring, l.maxLeq, l.maxLeqTime};
        case kFieldSlotLeqShort:
            return {l.maxLeqShort > 0.0, l.maxLeqShort, l.maxLeqShortTime};
        default:
            return {l.maxPeak > 0.0, l.maxPeak, l.maxPeakTime};
    }
}

std::string dbText(double value, const FieldInputs& in) {
    return FormatFixed(value, in.decimals, in.decimalSeparator) + " dB";
}

}  // namespace

// Leq stays first whenever it is monitored, whatever the others are. The reorders apply only when
// it is not, and with nothing monitored the default order remains.
std::array<int, 3> LimitSlotOrder(const std::array<FieldSlot, 3>& slots) {
    const bool shortLeq = monitored(slots[kFieldSlotLeqShort]);
    const bool peak = monitored(slots[kFieldSlotPeak]);
    if (!monitored(slots[kFieldSlotLeq])) {
        if (shortLeq && peak) {
            return {kFieldSlotLeqShort, kFieldSlotPeak, kFieldSlotLeq};
        }
        if (shortLeq) {
            return {kFieldSlotLeqShort, kFieldSlotLeq, kFieldSlotPeak};
        }
        if (peak) {
            return {kFieldSlotPeak, kFieldSlotLeq, kFieldSlotLeqShort};
        }
    }
    return {kFieldSlotLeq, kFieldSlotLeqShort, kFieldSlotPeak};
}

std::vector<LimitBlock> LimitBlocks(const FieldInputs& in, const std::array<std::string, 3>& labels) {
    std::vector<LimitBlock> blocks;
    for (const int slot : LimitSlotOrder(in.regulation)) {
        const FieldSlot& s = in.regulation[static_cast<std::size_t>(slot)];
        if (s.status <= 0) {
            continue;
        }
        LimitBlock block;
        block.slot = slot;
        block.label = labels[static_cast<std::size_t>(slot)];
        block.monitored = monitored(s);
        block.limitText = dbText(s.limit, in);
        const Maximum max = maximumOf(slot, in);
        if (max.exists) {
            block.hasMaximum = true;
            block.maximumText = dbText(max.value, in);
            // A time of zero or below leaves the time text empty.
            block.maximumTime = max.time > 0.0
                                    ? FormatDate(max.time, CurrentLang()) + " " + FormatClock(max.time, true)
                                    : std::string();
            // The maximum is rounded as its text shows it, so marker and digits agree. The default
            // BlinkRule turns off both blinking states, so the marker is 0..3.
            block.markerState =
                LevelState(RoundToDecimals(max.value, in.decimals), s.realLimit, s.realWarn, BlinkRule{});
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

}  // namespace dezimo
