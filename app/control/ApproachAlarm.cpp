/*
 * Turns per-slot closeness into a one-shot alarm by comparing each update's result with the
 * previous one kept in m_latched.
 */
#include "app/control/ApproachAlarm.h"

namespace dezimo {

bool ApproachAlarm::update(bool measuring, double approachDistanceDb,
                           const std::array<ApproachInput, 3>& slots) {
    bool raise = false;
    for (int slot = 0; slot < 3; ++slot) {
        const ApproachInput& s = slots[slot];
        // Example: limit 90 dB, level 85.5 dB and distance 5 dB give 4.5 < 5, so the slot is
        // close.
        const bool close = measuring && s.monitored && s.limitDb - s.levelDb < approachDistanceDb;
        if (close && !m_latched[slot]) {
            raise = true;
        }
        m_latched[slot] = close;
    }
    return raise;
}

}  // namespace dezimo
