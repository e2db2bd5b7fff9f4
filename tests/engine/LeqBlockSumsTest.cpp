// The 125 ms block in progress: it completes after exactly kLeqBlockSamples samples however the
// runs split them, holds the sums of its own samples, and the next block starts empty.
#include "engine/LeqBlockSums.h"

#include <gtest/gtest.h>

#include <vector>

namespace dezimo {
namespace {

TEST(LeqBlockSumsTest, BlockCompletesAfterItsSamplesWhateverTheRuns) {
    const std::vector<std::vector<std::int32_t>> splits = {
        {kLeqBlockSamples}, {1, kLeqBlockSamples - 1}, {1200, 1200, 1200, 1200, 1200}, {2048, 2048, 1904}};
    LeqBlockSums sums;
    sums.reset();
    for (int round = 0; round < 2; ++round) {  // the second block starts empty
        for (const std::vector<std::int32_t>& runs : splits) {
            std::int32_t done = 0;
            for (std::size_t r = 0; r < runs.size(); ++r) {
                ASSERT_EQ(sums.runLimit(), kLeqBlockSamples - done);
                LeqBlockEnergies run = sums.beginRun();
                for (std::int32_t j = 0; j < runs[r]; ++j) {
                    run.leq1 += 1.0;
                    run.leq2 += 2.0;
                    run.leqK1 += 0.5;
                }
                done += runs[r];
                EXPECT_EQ(sums.endRun(run, runs[r]), r + 1 == runs.size());
            }
            const LeqBlockEnergies block = sums.takeBlock();
            EXPECT_EQ(block.leq1, kLeqBlockSamples * 1.0);
            EXPECT_EQ(block.leq2, kLeqBlockSamples * 2.0);
            EXPECT_EQ(block.leqK1, kLeqBlockSamples * 0.5);
            EXPECT_EQ(sums.runLimit(), kLeqBlockSamples);
        }
    }

    LeqBlockEnergies run = sums.beginRun();
    run.leq1 = 7.0;
    EXPECT_FALSE(sums.endRun(run, 10));
    sums.reset();
    EXPECT_EQ(sums.runLimit(), kLeqBlockSamples);
    EXPECT_EQ(sums.beginRun().leq1, 0.0);
}

}  // namespace
}  // namespace dezimo
