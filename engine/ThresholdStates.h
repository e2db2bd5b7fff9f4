#pragma once
// `ThresholdStates`: the Leq, the short Leq and the held peak against their warning and limit
// levels, compared in the engine's energy and sum domain; each change of a state is posted
// (LeqState, LeqKState, PeakState). An equivalent level of 0 dB means none: its threshold is
// 0, which any value above 0 exceeds.
//
// Thread affinity: the calculator's thread. No allocation.

#include <array>
#include <optional>

#include "engine/EngineNotifications.h"
#include "engine/EngineSettings.h"
#include "engine/PendingPosts.h"

namespace dezimo {

class ThresholdStates {
public:
    // The real warning and limit levels of the regulation; the peak's as sums of `peakSamples`
    // squared samples (1 or more) relative to full scale.
    void configure(const EngineSettings& settings, int peakSamples);
    // The next update posts all three states.
    void forget();

    // Posts the states that changed, in the order Leq, short Leq, peak.
    void update(double leqMean, double leqKMean, double peakSum, PendingPosts& posts);

    // The Leq's limit as a mean energy.
    double leqLimit() const { return m_limits[0].limit; }

private:
    struct Levels {
        double limit = 0.0;
        double warn = 0.0;
    };
    std::array<Levels, 3> m_limits{};                         // Leq, short Leq, peak
    std::array<std::optional<ThresholdState>, 3> m_posted{};  // the states last posted
};

}  // namespace dezimo
