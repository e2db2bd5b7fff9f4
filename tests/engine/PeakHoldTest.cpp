// The held peak between reads: the largest sum of the passes since the last read, decaying by
// e^(-1/12) per pass for the peak and impulse windows only.
#include "engine/PeakHold.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dezimo {
namespace {

TEST(PeakHoldTest, HoldsTheLargestSumAndDecaysOnlyForPeakAndImpulse) {
    const double f = std::exp(-1.0 / 12.0);
    for (const std::int32_t window : {2, 1680, 6000, 48000}) {
        SCOPED_TRACE(window);
        const bool decays = window == 2 || window == 1680;
        PeakHold hold;
        hold.reset(window);
        EXPECT_EQ(hold.update(0.0, 0.5), 0.5);
        EXPECT_EQ(hold.update(0.5, 0.25), 0.5);  // not read in between: the hold stays
        // A read clears the hold; the next passes are silent.
        double held = hold.update(0.0, 0.0);
        EXPECT_NEAR(held, decays ? 0.5 * f : 0.0, 1e-15);
        held = hold.update(0.0, 0.0);
        EXPECT_NEAR(held, decays ? 0.5 * f * f : 0.0, 1e-15);
        EXPECT_EQ(hold.update(0.0, 0.4), 0.4);  // a larger pass value takes over
        EXPECT_NEAR(hold.update(0.0, 0.1), decays ? 0.4 * f : 0.1, 1e-15);

        hold.reset(window);  // nothing decays into a new start
        EXPECT_EQ(hold.update(0.0, 0.0), 0.0);
    }
}

}  // namespace
}  // namespace dezimo
