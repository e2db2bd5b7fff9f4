#pragma once
// `ShortLeq`: slot 1, the short Leq, over a sliding window of the last N 125 ms blocks: on
// channel 1 from the slot-1 block energies, on channel 2 (two microphones) from its slot-0
// block energies. A window not yet filled is divided by its full length.
//
// Thread affinity: the calculator's thread. Only the constructor allocates.

#include <cstdint>

#include "engine/LeqHistory.h"

namespace dezimo {

class ShortLeq {
public:
    // A window of `length` blocks, 1 to kLeqHistoryBlocks - 1; channel 2 only with two
    // microphones.
    void reset(std::int32_t length, bool secondChannel);

    void addBlock(double energy1, double energy2);

    double mean1() const { return m_sum1 / m_length; }
    double mean2() const { return m_sum2 / m_length; }  // 0 with one microphone
    // Blocks in the window so far, at most its length.
    std::int32_t blocksDone() const { return m_blocksDone; }

private:
    LeqHistory m_history1;          // channel 1's blocks
    LeqHistory m_history2;          // channel 2's blocks
    bool m_secondChannel = false;   // two microphones
    std::int32_t m_length = 1;      // blocks of the window
    std::int32_t m_blocksDone = 0;  // blocks so far, up to m_length
    double m_sum1 = 0.0;            // energies of channel 1's blocks in the window
    double m_sum2 = 0.0;            // the same on channel 2
};

}  // namespace dezimo
