/*
 * Builds the default slot values and the built-in DIN 15905-5 preset. dinPreset fills all three
 * slots from defaultSlot, so a change to a slot default also changes the built-in preset.
 */
#include "regulation/Preset.h"

namespace dezimo {

TPresetMessung defaultSlot(int slot) {
    switch (slot) {
        case kSlotLeq: return {1, kFilterA, 1800, 95.0, 99.0, kStatusMonitored};
        case kSlotLeqK: return {1, kFilterA, 10, 95.0, 99.0, kStatusInformation};
        // Every slot number other than 0 and 1, including one out of range, gets the C-weighted
        // peak slot.
        default: return {2, kFilterC, kTimeWeightingPeak, 130.0, 135.0, kStatusMonitored};
    }
}

TDZPreset dinPreset() {
    TDZPreset p;
    for (int slot = 0; slot < 3; ++slot) {
        p.messungen[static_cast<std::size_t>(slot)] = defaultSlot(slot);
    }
    p.vor = "DIN 15905-5";
    p.InfoD = "Deutschland (DIN15905-5)";
    p.InfoE = "Germany (DIN15905-5)";
    p.linkLeqK = true;
    p.leqColorMode = 1;
    p.kalAb = true;
    p.offCheck = true;
    p.endDirect = false;
    p.checkH = true;
    p.naKoS = 0;
    p.isUser = false;
    p.lastModDate = encodeDateTime({2022, 7, 1, 0, 0, 0, 0});
    return p;
}

}  // namespace dezimo
