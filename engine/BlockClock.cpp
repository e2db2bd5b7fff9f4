/*
 * Finds the end of the first fixed Leq block; BlockClock then moves it on by one block length at a
 * time.
 */
#include "engine/BlockClock.h"

#include "engine/TimeGrid.h"

namespace dezimo {

std::int64_t firstBlockEnd(std::int64_t startMs, std::int64_t lengthMs) {
    const std::int64_t minuteStart = floorToMultiple(startMs, kMsPerMinute);
    if (lengthMs % kMsPerMinute == 0) {
        const std::int64_t lengthMin = lengthMs / kMsPerMinute;
        const std::int64_t m = floorDiv(minuteStart, kMsPerMinute) % 60;
        // E.g. 15 minutes from 10:07:30: m = 7, 15 * (7 / 15 + 1) - 7 = 8, so the block ends 8
        // minutes after 10:07, at 10:15.
        return minuteStart + (lengthMin * (m / lengthMin + 1) - m) * kMsPerMinute;
    }
    return minuteStart + (floorDiv(startMs - minuteStart, lengthMs) + 1) * lengthMs;
}

void BlockClock::start(std::int64_t startMs, std::int64_t lengthMs) {
    m_lengthMs = lengthMs;
    m_endMs = firstBlockEnd(startMs, lengthMs);
}

}  // namespace dezimo
