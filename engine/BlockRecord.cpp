/*
 * Keeps the values of the block in progress and turns them into a closed block record. Each pass
 * feeds trackLeq, trackLeqK and trackPeak. Fixed blocks then call close and beginNext in that
 * order, so close reads the block's values before beginNext clears them.
 */
#include "engine/BlockRecord.h"

#include <cmath>

#include "engine/BlockRemark.h"
#include "engine/LeqBlockSums.h"

namespace dezimo {

void BlockRecord::beginFixed(TDateTime start, TDateTime next) {
    m_current = TBlockDaten7{};
    m_current.id = 1;
    m_current.start = start;
    m_current.next = next;
    m_closed = 0;
}

void BlockRecord::moveStart(TDateTime start) {
    m_current.start = start;
}

bool BlockRecord::trackLeq(double leq, TDateTime now, double limit) {
    if (leq > m_current.leq) {
        m_current.leq = leq;
        // A time below 10 (days after the epoch of TDateTime) means none yet.
        if (m_current.LeqHighTime < 10.0 && leq > limit) {
            m_current.LeqHighTime = now;
            return true;
        }
    }
    return false;
}

void BlockRecord::trackLeqK(double leqK, TDateTime now) {
    if (leqK > m_current.leqK) {
        m_current.leqK = leqK;
        m_current.LeqKHighTime = now;
    }
}

bool BlockRecord::trackPeak(double peak, TDateTime now) {
    if (peak > m_current.dBCMax) {
        m_current.dBCMax = peak;
        m_current.PeakHighTime = now;
        return true;
    }
    return false;
}

TBlockDaten7 BlockRecord::close(TDateTime end, std::int32_t blocksDone, char decimalSeparator) {
    TBlockDaten7 record = m_current;
    record.ende = end;
    record.clipCount = 0;
    // TDateTime counts days, so the duration is turned into ms; e.g. 15 minutes is 900000 ms,
    // which gives 7200 blocks of 125 ms.
    const double blockMs = (record.ende - record.start) * static_cast<double>(kMsPerDay);
    m_expectedBlocks = static_cast<std::int32_t>(std::nearbyint(blockMs / kLeqBlockMs));
    // Positive when blocks are missing, negative when more were processed than the duration
    // allows.
    record.valDif = m_expectedBlocks - blocksDone;
    record.id = ++m_closed;
    record.remark.assign(blockDeltaRemark(record.valDif, m_expectedBlocks, decimalSeparator));
    return record;
}

void BlockRecord::beginNext(TDateTime start, TDateTime next) {
    ++m_current.currentCount;
    m_current.start = start;
    m_current.dBCMax = 1e-9;  // just above 0: silence gives a new block no peak time
    m_current.leqK = m_current.leq = 0.0;
    m_current.LeqHighTime = m_current.LeqKHighTime = 0.0;
    m_current.next = next;
}

}  // namespace dezimo
