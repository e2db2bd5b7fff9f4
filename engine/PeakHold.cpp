/*
 * Raises the held peak to the pass maximum. For peak and impulse windows, a decaying copy keeps
 * the held value up until it decays below what the readers left.
 */
#include "engine/PeakHold.h"

#include <algorithm>
#include <cmath>

#include "engine/LevelRecords.h"

namespace dezimo {
namespace {

// About 0.92 per pass.
const double kDecayPerPass = std::exp(-1.0 / 12.0);

}  // namespace

void PeakHold::reset(std::int32_t peakSamples) {
    m_decays = peakSamples == kPeakWeightingPeak || peakSamples == kPeakWeightingImpulse;
    m_decaying = 0.0;
}

double PeakHold::update(double held, double passMax) {
    held = std::max(held, passMax);
    if (m_decays) {
        m_decaying *= kDecayPerPass;
        if (m_decaying > held) {
            held = m_decaying;
        } else {
            m_decaying = held;
        }
    }
    return held;
}

}  // namespace dezimo
