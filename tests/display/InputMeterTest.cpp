// The input meter: which segments the peak and the RMS light and in which colour, the faint
// bottom segment of a silent input, the range marked too low for a correction measurement, the
// clip latch, the scale labels that fit, and the column arrangement. Levels are written as
// linear amplitudes worked out by hand (0.5 is -6.02 dBFS, 0.1 is -20 dBFS).

#include <gtest/gtest.h>

#include <string>

#include "display/InputMeter.h"

namespace dezimo {
namespace {

// One letter per segment from the top: . off, r red, y yellow, g green, f faint green.
std::string picture(const std::array<SegmentLight, kMeterSegments>& lights) {
    std::string s;
    for (const SegmentLight light : lights) {
        switch (light) {
            case SegmentLight::Off:
                s += '.';
                break;
            case SegmentLight::Green:
                s += 'g';
                break;
            case SegmentLight::Yellow:
                s += 'y';
                break;
            case SegmentLight::Red:
                s += 'r';
                break;
            case SegmentLight::FaintGreen:
                s += 'f';
                break;
        }
    }
    return s;
}

TEST(InputMeter, ScaleRunsFromClipToMinus80WithEveryOtherLabel) {
    const auto& scale = MeterScale();
    EXPECT_EQ(scale.front().dbfs, -0.5);
    EXPECT_EQ(scale.front().label, "CLIP");
    EXPECT_EQ(scale[15].dbfs, -32.5);
    EXPECT_EQ(scale.back().dbfs, -80.0);
    EXPECT_EQ(scale.back().label, "-80");
    EXPECT_NEAR(SegmentThreshold(2), 0.501187, 1e-6);  // -6 dBFS
    EXPECT_NEAR(SegmentThreshold(26), 0.0001, 1e-12);  // -80 dBFS
    int labels = 0;
    for (int i = 0; i < kMeterSegments; ++i) {
        labels += scale[static_cast<std::size_t>(i)].label.empty() ? 0 : 1;
        EXPECT_EQ(scale[static_cast<std::size_t>(i)].label.empty(), i % 2 == 1) << i;
    }
    EXPECT_EQ(labels, 14);
}

TEST(InputMeter, PeakAndRmsLightTheirSegments) {
    struct Case {
        const char* what;
        double peak;
        double rms;
        const char* lit;  // segments 0..26
    };
    const Case cases[] = {
        // Full-scale sine: peak 0 dBFS, RMS -3.01 dBFS.
        {"full-scale sine", 1.0, 0.7071, "r.yyggggggggggggggggggggggg"},
        {"-7 dBFS peak, -20 dBFS RMS", 0.4467, 0.1, "...y......ggggggggggggggggg"},
        {"no signal", 0.0, 0.0, "..........................f"},
        {"peak exactly at the top threshold", 0.9440608, 0.0, ".y........................."},
        {"peak just below -6 dBFS", 0.5, 0.5, "...yggggggggggggggggggggggg"},
        {"yellow by the peak down to segment 5", 0.26, 0.0, ".....y....................."},
        {"green by the peak from segment 6", 0.21, 0.21, "......ggggggggggggggggggggg"},
        {"the RMS above the peak lights only below it", 0.0002, 1.0, ".........................gg"},
        {"a peak below -80 dBFS lights nothing", 0.00009, 0.00009, "..........................f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture(LightColumn(c.peak, c.rms)), c.lit) << c.what;
    }
}

TEST(InputMeter, CorrectionOverlayMarksUnlitSegmentsAtOrBelowTheMinimum) {
    // Peak -20.0 dBFS lights segment 10 (-22); RMS -46 dBFS lights 20..26 (-50 and below).
    const auto lights = LightColumn(0.1, 0.005);
    ASSERT_EQ(picture(lights), "..........g.........ggggggg");
    // Minimum -39.9 dBFS: segments 18 (-40) and 19 (-45) are unlit and below it.
    const auto marked = TooLowForCorrection(lights, 0.0101);
    for (int i = 0; i < kMeterSegments; ++i) {
        EXPECT_EQ(marked[static_cast<std::size_t>(i)], i == 18 || i == 19) << i;
    }
    // A silent meter marks its faint bottom segment too.
    EXPECT_TRUE(TooLowForCorrection(LightColumn(0.0, 0.0), 0.0101)[26]);
}

TEST(InputMeter, ClipLatchSetsOnceUntilThePeakFallsToTheTop) {
    ClipLatch latch;
    struct Step {
        double peak;
        bool sets;
        bool clipped;
    };
    const Step steps[] = {
        {0.5, false, false},        //
        {1.0, true, true},          // full scale: set, the window comes forward
        {1.0, false, true},         // still clipping: not again
        {0.9441, false, true},      // just above -0.5 dBFS
        {0.9440608, false, false},  // at the threshold (-0.5 dBFS = 0.94406088): cleared
        {1.2, true, true},          // a new clip
    };
    for (const Step& s : steps) {
        EXPECT_EQ(latch.Update(s.peak), s.sets) << s.peak;
        EXPECT_EQ(latch.Clipped(), s.clipped) << s.peak;
    }
}

TEST(InputMeter, Geometry) {
    EXPECT_EQ(MeterWidth(1.0), 96);
    EXPECT_EQ(MeterWidth(1.5), 144);
    EXPECT_EQ(MeterStep(300), 11);  // 27 steps, truncated
    EXPECT_EQ(MeterStep(20), 0);
    EXPECT_EQ(SegmentHeight(11), 3);
    EXPECT_EQ(SegmentHeight(1), 1);  // never thinner than a pixel
    using Spans = std::vector<std::pair<int, int>>;
    EXPECT_EQ(MeterColumnSpans(96, false), (Spans{{0, 96}}));
    EXPECT_EQ(MeterColumnSpans(96, true), (Spans{{0, 43}, {53, 96}}));
}

TEST(InputMeter, ScaleLabelsThatWouldOverlapAreSkipped) {
    const auto all = ShownScaleLabels(20, 12);
    const auto everyOther = ShownScaleLabels(10, 12);
    int shownAll = 0;
    int shownTight = 0;
    for (int i = 0; i < kMeterSegments; ++i) {
        shownAll += all[static_cast<std::size_t>(i)] ? 1 : 0;
        shownTight += everyOther[static_cast<std::size_t>(i)] ? 1 : 0;
        EXPECT_FALSE(all[static_cast<std::size_t>(i)] && i % 2 == 1) << i;  // unlabelled segments
    }
    EXPECT_EQ(shownAll, 14);
    // Labelled segments are two steps apart: 12 px labels fit 20 px steps and 10 px steps; with
    // 10 px steps and 24 px labels every other label is skipped.
    EXPECT_EQ(shownTight, 14);
    const auto skipped = ShownScaleLabels(10, 24);
    EXPECT_TRUE(skipped[0]);
    EXPECT_FALSE(skipped[2]);
    EXPECT_TRUE(skipped[4]);
}

TEST(InputMeter, ReferenceColumnSide) {
    struct Case {
        bool two;
        int arrangement;
        int measurementChannel;
        int referenceChannel;
        bool right;
    };
    const Case cases[] = {
        {false, 484, 1, 2, true},                         // one input: always right
        {true, 483, 2, 1, true},                          // by function, measurement left
        {true, 484, 1, 2, false},                         // by function, reference left
        {true, 485, 1, 2, true},                          // by channel: the lower input number on the left
        {true, 485, 2, 1, false}, {true, 0, 2, 1, true},  // no setting: the default arrangement
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReferenceOnRight(c.two, c.arrangement, c.measurementChannel, c.referenceChannel), c.right)
            << c.arrangement << " " << c.measurementChannel;
    }
}

}  // namespace
}  // namespace dezimo
