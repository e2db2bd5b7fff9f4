#include "app/control/LimitEvents.h"

#include "app/control/CommandCodes.h"
#include "regulation/Preset.h"

namespace dezimo {

LimitTransition LimitStates::update(int slot, int newState) {
    int& stored = m_states[slot];
    if (newState == stored) {
        return LimitTransition::None;
    }
    const bool wasOver = stored == kLimitStateOverLimit;
    stored = newState;
    if (wasOver) {
        return LimitTransition::Ends;
    }
    return newState == kLimitStateOverLimit ? LimitTransition::Begins : LimitTransition::None;
}

int SlotOfLimitStateCommand(int code) {
    switch (code) {
        case kCmdPeakState:
            return kSlotPeak;
        case kCmdLeqKState:
            return kSlotLeqK;
        case kCmdLeqState:
            return kSlotLeq;
        default:
            return -1;
    }
}

}  // namespace dezimo
