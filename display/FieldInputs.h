#pragma once
// Everything the main value fields show, copied at one update: the regulation's three slots with
// their limits, the levels read from the value accumulator and the run controller, and the few
// settings that change how they look. The main window fills one per update (FieldFeed) and the
// fields work only on this copy. Plain data, any thread.

#include <array>
#include <cstdint>

#include "common/DateTime.h"

namespace dezimo {

// One regulation slot as the fields need it (slot 0 Leq, 1 short-term Leq, 2 peak).
struct FieldSlot {
    int filter = 1;          // 1 A, 2 C, 4 Z
    int dauer = 0;           // Leq: > 0 fixed grid of n s, < 0 moving window of -n s, -2 whole
                             // measurement; short Leq: seconds; peak: time-weighting code
    int status = 0;          // 0 off, 1 information, 2 limit monitored
    double limit = 0.0;      // the limit as the regulation states it, dB
    double realLimit = 0.0;  // the limit plus the display tolerance of the decimals
    double realWarn = 0.0;   // the warning level plus the display tolerance
};

inline constexpr int kFieldSlotLeq = 0;
inline constexpr int kFieldSlotLeqShort = 1;
inline constexpr int kFieldSlotPeak = 2;

// Levels in dB, 0 meaning "no value" (as the value accumulator gives them), unless stated.
struct FieldLevels {
    double leq = 0.0;
    double leqFactor = 0.0;  // elapsed part of the Leq window, 0..1
    double leqShort = 0.0;
    std::int32_t leqShortBlocks = 0;  // 125 ms blocks in the short-Leq window so far
    double leq120 = 0.0;
    double leqFull = 0.0;
    double expectedLeq = 0.0;       // ErwartungLeq
    double expectedLeqShort = 0.0;  // ErwartungLeqK
    double maxLeq = 0.0;
    TDateTime maxLeqTime = 0.0;  // local time of the maximum, 0 = none
    double maxLeqShort = 0.0;
    TDateTime maxLeqShortTime = 0.0;    // local time of the maximum, 0 = none
    double peak = 0.0;                  // current peak level (peak slot), dB
    double intervalPeak = 0.0;          // highest peak of the current fixed block
    TDateTime intervalPeakTime = -1.0;  // -1 = none yet
    double maxPeak = 0.0;               // highest peak of the measurement
    TDateTime maxPeakTime = 0.0;        // 0 = none yet
    // Linear RMS relative to full scale: Leq-slot weighting and peak-slot weighting, 125 ms and
    // 1 s, and the highest 1 s values since their last reset (loudest-location search).
    double rmsFast = 0.0;
    double rmsSlow = 0.0;
    double rmsFastPeakSlot = 0.0;
    double rmsSlowPeakSlot = 0.0;
    double rmsSlowMax = 0.0;
    double rmsSlowMaxPeakSlot = 0.0;
};

struct FieldInputs {
    std::array<FieldSlot, 3> regulation{};  // slots 0 Leq, 1 short Leq, 2 peak
    FieldLevels levels;
    bool measuring = false;  // a measurement runs
    int decimals = 0;        // NKS of the regulation: 0, 1 or 2
    char decimalSeparator = '.';
    int leqColorMode = 1;           // 1 current Leq, 2 expected Leq, 3 expected Leq from both values
    int blinkMode = 0;              // the "BlinkMode" setting
    bool calibrated = false;        // the input has a calibration ("CAL" otherwise)
    double calibrationLevel = 0.0;  // dB added to 20 log10 of an RMS (RMS kinds)
    TDateTime now = 0.0;            // local time with the network offset (clock kinds)
};

}  // namespace dezimo
