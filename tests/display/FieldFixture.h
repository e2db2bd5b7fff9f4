#pragma once
// Inputs of the main value fields for the tests: a regulation like DIN 15905-5 with one decimal
// (LAeq 30 min grid and LAeq 10 s, limit 99 dB and warning 95 dB; LCpeak limit 135 dB and warning
// 130 dB), a running measurement and a set of levels whose shown texts are easy to work out by
// hand. Also a guard that restores the process-wide language.

#include "common/DateTime.h"
#include "display/FieldInputs.h"
#include "texts/TextTable.h"

namespace dezimo::test {

class LanguageGuard {
public:
    explicit LanguageGuard(int lang) : m_saved(CurrentLang()) { SetCurrentLang(lang); }
    ~LanguageGuard() { SetCurrentLang(m_saved); }

private:
    int m_saved;
};

inline TDateTime eveningAt(int hour, int minute, int second) {
    return encodeDateTime({2026, 5, 12, hour, minute, second, 0});
}

// Real limits are the stated levels plus 0.05 dB (one decimal).
inline FieldInputs dinLikeInputs() {
    FieldInputs in;
    in.regulation[kFieldSlotLeq] = {1, 1800, 2, 99.0, 99.05, 95.05};
    in.regulation[kFieldSlotLeqShort] = {1, 10, 1, 99.0, 99.05, 95.05};
    in.regulation[kFieldSlotPeak] = {2, 2, 2, 135.0, 135.05, 130.05};
    in.measuring = true;
    in.decimals = 1;
    in.decimalSeparator = ',';
    in.leqColorMode = 1;
    in.blinkMode = 0;
    in.calibrated = true;
    in.calibrationLevel = 120.0;
    in.now = eveningAt(21, 30, 45);

    FieldLevels& l = in.levels;
    l.leq = 95.349;
    l.leqFactor = 0.4;
    l.leqShort = 97.25;
    l.leqShortBlocks = 80;  // 10 s: the short window is full
    l.leq120 = 90.04;
    l.leqFull = 96.0;
    l.expectedLeq = 97.06;
    l.expectedLeqShort = 99.96;
    l.maxLeq = 98.44;
    l.maxLeqTime = eveningAt(21, 15, 30);
    l.maxLeqShort = 101.2;
    l.peak = 128.76;
    l.intervalPeak = 131.35;
    l.intervalPeakTime = eveningAt(21, 10, 5);
    l.maxPeak = 136.0;
    l.maxPeakTime = eveningAt(20, 45, 0);
    l.rmsFast = 0.1;                 // 120 - 20 dB = 100 dB
    l.rmsSlow = 0.05;                // 120 - 26.02 dB = 93.98 dB
    l.rmsFastPeakSlot = 0.2;         // 106.02 dB
    l.rmsSlowPeakSlot = 0.001;       // 60 dB
    l.rmsSlowMax = 0.1;              // slow is 6.02 dB below its maximum
    l.rmsSlowMaxPeakSlot = 0.00105;  // 0.42 dB below
    return in;
}

}  // namespace dezimo::test
