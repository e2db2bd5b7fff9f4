#pragma once
// The level arithmetic of the test signal's operator controls (the arrows and the level bar on
// the peak display during the loudest-place search): the range of the level in whole dB, a step
// clamped to it, and the level a click on the bar asks for.

#include <algorithm>
#include <cmath>

namespace dezimo {

inline constexpr int kTestSignalMinDb = -80;
inline constexpr int kTestSignalMaxDb = 0;

// `levelDb` moved by `stepDb`, clamped to the range.
inline int SteppedTestSignalLevel(int levelDb, int stepDb) {
    return std::clamp(levelDb + stepDb, kTestSignalMinDb, kTestSignalMaxDb);
}

// The level a click at `x` on a level bar from `barLeft` over `barWidth` pixels asks for: on the
// bar round((x − left) / width × 80 − 80) dB, left of it one dB below `levelDb`, right of it one
// above; always within the range.
inline int TestSignalLevelAt(double x, double barLeft, double barWidth, int levelDb) {
    if (x < barLeft) {
        return SteppedTestSignalLevel(levelDb, -1);
    }
    if (x > barLeft + barWidth || barWidth <= 0.0) {
        return SteppedTestSignalLevel(levelDb, 1);
    }
    const double span = kTestSignalMaxDb - kTestSignalMinDb;
    const auto level = static_cast<int>(std::lround((x - barLeft) / barWidth * span + kTestSignalMinDb));
    return std::clamp(level, kTestSignalMinDb, kTestSignalMaxDb);
}

}  // namespace dezimo
