/*
 * Resets the ring of squares that both windows share and turns the slow and fast moving sums into
 * linear RMS values.
 */
#include "engine/MovingRms.h"

#include <cmath>

namespace dezimo {
namespace {

double rootMean(double sum, double length) {
    return sum > 0.0 ? std::sqrt(sum / length) : 0.0;
}

}  // namespace

MovingRms::MovingRms() : m_history(kRmsHistory) {}

void MovingRms::reset() {
    std::fill(m_history.begin(), m_history.end(), 0.0);
    m_add = 0;
    // Puts the fast window's leaving index 6000 slots behind the write index, modulo 48000, so it
    // trails the newest square by 125 ms.
    m_remove = kRmsHistory - kRmsFastSamples;
    m_slow = 0.0;
    m_fast = 0.0;
}

double MovingRms::slowRms() const {
    return rootMean(m_slow, kRmsHistory);
}

double MovingRms::fastRms() const {
    return rootMean(m_fast, kRmsFastSamples);
}

}  // namespace dezimo
