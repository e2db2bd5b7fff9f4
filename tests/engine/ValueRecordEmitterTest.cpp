// Value records: interval ends on the clock's grid, the largest values of each interval, the
// numbering, and the next interval starting from 0.
#include "engine/ValueRecordEmitter.h"

#include <gtest/gtest.h>

#include "tests/engine/CalcerRig.h"

namespace dezimo {
namespace {

using test::utcMsAt;

TEST(ValueRecordEmitterTest, FirstIntervalEnds) {
    struct Case {
        std::int64_t intervalSec;
        std::int64_t start;
        std::int64_t end;
    };
    const Case cases[] = {
        {10, utcMsAt(12, 0, 7, 500), utcMsAt(12, 0, 10)},
        {10, utcMsAt(12, 0, 0), utcMsAt(12, 0, 10)},
        {1, utcMsAt(12, 0, 7, 500), utcMsAt(12, 0, 8)},
        {7, utcMsAt(12, 0, 50), utcMsAt(12, 0, 56)},   // multiples of 7 s from the full minute
        {45, utcMsAt(12, 0, 50), utcMsAt(12, 1, 30)},  // :00, :45, 1:30
        {60, utcMsAt(12, 59, 55), utcMsAt(13, 0, 0)},
        {300, utcMsAt(12, 7, 30), utcMsAt(12, 10, 0)},
        {90, utcMsAt(12, 7, 30), utcMsAt(12, 8, 0)},  // its whole minutes: one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstRecordTime(c.start, c.intervalSec), c.end) << c.intervalSec << " s from " << c.start;
    }
}

TEST(ValueRecordEmitterTest, RecordsHoldTheLargestValuesOfTheirInterval) {
    ValueRecordEmitter records;
    records.start(utcMsAt(12, 0, 7, 500), 10);
    EXPECT_EQ(records.intervalEnd(), utcMsAt(12, 0, 10));
    EXPECT_FALSE(records.due(utcMsAt(12, 0, 9, 999)));
    EXPECT_TRUE(records.due(utcMsAt(12, 0, 10)));
    records.track(3.0, 20.0, 0.5);
    records.track(5.0, 10.0, 0.25);
    records.track(4.0, 15.0, 0.75);
    const TSaveIT6 first = records.closeInterval(46000.5);
    EXPECT_EQ(+first.id, 1);
    EXPECT_EQ(+first.TimeStamp, 46000.5);
    EXPECT_EQ(+first.leq, 5.0);
    EXPECT_EQ(+first.LeqK, 20.0);
    EXPECT_EQ(+first.Peak, 0.75);
    EXPECT_EQ(+first.clipCount, 0);
    EXPECT_EQ(+first.valDif, 0);
    EXPECT_EQ(records.intervalEnd(), utcMsAt(12, 0, 20));

    records.track(1.0, 2.0, 0.125);  // the new interval does not see the old maxima
    const TSaveIT6 second = records.closeInterval(46000.6);
    EXPECT_EQ(+second.id, 2);
    EXPECT_EQ(+second.leq, 1.0);
    EXPECT_EQ(+second.LeqK, 2.0);
    EXPECT_EQ(+second.Peak, 0.125);
    EXPECT_EQ(records.count(), 2);

    records.start(utcMsAt(12, 0, 7, 500), 0);  // at least one second
    EXPECT_EQ(records.count(), 0);
    EXPECT_EQ(records.intervalEnd(), utcMsAt(12, 0, 8));
    EXPECT_EQ(+records.closeInterval(0.0).leq, 0.0);
    EXPECT_EQ(records.intervalEnd(), utcMsAt(12, 0, 9));
}

}  // namespace
}  // namespace dezimo
