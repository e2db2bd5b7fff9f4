/*
 * Places interval ends on a clock-aligned grid, collects the largest values of each interval
 * through `track`, and on `closeInterval` emits a numbered record and moves the end one interval
 * further.
 */
#include "engine/ValueRecordEmitter.h"

#include <algorithm>

#include "engine/TimeGrid.h"

namespace dezimo {

std::int64_t firstRecordTime(std::int64_t startMs, std::int64_t intervalSec) {
    if (intervalSec < 60) {
        const std::int64_t secondStart = floorToMultiple(startMs, kMsPerSecond);
        const std::int64_t s = floorDiv(secondStart, kMsPerSecond) % 60;
        // Start 12:00:07.400 with 5 s: s=7, 5×(7/5+1)−7=3, so the end is 12:00:10; with s=10 the
        // result is 5, always strictly after.
        return secondStart + (intervalSec * (s / intervalSec + 1) - s) * kMsPerSecond;
    }
    const std::int64_t minuteStart = floorToMultiple(startMs, kMsPerMinute);
    const std::int64_t m = floorDiv(minuteStart, kMsPerMinute) % 60;
    const std::int64_t k = intervalSec / 60;
    // With 900 s, k=15 and m=52 give 15×4−52=8, ending at the next quarter hour; seconds beyond
    // whole minutes are dropped.
    return minuteStart + (k * (m / k + 1) - m) * kMsPerMinute;
}

void ValueRecordEmitter::start(std::int64_t startMs, std::int32_t intervalSec) {
    // The clamp keeps the divisions in firstRecordTime away from 0.
    m_intervalSec = std::max(1, intervalSec);
    m_endMs = firstRecordTime(startMs, m_intervalSec);
    m_maxima = TSaveIT6{};
    m_count = 0;
}

void ValueRecordEmitter::track(double leq, double leqK, double peak) {
    // The record is packed: its fields are compared as values, never bound to references.
    m_maxima.LeqK = std::max(leqK, double{m_maxima.LeqK});
    m_maxima.leq = std::max(leq, double{m_maxima.leq});
    m_maxima.Peak = std::max(peak, double{m_maxima.Peak});
}

TSaveIT6 ValueRecordEmitter::closeInterval(TDateTime stamp) {
    TSaveIT6 record = m_maxima;
    record.TimeStamp = stamp;
    record.id = ++m_count;
    // The next end counts from the previous end, not from now, so a late close keeps the grid.
    m_endMs = floorToMultiple(m_endMs + m_intervalSec * kMsPerSecond, kMsPerSecond);
    m_maxima.Peak = m_maxima.LeqK = m_maxima.leq = 0.0;
    return record;
}

}  // namespace dezimo
