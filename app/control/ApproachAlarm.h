#pragma once
// The approach alarm: while a measurement runs, a monitored level that comes closer to its limit
// than the approach distance (`AELimit`, dB) raises the alarm once; the slot's alarm stays
// latched until the distance is no longer below the threshold or no measurement runs.
// Thread affinity: the user-interface thread.

#include <array>

namespace dezimo {

struct ApproachInput {
    bool monitored = false;  // the slot's regulation status is 2 (limit monitored)
    double limitDb = 0.0;    // the slot's real limit
    double levelDb = 0.0;    // the slot's current level
};

class ApproachAlarm {
public:
    // Evaluates the three slots after new levels arrived. Returns true when at least one slot
    // newly came within the distance (then command 4 is due, once).
    bool update(bool measuring, double approachDistanceDb, const std::array<ApproachInput, 3>& slots);
    bool latched(int slot) const { return m_latched[slot]; }

private:
    std::array<bool, 3> m_latched{};
};

}  // namespace dezimo
