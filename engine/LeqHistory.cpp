/*
 * Moves the window's two ring indices in step, one slot per stored block energy.
 */
#include "engine/LeqHistory.h"

#include <algorithm>

namespace dezimo {

LeqHistory::LeqHistory() : m_blocks(kLeqHistoryBlocks) {}

void LeqHistory::reset(std::int32_t length) {
    std::fill(m_blocks.begin(), m_blocks.end(), 0.0);
    m_newest = 0;
    // Example: length 80 puts the leaving index at 57521, so the 81st push reads index 0, the
    // first block.
    m_leaving = kLeqHistoryBlocks - length;
}

double LeqHistory::push(double energy) {
    m_blocks[m_newest] = energy;
    const double leaving = m_blocks[m_leaving];
    m_newest = next(m_newest);
    m_leaving = next(m_leaving);
    return leaving;
}

}  // namespace dezimo
