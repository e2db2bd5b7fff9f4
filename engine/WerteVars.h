#pragma once
// The shared level variables: what the level calculator (`TCalcer`) publishes once per pass and
// every reader obtains through `TWertCreate`. Levels stay in the energy or sum domain here:
// equivalent levels as mean energies (level = ExchangeFactor * log10(mean energy) dB, the level
// offset already included), peak-type levels as sums of squared full-scale-relative samples
// over `PeakSamples` samples (mean squares, `PeakSamples` 1, for an exponential time weighting),
// RMS values linear relative to full scale.
//
// Thread affinity: the calculator writes every field under `csWerte`; readers take `csWerte`
// too. `csWerte` is never held while another engine lock is taken. `RawRing` has its own lock
// that guards only its allocation against the calculator's copy into it; the recorder reads it
// without a lock up to the atomically published `RawRingPos`.

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

#include "common/DateTime.h"
#include "engine/LevelRecords.h"

namespace dezimo {

// The exchange factor q = 3 / log10(2): equivalent levels are energy means with a 3 dB exchange
// rate, L = q * log10(mean energy). q is 9.965784..., so a full-scale sine reads offset - 3.006.
inline const double ExchangeFactor = 3.0 / std::log10(2.0);

// Length of the recorder's raw ring when allocated: 20 s at 48000 samples/s.
inline constexpr std::int32_t kRawRingLength = 960000;

struct WerteVars {
    std::mutex csWerte;

    // Slot 0, the regulation's Leq: leqLatch / abs(leqSamples); for the whole measurement
    // LeqFullMean. Progress of the current window or block 0..1 (1 for the whole measurement).
    double LeqMean = 0.0;
    double LeqProgress = 0.0;
    double LeqFullMean = 0.0;  // running mean of all block energies since the reset
    double Leq120Mean = 0.0;   // energy since the reset spread over 2 h (57600 blocks)

    // Largest per-pass peak sum since the last read (GetPeak clears both), ch. 1 and ch. 2.
    double PeakHold1 = 0.0;
    double PeakHold2 = 0.0;

    // Moving RMS, linear: slot-0 source ch. 1 over 1 s / 125 ms, ch. 2 over 1 s, slot-2 source
    // ch. 1 over 125 ms / 1 s; largest slow values since cleared by the reader.
    double RmsSlow1 = 0.0;
    double RmsFast1 = 0.0;
    double RmsSlow2 = 0.0;
    double RmsFastP = 0.0;
    double RmsSlowP = 0.0;
    double MaxRmsSlow1 = 0.0;
    double MaxRmsSlow2 = 0.0;
    double MaxRmsSlowP = 0.0;

    // Slot 1, the short Leq, ch. 1 and ch. 2 (ch. 2 from the slot-0 source).
    double LeqKMean = 0.0;
    double LeqK2Mean = 0.0;
    std::int32_t LeqKBlocksDone = 0;
    std::int32_t LeqBlocksDone = 0;
    std::int32_t LeqBlocks = 0;  // abs(slot-0 time setting in blocks)

    std::int32_t PeakSamples = 0;  // squares in a slot-2 sum: window length, 1 when exponential

    // Level offsets in dB latched at the last calculation reset.
    double OffsetLeq = 0.0;
    double OffsetLeqK = 0.0;
    double OffsetPeak = 0.0;

    // Maxima since the reset and when they occurred (local time plus network offset).
    double MaxLeqMean = 0.0;
    TDateTime MaxLeqTime = 0.0;
    double MaxLeqKMean = 0.0;
    TDateTime MaxLeqKTime = 0.0;
    double MaxPeakSum = 0.0;
    TDateTime MaxPeakTime = 0.0;

    // Largest peak sum of the current fixed block and its local time (-1.0 = none yet).
    double BlockPeakSum = 0.0;
    TDateTime BlockPeakTime = -1.0;
    // End of the current fixed block, UTC plus network offset.
    TDateTime NextBlockUTC = 0.0;

    TBlockDaten7 BlockShared;  // the last closed fixed block (energies and sums)
    TSaveIT6 SaveShared;       // the last emitted value record (energies and sums)

    // The offsets the run controller sets (calibration value + correction factor per slot's
    // weighting); its GetKorr(slot) returns them.
    std::array<double, 3> LevelOffset{0.0, 0.0, 0.0};

    // Optional ring of unweighted measuring-channel samples for the recorder. Allocate and free
    // only through the two functions below (any thread but the calculator's).
    std::mutex csRawRing;
    std::unique_ptr<double[]> RawRing;
    std::int32_t RawRingSize = 0;
    std::atomic<std::int32_t> RawRingPos{0};

    void allocateRawRing() {
        std::lock_guard lock(csRawRing);
        if (!RawRing) {
            RawRing = std::make_unique<double[]>(kRawRingLength);
            RawRingSize = kRawRingLength;
        }
        RawRingPos.store(0);
    }
    void freeRawRing() {
        std::lock_guard lock(csRawRing);
        RawRing.reset();
        RawRingSize = 0;
        RawRingPos.store(0);
    }
};

}  // namespace dezimo
