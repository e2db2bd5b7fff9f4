/*
 * Maps the main window's limit states and the options dialog's preview onto a TDMXData frame mode;
 * its only side effect is clearing a one-shot blank request.
 */
#include "remote/artnet/DmxFrameMode.h"

#include <algorithm>

#include "remote/artnet/TDMXData.h"

namespace dezimo {

int dmxFrameMode(const LevelStates& states, int dmxShow, int& setupMode) {
    if (states.measuring) {
        if ((dmxShow & (kDmxShowPeak | kDmxShowLeq | kDmxShowLeqK)) == 0) {
            return kDmxModeBlank;
        }
        // Starting at -1 keeps a selected quantity that has not reported yet from counting; e.g.
        // peak 1 with leq -1 gives 1, and all -1 gives blank.
        int highest = -1;
        if ((dmxShow & kDmxShowPeak) != 0) {
            highest = std::max(highest, states.peak);
        }
        if ((dmxShow & kDmxShowLeq) != 0) {
            highest = std::max(highest, states.leq);
        }
        if ((dmxShow & kDmxShowLeqK) != 0) {
            highest = std::max(highest, states.leqK);
        }
        return highest < 0 ? kDmxModeBlank : highest;
    }
    if (setupMode <= 0) {
        return kDmxModeNoMeasurement;
    }
    if (setupMode == kSetupBlankOnce) {
        setupMode = 0;
        return kDmxModeBlank;
    }
    if (setupMode == kSetupBlankWhileOpen) {
        return kDmxModeBlank;
    }
    return setupMode;
}

}  // namespace dezimo
