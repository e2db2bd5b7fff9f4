/*
 * Turns the configured warning and limit levels into thresholds once, in the energy domain for the
 * two equivalent levels and the squared-sample-sum domain for the peak. Each `update` then
 * classifies the three values and posts only the states that differ from the last ones posted,
 * which `m_posted` remembers.
 */
#include "engine/ThresholdStates.h"

#include <cmath>

#include "engine/LevelConversions.h"

namespace dezimo {
namespace {

// An equivalent level as a mean energy; no level (0 dB) gives 0.
double energyThreshold(double levelDb) {
    return levelDb > 0.0 ? meanEnergyOfDb(levelDb) : 0.0;
}

// A peak level as a sum of `peakSamples` squared samples; a level at or above the offset (full
// scale) gives `atFullScale`.
double peakThreshold(double levelDb, double offsetDb, int peakSamples, double atFullScale) {
    const double d = levelDb - offsetDb;
    // A level 3 dB below the offset gives 10^-0.3 ≈ 0.501 times peakSamples; a level at or above
    // it gives the fixed fraction.
    return d < 0.0 ? std::pow(10.0, d / 10.0) * peakSamples : atFullScale;
}

ThresholdState stateOf(double value, double limit, double warn) {
    // The comparisons are strict: a value equal to the limit is only a warning, and one equal to
    // the warning level is below it.
    if (value > limit) {
        return ThresholdState::OverLimit;
    }
    return value > warn ? ThresholdState::Warning : ThresholdState::BelowWarning;
}

}  // namespace

void ThresholdStates::configure(const EngineSettings& settings, int peakSamples) {
    for (int slot = 0; slot < 2; ++slot) {
        m_limits[slot] = {energyThreshold(settings.GetLimitCorrected(slot)),
                          energyThreshold(settings.GetWarnCorrected(slot))};
    }
    const double offsetPeak = settings.GetKorr(2);
    m_limits[2] = {peakThreshold(settings.GetLimitCorrected(2), offsetPeak, peakSamples, 0.99),
                   peakThreshold(settings.GetWarnCorrected(2), offsetPeak, peakSamples, 0.8)};
}

void ThresholdStates::forget() {
    m_posted = {};
}

void ThresholdStates::update(double leqMean, double leqKMean, double peakSum, PendingPosts& posts) {
    constexpr EngineNotification kCodes[3] = {EngineNotification::LeqState, EngineNotification::LeqKState,
                                              EngineNotification::PeakState};
    const double values[3] = {leqMean, leqKMean, peakSum};
    for (int q = 0; q < 3; ++q) {
        const ThresholdState state = stateOf(values[q], m_limits[q].limit, m_limits[q].warn);
        // After `forget`, an empty optional differs from every state, so all three are posted.
        if (m_posted[q] != state) {
            m_posted[q] = state;
            posts.add(kCodes[q], static_cast<int>(state));
        }
    }
}

}  // namespace dezimo
