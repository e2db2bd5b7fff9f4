// Where fixed blocks end: whole minutes counted from the full hour, other lengths from the full
// minute; a pass exactly at the end still belongs to the block.
#include "engine/BlockClock.h"

#include <gtest/gtest.h>

#include "tests/engine/CalcerRig.h"

namespace dezimo {
namespace {

using test::utcMsAt;

TEST(BlockClockTest, FirstBlockEnds) {
    struct Case {
        std::int64_t lengthMs;
        std::int64_t start;
        std::int64_t end;
    };
    const Case cases[] = {
        {1'800'000, utcMsAt(10, 17, 23), utcMsAt(10, 30, 0)},
        {900'000, utcMsAt(10, 59, 59, 999), utcMsAt(11, 0, 0)},
        {900'000, utcMsAt(11, 0, 0), utcMsAt(11, 15, 0)},  // a start on the grid: the next point
        {3'600'000, utcMsAt(10, 17, 0), utcMsAt(11, 0, 0)},
        {7'200'000, utcMsAt(11, 17, 23), utcMsAt(13, 0, 0)},   // 120 minutes from minute 17
        {5'400'000, utcMsAt(10, 17, 23), utcMsAt(11, 30, 0)},  // 90 minutes from minute 17
        {60'000, utcMsAt(10, 17, 23), utcMsAt(10, 18, 0)},
        {10'000, utcMsAt(10, 17, 23, 400), utcMsAt(10, 17, 30)},
        {45'000, utcMsAt(10, 17, 50), utcMsAt(10, 18, 30)},  // :00, :45, 1:30 from the full minute
        {90'000, utcMsAt(10, 17, 23), utcMsAt(10, 18, 30)},
        {125, utcMsAt(10, 17, 23, 400), utcMsAt(10, 17, 23, 500)},
        {10'000, -500, 0},  // half a second before 1970: the minute began at -60 s
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstBlockEnd(c.start, c.lengthMs), c.end) << c.lengthMs << " from " << c.start;
    }
}

TEST(BlockClockTest, BlocksFollowEachOther) {
    BlockClock clock;
    clock.start(utcMsAt(10, 17, 23), 1'800'000);
    EXPECT_EQ(clock.blockEnd(), utcMsAt(10, 30, 0));
    EXPECT_FALSE(clock.ended(utcMsAt(10, 30, 0)));
    EXPECT_TRUE(clock.ended(utcMsAt(10, 30, 0, 1)));
    clock.advance();
    EXPECT_EQ(clock.blockEnd(), utcMsAt(11, 0, 0));
    EXPECT_FALSE(clock.ended(utcMsAt(10, 30, 0, 25)));
}

}  // namespace
}  // namespace dezimo
