// Slot 0 from block energies: the sliding window's mean of the last N blocks and the fixed
// block's sum so far, both divided by the full length; progress and the restart of a fixed
// block. Block energies are small integers, so every mean is exact.
#include "engine/RegulationLeq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace dezimo {
namespace {

TEST(RegulationLeqTest, SlidingWindowMeanOfTheLastBlocks) {
    RegulationLeq leq;
    leq.reset(-4);
    EXPECT_EQ(leq.mean(), 0.0);
    EXPECT_EQ(leq.progress(), 0.0);
    for (int k = 1; k <= 9; ++k) {
        leq.addBlock(k);
        double sum = 0.0;  // of the last four blocks, those before the first counting 0
        for (int b = std::max(1, k - 3); b <= k; ++b) {
            sum += b;
        }
        EXPECT_EQ(leq.mean(), sum / 4.0) << k;
        EXPECT_EQ(leq.blocksDone(), std::min(k, 4)) << k;
        EXPECT_EQ(leq.progress(), std::min(k, 4) / 4.0) << k;
    }
}

TEST(RegulationLeqTest, FixedBlockSumsUntilItCloses) {
    RegulationLeq leq;
    leq.reset(4);
    for (int k = 1; k <= 6; ++k) {  // a block of the clock may hold more blocks than its length
        leq.addBlock(k);
    }
    EXPECT_EQ(leq.mean(), 21.0 / 4.0);
    EXPECT_EQ(leq.blocksDone(), 4);
    EXPECT_EQ(leq.progress(), 1.0);

    leq.restartBlock();
    EXPECT_EQ(leq.mean(), 0.0);
    EXPECT_EQ(leq.blocksDone(), 0);
    leq.addBlock(2.0);
    EXPECT_EQ(leq.mean(), 0.5);
    EXPECT_EQ(leq.progress(), 0.25);

    leq.reset(-2);  // a reset forgets the blocks before it
    leq.addBlock(6.0);
    EXPECT_EQ(leq.mean(), 3.0);
}

}  // namespace
}  // namespace dezimo
