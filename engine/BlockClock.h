#pragma once
// `BlockClock`: where the fixed Leq blocks end. Blocks of a whole number of minutes end on
// multiples of their length counted from the full hour (a block longer than an hour ends when
// the minutes reach the next multiple of its length); other lengths end on multiples of their
// length counted from the full minute. Times are UTC plus the network offset, in milliseconds.
//
// Thread affinity: the calculator's thread. No allocation.

#include <cstdint>

namespace dezimo {

// End of the first block of `lengthMs` that starts at `startMs`.
std::int64_t firstBlockEnd(std::int64_t startMs, std::int64_t lengthMs);

class BlockClock {
public:
    // Blocks of `lengthMs` from `startMs` on.
    void start(std::int64_t startMs, std::int64_t lengthMs);

    std::int64_t blockEnd() const { return m_endMs; }
    // The block has ended before `nowMs` (a pass exactly at the end still belongs to it).
    bool ended(std::int64_t nowMs) const { return m_endMs < nowMs; }
    // The next block: its end is one length later.
    void advance() { m_endMs += m_lengthMs; }

private:
    std::int64_t m_lengthMs = 0;  // of a block
    std::int64_t m_endMs = 0;     // end of the current block
};

}  // namespace dezimo
