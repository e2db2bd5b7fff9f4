/*
 * Updates a running sum and a running mean for each block energy.
 */
#include "engine/MeasurementLeq.h"

namespace dezimo {

void MeasurementLeq::reset() {
    m_blocks = 0;
    m_mean = 0.0;
    m_sum = 0.0;
}

void MeasurementLeq::addBlock(double energy) {
    m_sum += energy;
    if (m_blocks == 0) {
        m_mean = energy;
    } else {
        const double n = m_blocks;
        // Example: n = 1, mean 2, energy 4 gives 2/2*1 + 4/2 = 3.
        m_mean = m_mean / (n + 1) * n + energy / (n + 1);
    }
    ++m_blocks;
}

}  // namespace dezimo
