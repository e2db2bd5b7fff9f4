#pragma once
// `MeasurementLeq`: the equivalent levels of the whole measurement from the mean energies of its
// 125 ms blocks: the mean of all blocks so far, and their sum spread over two hours
// (kLeq120Blocks blocks), the 2-hour Leq.
//
// Thread affinity: the calculator's thread. No allocation.

#include <cstdint>

namespace dezimo {

// Blocks the 2-hour Leq spreads the measured energy over.
inline constexpr double kLeq120Blocks = 57600.0;

class MeasurementLeq {
public:
    void reset();
    void addBlock(double energy);

    bool hasBlocks() const { return m_blocks > 0; }
    double mean() const { return m_mean; }
    double meanOverTwoHours() const { return m_sum / kLeq120Blocks; }

private:
    std::int32_t m_blocks = 0;  // blocks since the reset
    double m_mean = 0.0;        // their mean, updated per block as mean * n/(n+1) + energy/(n+1)
    double m_sum = 0.0;         // their sum
};

}  // namespace dezimo
