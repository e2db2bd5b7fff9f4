#include "display/LevelState.h"

#include <array>

namespace dezimo {
namespace {

constexpr int kBlinkDistanceMask = 0x0F;
constexpr int kBlinkExceedanceBit = 0x10;

// The distances the blink list offers, by entry index; index 0 is "Nicht Blinken".
constexpr std::array<double, 6> kNearDistanceDb{-1.0, 0.0, 1.0, 2.0, 3.0, 5.0};

// Shown values and stated limits lie on the grid of the decimals; this allowance keeps a shown
// value exactly at the near-limit distance inside it whatever the binary rounding of
// (limit + tolerance - distance) gives.
constexpr double kGridAllowance = 1e-6;

double displayTolerance(int decimals) {
    switch (decimals) {
        case 1:
            return 0.05;
        case 2:
            return 0.005;
        case 3:
            return 0.0005;
        default:
            return 0.5;
    }
}

}  // namespace

BlinkRule BlinkRuleFromMode(int blinkMode, int decimals) {
    BlinkRule rule;
    const int index = blinkMode & kBlinkDistanceMask;
    if (index > 0 && index < static_cast<int>(kNearDistanceDb.size())) {
        rule.nearLimitBlinks = true;
        rule.nearDistanceDb =
            kNearDistanceDb[static_cast<std::size_t>(index)] + displayTolerance(decimals) + kGridAllowance;
    }
    rule.exceedanceBlinks = (blinkMode & kBlinkExceedanceBit) != 0;
    return rule;
}

int LevelState(double v, double limit, double warn, const BlinkRule& rule) {
    if (v > limit) {
        return rule.exceedanceBlinks ? kStateLimitBlinking : kStateLimit;
    }
    if (v > warn) {
        return rule.nearLimitBlinks && v >= limit - rule.nearDistanceDb ? kStateNearLimitBlinking
                                                                        : kStateWarning;
    }
    return v > 0.000001 ? kStateNormal : kStateNone;
}

int DrawnState(int state, int blinkPhase) {
    const bool lit = blinkPhase % kBlinkPhases < kBlinkPhases / 2;
    switch (state) {
        case kStateNearLimitBlinking:
            return lit ? kStateWarning : kStateNone;
        case kStateLimitBlinking:
            return lit ? kStateLimit : kStateNone;
        default:
            return state;
    }
}

}  // namespace dezimo
