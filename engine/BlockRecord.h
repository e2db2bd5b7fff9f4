#pragma once
// `BlockRecord`: the record of the block in progress: its largest Leq, short Leq and peak
// (energies and sums) and when they occurred, the time the Leq first exceeded its limit, its
// start and its planned end, all in local time. With fixed blocks, closing it gives the block
// record with the number of 125 ms blocks it lacked and its remark, and the next block begins.
// The largest values are kept with sliding windows too, where the record is never closed and
// carries over a reset.
//
// Thread affinity: the calculator changes it while holding `csWerte`; `leqHighTime` may be read
// under `csWerte` from any thread.

#include <cstdint>

#include "common/DateTime.h"
#include "engine/LevelRecords.h"

namespace dezimo {

class BlockRecord {
public:
    // Fixed blocks: a new record of block 1 from `start` to `next`, no block closed yet.
    void beginFixed(TDateTime start, TDateTime next);
    // Sliding windows: the record carries over, only its start moves.
    void moveStart(TDateTime start);

    // The values of a pass at local time `now`. trackLeq is true when the Leq exceeded `limit`
    // for the first time in this block, trackPeak when the peak is the block's new largest.
    bool trackLeq(double leq, TDateTime now, double limit);
    void trackLeqK(double leqK, TDateTime now);
    bool trackPeak(double peak, TDateTime now);

    // Closes the block at `end` after `blocksDone` 125 ms blocks: its record, numbered from 1.
    TBlockDaten7 close(TDateTime end, std::int32_t blocksDone, char decimalSeparator);
    // The next block from `start` to `next`, with no values yet.
    void beginNext(TDateTime start, TDateTime next);

    // Blocks begun after the first (the counter the program is told when a block closes).
    std::int32_t currentCount() const { return m_current.currentCount; }
    // 125 ms blocks the last closed block should have held by its duration.
    std::int32_t expectedBlocks() const { return m_expectedBlocks; }
    TDateTime leqHighTime() const { return m_current.LeqHighTime; }

private:
    TBlockDaten7 m_current;             // the block in progress
    std::int32_t m_closed = 0;          // blocks closed since beginFixed
    std::int32_t m_expectedBlocks = 0;  // of the last closed block
};

}  // namespace dezimo
