// The test signal's period: the fixed-seed noise the output loops, checked against values computed
// separately (a Python transcription of the generator in double precision).
#include "audio/TestSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace dezimo::audio {
namespace {

TEST(TestSignal, IsTheSameFixedPeriodNormalisedToFullScale) {
    const std::vector<double> signal = GenerateTestSignal();
    ASSERT_EQ(signal.size(), 192000u);
    EXPECT_EQ(GenerateTestSignal(), signal);  // a fixed seed: every generation alike

    // The first stored sample is the filter's 201st output, then on in order.
    struct Sample {
        std::size_t index;
        double value;
    };
    for (const Sample& s : {Sample{0, -0.0036745750974497607}, Sample{1, -0.014128452429396744},
                            Sample{2, -0.11255155053871128}, Sample{999, -0.06454156724327641},
                            Sample{191999, 0.15497877785335878}}) {
        EXPECT_NEAR(signal[s.index], s.value, 1e-12) << s.index;
    }

    double peak = 0.0;
    for (double v : signal) {
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_EQ(peak, 1.0);
    // Its RMS: the crest factor of this period (the separate computation gives -13.5444 dB).
    const double energy = std::inner_product(signal.begin(), signal.end(), signal.begin(), 0.0);
    EXPECT_NEAR(10.0 * std::log10(energy / signal.size()), -13.5444, 1e-3);
}

}  // namespace
}  // namespace dezimo::audio
