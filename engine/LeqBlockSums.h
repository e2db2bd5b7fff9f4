#pragma once
// `LeqBlockSums`: the 125 ms block in progress (kLeqBlockSamples samples) of the equivalent
// levels: the sums of the per-sample energies of slot 0 on channels 1 and 2 and of slot 1 on
// channel 1, each added in sample order. The energies are already divided by the block length,
// so a completed block's sums are its mean energies.
//
// The calculator's loop over the samples adds to a copy of the sums for a run that ends at the
// block's end at the latest, and hands it back with `endRun`.
//
// Thread affinity: the calculator's thread. No allocation.

#include <cstdint>

namespace dezimo {

// Samples and milliseconds per block.
inline constexpr std::int32_t kLeqBlockSamples = 6000;
inline constexpr std::int32_t kLeqBlockMs = 125;

struct LeqBlockEnergies {
    double leq1 = 0.0;   // slot 0, channel 1
    double leq2 = 0.0;   // slot 0, channel 2
    double leqK1 = 0.0;  // slot 1, channel 1
};

class LeqBlockSums {
public:
    // Starts an empty block.
    void reset();

    // Samples until the block is complete: the longest run.
    std::int32_t runLimit() const { return kLeqBlockSamples - m_filled; }

    LeqBlockEnergies beginRun() const { return m_sums; }
    // Takes back a run of `length` samples (at most runLimit()); true when it completed the block.
    bool endRun(const LeqBlockEnergies& run, std::int32_t length) {
        m_sums = run;
        m_filled += length;
        return m_filled == kLeqBlockSamples;
    }

    // The completed block's energies; the next block starts empty.
    LeqBlockEnergies takeBlock();

private:
    LeqBlockEnergies m_sums;    // of the samples of the block so far
    std::int32_t m_filled = 0;  // samples in the block so far
};

}  // namespace dezimo
