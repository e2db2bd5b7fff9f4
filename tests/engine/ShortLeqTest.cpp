// Slot 1 from block energies: the mean of the last N blocks on channel 1 and, with two
// microphones, on channel 2; a window not yet filled is divided by its full length.
#include "engine/ShortLeq.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dezimo {
namespace {

TEST(ShortLeqTest, MeansOfTheLastBlocksOnBothChannels) {
    ShortLeq leq;
    for (const bool two : {true, false}) {
        SCOPED_TRACE(two);
        leq.reset(3, two);
        for (int k = 1; k <= 7; ++k) {
            leq.addBlock(k, 10.0 * k);
            double sum = 0.0;
            for (int b = std::max(1, k - 2); b <= k; ++b) {
                sum += b;
            }
            EXPECT_EQ(leq.mean1(), sum / 3.0) << k;
            EXPECT_EQ(leq.mean2(), two ? 10.0 * sum / 3.0 : 0.0) << k;
            EXPECT_EQ(leq.blocksDone(), std::min(k, 3)) << k;
        }
    }
}

}  // namespace
}  // namespace dezimo
