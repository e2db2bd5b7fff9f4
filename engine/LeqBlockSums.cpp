/*
 * Clears the block in progress, and hands out a completed block's energies before emptying it.
 */
#include "engine/LeqBlockSums.h"

namespace dezimo {

void LeqBlockSums::reset() {
    m_sums = {};
    m_filled = 0;
}

LeqBlockEnergies LeqBlockSums::takeBlock() {
    const LeqBlockEnergies block = m_sums;
    reset();
    return block;
}

}  // namespace dezimo
