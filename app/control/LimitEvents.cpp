/*
 * Keeps the last posted limit state of each of three slots and tells whether a new state begins or
 * ends an exceedance; the run control maps command codes to slots first.
 */
#include "app/control/LimitEvents.h"

#include "app/control/CommandCodes.h"
#include "engine/EngineNotifications.h"
#include "regulation/Preset.h"

namespace dezimo {

LimitTransition LimitStates::update(int slot, int newState) {
    int& stored = m_states[slot];
    if (newState == stored) {
        return LimitTransition::None;
    }
    constexpr int kOverLimit = static_cast<int>(ThresholdState::OverLimit);
    const bool wasOver = stored == kOverLimit;
    stored = newState;
    // Leaving OverLimit is always an end, even when the new state is unknown. Entering OverLimit
    // from any other state is a begin. Changes between two other states give None.
    if (wasOver) {
        return LimitTransition::Ends;
    }
    return newState == kOverLimit ? LimitTransition::Begins : LimitTransition::None;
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
