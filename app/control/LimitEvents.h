#pragma once
// The limit states of the three quantities as the run control last saw them, and what a new
// state means: the begin of an exceedance (the state became 2, "above the limit") or its end
// (the state left 2). Repeated notifications of the same state mean nothing.
//
// States: the calculator's ThresholdState values (0 below the warning level, 1 above the warning
// level, 2 above the limit) as posted, or -1 unknown (at measurement start). Thread affinity:
// the user-interface thread.

#include <array>

namespace dezimo {

inline constexpr int kLimitStateUnknown = -1;

enum class LimitTransition { None, Begins, Ends };

class LimitStates {
public:
    // Stores the new state of slot (0 Leq, 1 short Leq, 2 peak) and tells what changed.
    LimitTransition update(int slot, int newState);
    int state(int slot) const { return m_states[slot]; }
    // All states unknown (`statusLeq`, `statusLeqK`, `statusPeak` = -1).
    void reset() { m_states = {kLimitStateUnknown, kLimitStateUnknown, kLimitStateUnknown}; }

private:
    std::array<int, 3> m_states{kLimitStateUnknown, kLimitStateUnknown, kLimitStateUnknown};
};

// The slot of a limit-state command (55 peak, 56 short Leq, 57 Leq); -1 for another code.
int SlotOfLimitStateCommand(int code);

}  // namespace dezimo
