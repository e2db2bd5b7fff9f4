#pragma once
// `ValueRecordEmitter`: the value records, one per save interval, each with the largest Leq,
// short Leq and peak of its interval (energies and sums, as the calculator publishes them).
// Intervals end on a grid aligned to the clock: multiples of the interval counted from the full
// minute, or for intervals of a minute or more, multiples of its whole minutes counted from the
// full hour. Times are UTC plus the network offset, in milliseconds.
//
// Thread affinity: the calculator's thread. No allocation.

#include <cstdint>

#include "common/DateTime.h"
#include "engine/LevelRecords.h"

namespace dezimo {

// End of the first interval of `intervalSec` seconds after `startMs`.
std::int64_t firstRecordTime(std::int64_t startMs, std::int64_t intervalSec);

class ValueRecordEmitter {
public:
    // Records from `startMs` on, every `intervalSec` seconds (at least 1), numbered from 1.
    void start(std::int64_t startMs, std::int32_t intervalSec);

    // The values of a pass, for the maxima of the interval.
    void track(double leq, double leqK, double peak);

    std::int64_t intervalEnd() const { return m_endMs; }
    bool due(std::int64_t nowMs) const { return nowMs >= m_endMs; }
    // The record of the interval that ends now, stamped `stamp`; the next interval starts with
    // maxima 0.
    TSaveIT6 closeInterval(TDateTime stamp);
    // Records emitted since start.
    std::int32_t count() const { return m_count; }

private:
    std::int32_t m_intervalSec = 1;
    std::int64_t m_endMs = 0;  // end of the current interval
    TSaveIT6 m_maxima;         // the current interval's largest values
    std::int32_t m_count = 0;  // records so far: the number of the last one
};

}  // namespace dezimo
