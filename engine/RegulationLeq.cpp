/*
 * Keeps the regulation Leq's running energy sum. A sliding window adds each block and subtracts
 * the value LeqHistory::push returns; fixed blocks only add.
 */
#include "engine/RegulationLeq.h"

#include <cstdlib>

namespace dezimo {

void RegulationLeq::reset(std::int32_t leqSamples) {
    m_sliding = leqSamples < 0;
    m_length = std::abs(leqSamples);
    if (m_sliding) {
        m_history.reset(-leqSamples);
    }
    m_blocksDone = 0;
    m_sum = 0.0;
}

void RegulationLeq::addBlock(double energy) {
    if (m_sliding) {
        const double leaving = m_history.push(energy);
        m_sum = energy + m_sum - leaving;  // this order of operations is part of the stored values
    } else {
        m_sum += energy;
    }
    // Caps the count at the length, so progress reaches 1.0 and stays there.
    if (m_blocksDone < m_length) {
        ++m_blocksDone;
    }
}

void RegulationLeq::restartBlock() {
    m_blocksDone = 0;
    m_sum = 0.0;
}

}  // namespace dezimo
