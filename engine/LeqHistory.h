#pragma once
// `LeqHistory`: the 125 ms block energies of one series over the last 7200 s
// (kLeqHistoryBlocks blocks, a ring) with a sliding window over the most recent `length` of
// them. `push` stores a block and returns the block that left the window, so that a moving sum
// takes one addition and one subtraction per block.
//
// Thread affinity: the calculator's thread. Only the constructor allocates.

#include <cstdint>
#include <vector>

namespace dezimo {

// 125 ms blocks kept in the history (7200 s + 1 block): windows of up to 57600 blocks.
inline constexpr std::int32_t kLeqHistoryBlocks = 57601;

class LeqHistory {
public:
    LeqHistory();

    // Empties the history; the window spans `length` blocks, 1 to kLeqHistoryBlocks - 1.
    void reset(std::int32_t length);

    // Stores the energy of the next block and returns the energy of the block that left the
    // window (0 while the window is not yet full).
    double push(double energy);

private:
    static std::int32_t next(std::int32_t index) { return index + 1 == kLeqHistoryBlocks ? 0 : index + 1; }

    std::vector<double> m_blocks;  // kLeqHistoryBlocks block energies, a ring
    std::int32_t m_newest = 0;     // ring index the next block goes to
    std::int32_t m_leaving = 0;    // ring index of the block that leaves the window next
};

}  // namespace dezimo
