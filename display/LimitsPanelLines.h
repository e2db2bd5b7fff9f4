#pragma once
// The panel of limits and maxima below the logo without its drawing: the event name and location
// of the measurement record, then for each regulation slot that is not off a block of two lines:
// the slot label (bold when monitored) with its limit, and below it, once a maximum exists, the
// maximum with its date and time and, for monitored slots, a marker in the state colour of the
// maximum. Monitored slots come first (LimitSlotOrder). Pure functions, any thread (texts in the
// current language).

#include <array>
#include <string>
#include <vector>

#include "display/FieldInputs.h"

namespace dezimo {

struct LimitBlock {
    int slot = 0;  // kFieldSlotLeq, kFieldSlotLeqShort or kFieldSlotPeak
    std::string label;
    bool monitored = false;  // label bold, marker drawn
    std::string limitText;   // "99.0 dB"
    bool hasMaximum = false;
    std::string maximumText;  // "101.3 dB"
    std::string maximumTime;  // date and time of the maximum
    int markerState = 0;      // 1 normal, 2 above the warning level, 3 above the limit
    bool operator==(const LimitBlock&) const = default;
};

// The order of the slot blocks: with only the short Leq monitored short Leq, Leq, peak; with
// only the peak monitored peak, Leq, short Leq; with short Leq and peak monitored short Leq,
// peak, Leq; otherwise Leq, short Leq, peak.
std::array<int, 3> LimitSlotOrder(const std::array<FieldSlot, 3>& slots);

// The blocks of the slots that are not off, in LimitSlotOrder. `labels` are the slot labels
// (LAeq30min, ...). A maximum exists for the Leq while measuring, for the short Leq and the
// peak when their maximum is positive.
std::vector<LimitBlock> LimitBlocks(const FieldInputs& in, const std::array<std::string, 3>& labels);

}  // namespace dezimo
