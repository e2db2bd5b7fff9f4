#include "engine/ShortLeq.h"

namespace dezimo {

void ShortLeq::reset(std::int32_t length, bool secondChannel) {
    m_history1.reset(length);
    m_history2.reset(length);
    m_secondChannel = secondChannel;
    m_length = length;
    m_blocksDone = 0;
    m_sum1 = 0.0;
    m_sum2 = 0.0;
}

void ShortLeq::addBlock(double energy1, double energy2) {
    // The difference first: this order of operations is part of the stored values.
    m_sum1 += energy1 - m_history1.push(energy1);
    if (m_secondChannel) {
        m_sum2 += energy2 - m_history2.push(energy2);
    }
    if (m_blocksDone < m_length) {
        ++m_blocksDone;
    }
}

}  // namespace dezimo
