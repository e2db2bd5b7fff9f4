// The whole measurement from block energies: the mean of all blocks against a mean summed here
// in long double, and the energy spread over two hours.
#include "engine/MeasurementLeq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace dezimo {
namespace {

TEST(MeasurementLeqTest, MeanOfAllBlocks) {
    MeasurementLeq leq;
    leq.reset();
    EXPECT_FALSE(leq.hasBlocks());
    std::mt19937_64 random(5);
    std::lognormal_distribution<double> energy(0.0, 3.0);  // levels spread over some 60 dB
    long double sum = 0.0L;
    for (int k = 1; k <= 30000; ++k) {
        const double e = energy(random);
        leq.addBlock(e);
        sum += e;
        if (k == 1 || k == 7 || k == 30000) {
            const long double mean = sum / k;
            EXPECT_NEAR(leq.mean(), static_cast<double>(mean), 1e-12 * static_cast<double>(mean)) << k;
        }
    }
    EXPECT_TRUE(leq.hasBlocks());
    EXPECT_NEAR(leq.meanOverTwoHours(), static_cast<double>(sum / 57600.0L),
                1e-12 * static_cast<double>(sum));
}

// One hour of blocks at one energy: the two-hour value is half of it, the mean the energy.
TEST(MeasurementLeqTest, OneHourSpreadOverTwo) {
    MeasurementLeq leq;
    leq.reset();
    for (int k = 0; k < 3600 * 8; ++k) {
        leq.addBlock(4.0);
    }
    EXPECT_EQ(leq.meanOverTwoHours(), 2.0);
    EXPECT_NEAR(leq.mean(), 4.0, 1e-12);

    leq.reset();
    EXPECT_FALSE(leq.hasBlocks());
    EXPECT_EQ(leq.meanOverTwoHours(), 0.0);
}

}  // namespace
}  // namespace dezimo
