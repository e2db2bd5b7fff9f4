#pragma once
// The state colours of the value fields and their blinking.
//
// States (`brushId`): 0 no state (no value), 1 normal, 2 warning (above the warning level),
// 3 limit exceeded, 4 near the limit (blinks between warning and no colour), 5 limit exceeded
// and blinking (between limit and no colour). Comparisons are strict against the corrected
// thresholds (the stored level plus the display tolerance of the decimals): a value equal to a
// threshold is not above it.
//
// The blink setting ("BlinkMode") keeps in bits 0..3 the index of the entry chosen in the
// options ("Nicht Blinken", "Blinken bei 0 dB Abstand", "ab 1 dB", "ab 2 dB", "ab 3 dB",
// "ab 5 dB") and in bit 4 whether an exceedance blinks too. The near-limit distance is the dB
// value the entry names, counted from the limit as the user reads it (the stored level, i.e. the
// corrected limit minus the display tolerance): "ab 1 dB" with a limit of 99 dB blinks from a
// shown 98 up to the limit. "Nicht Blinken" (and any index beyond the list) never gives state 4.
// Pure functions, any thread.

namespace dezimo {

inline constexpr int kStateNone = 0;
inline constexpr int kStateNormal = 1;
inline constexpr int kStateWarning = 2;
inline constexpr int kStateLimit = 3;
inline constexpr int kStateNearLimitBlinking = 4;
inline constexpr int kStateLimitBlinking = 5;

struct BlinkRule {
    bool nearLimitBlinks = false;
    double nearDistanceDb = 0.0;  // N: distance below the corrected limit from which state 4 applies
    bool exceedanceBlinks = false;
};

// The rule of a stored blink setting for the regulation's decimals (the display tolerance is
// 0.5, 0.05 or 0.005 dB for 0, 1 or 2 decimals).
BlinkRule BlinkRuleFromMode(int blinkMode, int decimals);

// The state of value v against the corrected limit and warning level:
// v > limit: 5 when exceedances blink, else 3; else v > warn: 4 when near-limit blinking is on
// and v >= limit - N, else 2; else v > 0.000001: 1; else 0.
int LevelState(double v, double limit, double warn, const BlinkRule& rule);

// The state drawn in a phase of the blink counter (0..5): 4 is drawn as 2 in phases 0..2 and as
// 0 in phases 3..5; 5 likewise as 3 or 0; the other states as they are.
int DrawnState(int state, int blinkPhase);

// Number of phases of the blink counter (it runs 0..5 and wraps).
inline constexpr int kBlinkPhases = 6;

}  // namespace dezimo
