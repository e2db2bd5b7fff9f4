// The record of the block in progress: its largest values and their times, the first time the
// Leq exceeded its limit, closing with the expected number of 125 ms blocks, and the next block.
#include "engine/BlockRecord.h"

#include <gtest/gtest.h>

#include "tests/engine/CalcerRig.h"

namespace dezimo {
namespace {

using test::localAt;

TEST(BlockRecordTest, ClosedRecordHoldsTheBlocksLargestValues) {
    BlockRecord record;
    record.beginFixed(localAt(10, 17, 23), localAt(10, 30, 0));
    EXPECT_FALSE(record.trackLeq(50.0, localAt(10, 18, 0), 100.0));
    EXPECT_TRUE(record.trackLeq(150.0, localAt(10, 19, 0), 100.0));  // over the limit: first time
    EXPECT_FALSE(record.trackLeq(120.0, localAt(10, 20, 0), 100.0));
    EXPECT_FALSE(record.trackLeq(170.0, localAt(10, 21, 0), 100.0));  // higher, but not the first time
    record.trackLeqK(7.0, localAt(10, 20, 0));
    record.trackLeqK(6.0, localAt(10, 21, 0));
    EXPECT_TRUE(record.trackPeak(0.5, localAt(10, 22, 0)));
    EXPECT_FALSE(record.trackPeak(0.25, localAt(10, 23, 0)));
    EXPECT_EQ(record.leqHighTime(), localAt(10, 19, 0));

    // 12 min 37.025 s are 6056.2 blocks of 125 ms; 6000 were measured.
    const TBlockDaten7 closed = record.close(localAt(10, 30, 0, 25), 6000, ',');
    EXPECT_EQ(record.expectedBlocks(), 6056);
    EXPECT_EQ(+closed.id, 1);
    EXPECT_EQ(+closed.currentCount, 0);
    EXPECT_EQ(+closed.valDif, 56);
    EXPECT_EQ(closed.remark.view(), "---");  // 0.9 % missing
    EXPECT_EQ(+closed.start, localAt(10, 17, 23));
    EXPECT_EQ(+closed.ende, localAt(10, 30, 0, 25));
    EXPECT_EQ(+closed.next, localAt(10, 30, 0));
    EXPECT_EQ(+closed.leq, 170.0);
    EXPECT_EQ(+closed.LeqHighTime, localAt(10, 19, 0));
    EXPECT_EQ(+closed.leqK, 7.0);
    EXPECT_EQ(+closed.LeqKHighTime, localAt(10, 20, 0));
    EXPECT_EQ(+closed.dBCMax, 0.5);
    EXPECT_EQ(+closed.PeakHighTime, localAt(10, 22, 0));

    record.beginNext(localAt(10, 30, 0, 25), localAt(11, 0, 0));
    EXPECT_EQ(record.currentCount(), 1);
    EXPECT_EQ(record.leqHighTime(), 0.0);
    EXPECT_FALSE(record.trackPeak(0.0, localAt(10, 31, 0)));         // silence sets no peak time
    EXPECT_TRUE(record.trackLeq(101.0, localAt(10, 32, 0), 100.0));  // first time in this block
    const TBlockDaten7 second = record.close(localAt(11, 0, 0, 25), 14000, '.');
    EXPECT_EQ(+second.id, 2);
    EXPECT_EQ(+second.currentCount, 1);
    EXPECT_EQ(record.expectedBlocks(), 14400);
    EXPECT_EQ(+second.valDif, 400);
    EXPECT_EQ(second.remark.view(), "Delta: 2.8%");
    EXPECT_EQ(+second.leq, 101.0);
    EXPECT_EQ(+second.leqK, 0.0);

    record.beginFixed(localAt(12, 0, 0), localAt(12, 30, 0));  // a reset numbers from 1 again
    EXPECT_EQ(+record.close(localAt(12, 30, 0), 14400, '.').id, 1);
}

// With sliding windows the record is never closed: a reset only moves its start, and the time
// the Leq first exceeded its limit stays.
TEST(BlockRecordTest, SlidingWindowsKeepTheRecordOverAReset) {
    BlockRecord record;
    record.beginFixed(localAt(9, 0, 0), localAt(9, 30, 0));
    EXPECT_TRUE(record.trackLeq(5.0, localAt(9, 1, 0), 4.0));
    record.moveStart(localAt(9, 2, 0));
    EXPECT_EQ(record.leqHighTime(), localAt(9, 1, 0));
    EXPECT_FALSE(record.trackLeq(6.0, localAt(9, 3, 0), 4.0));
    const TBlockDaten7 closed = record.close(localAt(9, 4, 0), 0, '.');
    EXPECT_EQ(+closed.start, localAt(9, 2, 0));
    EXPECT_EQ(+closed.leq, 6.0);
}

}  // namespace
}  // namespace dezimo
