#pragma once
// `RegulationLeq`: slot 0, the regulation's Leq, from the mean energies of 125 ms blocks. Over
// a sliding window it is the mean of the last N blocks; over fixed clock-aligned blocks the sum
// of the block so far divided by the block's full length, started over by `restartBlock` when
// the block closes. A window not yet filled is divided by its full length too, so the Leq rises
// from 0.
//
// The whole measurement is set as a sliding window of 2 blocks; its mean is then not read (the
// calculator takes the whole measurement's mean from `MeasurementLeq`), only its block count.
//
// Thread affinity: the calculator's thread. Only the constructor allocates.

#include <cstdint>

#include "engine/LeqHistory.h"

namespace dezimo {

class RegulationLeq {
public:
    // `leqSamples` as EngineSettings::GetLeqSamples: -N a sliding window of N blocks (N up to
    // kLeqHistoryBlocks - 1), +N fixed blocks of N blocks.
    void reset(std::int32_t leqSamples);

    void addBlock(double energy);
    // A fixed block closed: the next one starts empty.
    void restartBlock();

    double mean() const { return m_sum / m_length; }
    // Blocks in the window or fixed block so far, at most its length, and their share of it.
    std::int32_t blocksDone() const { return m_blocksDone; }
    double progress() const { return m_blocksDone / m_length; }

private:
    LeqHistory m_history;           // the sliding window's blocks
    bool m_sliding = false;         // sliding window, else fixed blocks
    double m_length = 1.0;          // blocks of the window or fixed block
    std::int32_t m_blocksDone = 0;  // blocks so far, up to m_length
    double m_sum = 0.0;             // energies of the blocks in the window or fixed block so far
};

}  // namespace dezimo
