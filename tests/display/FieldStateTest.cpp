// State colours of the value fields: strict comparisons against the corrected thresholds, the
// blink rule and its phases, the colour modes of the Leq, and the state computed from the
// rounded number the field shows.

#include <gtest/gtest.h>

#include "FieldFixture.h"
#include "display/LevelState.h"
#include "display/MainInfo.h"

namespace dezimo {
namespace {

using test::dinLikeInputs;

TEST(LevelState, StrictComparisonsAgainstTheCorrectedThresholds) {
    const BlinkRule none;
    const BlinkRule nearAt0{true, 0.0, false};
    const BlinkRule blinking{false, 0.0, true};
    struct Case {
        double v;
        double limit;
        double warn;
        const BlinkRule* rule;
        int state;
    };
    const Case cases[] = {
        {-1.0, 99.5, 95.5, &none, 0},
        {0.0, 99.5, 95.5, &none, 0},
        {0.000001, 99.5, 95.5, &none, 0},  // "above 0.000001" is strict too
        {0.00001, 99.5, 95.5, &none, 1},
        {95.5, 99.5, 95.5, &none, 1},  // equal to the warning level: not above it
        {95.6, 99.5, 95.5, &none, 2},
        {99.5, 99.5, 95.5, &none, 2},  // equal to the limit: not above it
        {99.6, 99.5, 95.5, &none, 3},
        // Exactly at the limit with N = 0: near the limit, blinks.
        {99.5, 99.5, 95.5, &nearAt0, 4},
        {99.4, 99.5, 95.5, &nearAt0, 2},
        // 0.1 dB above the limit: exceeded, blinking when exceedances blink.
        {99.6, 99.5, 95.5, &nearAt0, 3},
        {99.6, 99.5, 95.5, &blinking, 5},
        {99.5, 99.5, 95.5, &blinking, 2},
        // Not above the warning level: never near-limit, whatever N.
        {95.0, 99.5, 95.5, &nearAt0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelState(c.v, c.limit, c.warn, *c.rule), c.state) << c.v << " / " << c.limit;
    }
}

TEST(LevelState, BlinkSettingCountsTheDistanceFromTheLimitAsTheUserReadsIt) {
    // Limit 99 dB stated, 99.5 corrected (no decimals); warning 90.5.
    struct Case {
        int blinkMode;
        double shown;
        int state;
    };
    const Case cases[] = {
        {0, 99.0, 2},                    // "Nicht Blinken": never near-limit
        {1, 99.0, 4},                    // "bei 0 dB": the shown value equals the limit
        {1, 98.0, 2},     {2, 98.0, 4},  // "ab 1 dB": from 98 up
        {2, 97.0, 2},     {3, 97.0, 4},  // "ab 2 dB"
        {4, 96.0, 4},                    // "ab 3 dB"
        {4, 95.0, 2},     {5, 94.0, 4},  // "ab 5 dB"
        {5, 93.0, 2},     {9, 99.0, 2},  // no such entry: no blinking
        {0x10, 100.0, 5},                // bit 4: the exceedance blinks
        {0x12, 98.0, 4},  {0x12, 100.0, 5}, {0x02, 100.0, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelState(c.shown, 99.5, 90.5, BlinkRuleFromMode(c.blinkMode, 0)), c.state)
            << "mode " << c.blinkMode << " shown " << c.shown;
    }
    // With one decimal the corrected limit is 99.05: "ab 1 dB" blinks from a shown 98.0.
    const BlinkRule oneDb = BlinkRuleFromMode(2, 1);
    EXPECT_EQ(LevelState(98.0, 99.05, 90.05, oneDb), 4);
    EXPECT_EQ(LevelState(97.9, 99.05, 90.05, oneDb), 2);
}

TEST(LevelState, BlinkingAlternatesEveryThreePhases) {
    const int expected4[] = {2, 2, 2, 0, 0, 0};
    const int expected5[] = {3, 3, 3, 0, 0, 0};
    for (int phase = 0; phase < kBlinkPhases; ++phase) {
        EXPECT_EQ(DrawnState(4, phase), expected4[phase]) << phase;
        EXPECT_EQ(DrawnState(5, phase), expected5[phase]) << phase;
        for (const int steady : {0, 1, 2, 3}) {
            EXPECT_EQ(DrawnState(steady, phase), steady);
        }
    }
}

TEST(FieldState, TheStateIsComputedFromTheShownNumber) {
    FieldInputs in = dinLikeInputs();
    in.levels.leq = 95.349;
    // A warning level between the shown 95.3 and the raw 95.349.
    in.regulation[kFieldSlotLeq].realWarn = 95.32;
    const TMainInfo info = GetMainInfo(2, in);
    EXPECT_EQ(info.mainText, "95,3");
    EXPECT_DOUBLE_EQ(info.roughVal, 95.3);
    EXPECT_EQ(info.brushId, 1);

    // No decimals: 99.5 shows 100 and exceeds the corrected limit 99.5; 99.49 shows 99.
    in.decimals = 0;
    in.regulation[kFieldSlotLeq] = {1, 1800, 2, 99.0, 99.5, 95.5};
    in.levels.leq = 99.5;
    EXPECT_EQ(GetMainInfo(2, in).mainText, "100");
    EXPECT_EQ(GetMainInfo(2, in).brushId, 3);
    in.levels.leq = 99.49;
    EXPECT_EQ(GetMainInfo(2, in).mainText, "99");
    EXPECT_EQ(GetMainInfo(2, in).brushId, 2);
}

TEST(FieldState, DistanceToTheLimitInTheLimitColour) {
    FieldInputs in = dinLikeInputs();
    in.decimals = 0;
    in.regulation[kFieldSlotLeq] = {1, 1800, 2, 99.0, 99.5, 95.5};
    in.levels.leq = 101.0;  // 2 dB above the limit
    const TMainInfo info = GetMainInfo(8, in);
    EXPECT_EQ(info.mainText, "-2");
    EXPECT_EQ(info.brushId, 3);
    // At the limit the distance is 0, never "-0" and never 1 from the tolerance.
    in.levels.leq = 99.4;
    EXPECT_EQ(GetMainInfo(8, in).mainText, "0");
    in.levels.leq = 98.5;  // shown as 99
    EXPECT_EQ(GetMainInfo(8, in).mainText, "0");
}

TEST(FieldState, AMovingWindowBelowTheWarningLevelStaysUncolouredUntilItIsFull) {
    FieldInputs in = dinLikeInputs();
    in.regulation[kFieldSlotLeq].dauer = -900;
    struct Case {
        double leq;
        double factor;
        int state;
    };
    const Case cases[] = {
        {90.0, 0.5, 0},  // filling, below the warning level: no colour
        {90.0, 1.0, 1},  // full: normal
        {96.0, 0.5, 2},  // filling but above the warning level: coloured at once
        {100.0, 0.1, 3},
    };
    for (const Case& c : cases) {
        in.levels.leq = c.leq;
        in.levels.leqFactor = c.factor;
        for (const int kind : {2, 3, 8}) {
            EXPECT_EQ(GetMainInfo(kind, in).brushId, c.state) << kind << " at " << c.leq << ", " << c.factor;
        }
    }
    // A fixed grid colours from the start.
    in.regulation[kFieldSlotLeq].dauer = 1800;
    in.levels.leq = 90.0;
    in.levels.leqFactor = 0.1;
    EXPECT_EQ(GetMainInfo(2, in).brushId, 1);
}

TEST(FieldState, ColourModesDecideWhichLeqColoursTheLeqFields) {
    FieldInputs in = dinLikeInputs();
    in.levels.leq = 90.0;                // normal
    in.levels.expectedLeq = 97.0;        // warning
    in.levels.expectedLeqShort = 100.0;  // exceeded
    const int expectedState[] = {0, 1, 2, 3};
    for (const int mode : {1, 2, 3}) {
        in.leqColorMode = mode;
        for (const int kind : {2, 3, 8}) {
            const TMainInfo info = GetMainInfo(kind, in);
            EXPECT_EQ(info.brushId, expectedState[mode]) << "mode " << mode << " kind " << kind;
        }
        // The digits always show the current Leq.
        EXPECT_EQ(GetMainInfo(2, in).mainText, "90,0");
    }
    // Kind 10 and 11 are always coloured by their own expected Leq, kind 9 by the short Leq.
    in.leqColorMode = 1;
    EXPECT_EQ(GetMainInfo(10, in).brushId, 2);
    EXPECT_EQ(GetMainInfo(11, in).brushId, 3);
    in.levels.leqShort = 99.2;
    EXPECT_EQ(GetMainInfo(9, in).brushId, 3);
    // An expected Leq that is not defined yet leaves the field uncoloured in its colour mode.
    in.leqColorMode = 2;
    in.levels.expectedLeq = 0.0;
    EXPECT_EQ(GetMainInfo(2, in).brushId, 0);
}

TEST(FieldState, ProgressBarAndPreviewIndicator) {
    FieldInputs in = dinLikeInputs();
    EXPECT_TRUE(ShowsProgressBar(2, true, in));
    EXPECT_TRUE(ShowsProgressBar(3, true, in));
    EXPECT_FALSE(ShowsProgressBar(8, true, in));
    EXPECT_FALSE(ShowsProgressBar(2, false, in));  // option off
    in.levels.leqFactor = 1.0;
    EXPECT_FALSE(ShowsProgressBar(2, true, in));  // window full
    in.levels.leqFactor = 0.4;
    in.measuring = false;
    EXPECT_FALSE(ShowsProgressBar(2, true, in));

    in = dinLikeInputs();
    EXPECT_EQ(PreviewIndicatorKind(2, in), 0);  // colour mode 1: the current value colours
    in.leqColorMode = 2;
    EXPECT_EQ(PreviewIndicatorKind(2, in), 4);
    EXPECT_EQ(PreviewIndicatorKind(8, in), 4);
    EXPECT_EQ(PreviewIndicatorKind(1, in), 0);
    in.leqColorMode = 3;
    EXPECT_EQ(PreviewIndicatorKind(3, in), 5);
    // A full moving window is coloured by its own value again; a fixed grid always previews.
    in.regulation[kFieldSlotLeq].dauer = -1800;
    in.levels.leqFactor = 1.0;
    EXPECT_EQ(PreviewIndicatorKind(2, in), 0);
    in.levels.leqFactor = 0.9;
    EXPECT_EQ(PreviewIndicatorKind(2, in), 5);
    in.regulation[kFieldSlotLeq].dauer = 1800;
    in.levels.leqFactor = 1.0;
    EXPECT_EQ(PreviewIndicatorKind(2, in), 5);
}

}  // namespace
}  // namespace dezimo
