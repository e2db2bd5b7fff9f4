// The notifications of one pass: kept in order up to the capacity, the rest dropped and counted;
// the busiest pass the calculator can have fits.
#include "engine/PendingPosts.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/engine/CalcerRig.h"

namespace dezimo {
namespace {

using Posted = std::vector<std::pair<int, std::int64_t>>;

Posted postedBy(const PendingPosts& posts) {
    Posted posted;
    posts.forEach(
        [&](EngineNotification code, std::int64_t arg) { posted.emplace_back(notificationCode(code), arg); });
    return posted;
}

TEST(PendingPostsTest, PostsBeyondTheCapacityAreDroppedAndCounted) {
    std::atomic<std::uint64_t> dropped{0};
    PendingPosts posts(dropped);
    Posted expected;
    for (int i = 0; i < PendingPosts::kCapacity + 2; ++i) {
        posts.add(EngineNotification::ValueRecords, i);
        if (i < PendingPosts::kCapacity) {
            expected.emplace_back(47, i);
        }
    }
    EXPECT_EQ(postedBy(posts), expected);
    EXPECT_EQ(dropped.load(), 2u);

    PendingPosts next(dropped);  // the count goes on over the passes
    for (int i = 0; i <= PendingPosts::kCapacity; ++i) {
        next.add(EngineNotification::NewLevels, kNewLevelsWithValues);
    }
    EXPECT_EQ(dropped.load(), 3u);
}

// Fixed 10 s blocks from 10:00:00 at 40 dB. The pass at 10:00:10.025 (after a 50 ms gap) brings
// 125 ms at 94 dB: it completes a 125 ms block, raises every level over its limit and every
// maximum, emits the record of 10:00:10 and closes the block, all at once.
TEST(PendingPostsTest, TheBusiestPassLosesNoNotification) {
    test::CalcerRig rig(test::utcMsAt(10, 0, 0));
    rig.settings.filter = {4, 4, 4};
    rig.settings.korr = {100.0, 100.0, 100.0};
    rig.settings.leqSamples = 10 * 8;
    rig.settings.samplesLeqKurz = 8;
    rig.settings.limitCorrected = {60.0, 60.0, 80.0};
    rig.settings.warnCorrected = {55.0, 55.0, 75.0};
    rig.settings.saveIntervalSec = 10;
    rig.reset();
    rig.run(399, [](std::int64_t) { return 0.01; });
    ASSERT_EQ(rig.clock.utcMs(), test::utcMsAt(10, 0, 9, 975));
    rig.drain();

    rig.clock.advanceMs(25);
    rig.run(
        1, [](std::int64_t) { return 0.5; }, test::CalcerRig::NoSecondChannel{}, 6000);
    const Posted expected = {
        {46, 0}, {54, 2}, {57, 2}, {56, 2}, {55, 2}, {49, 1}, {47, 1}, {48, 0}, {45, kNewLevelsWithValues}};
    Posted posted;
    for (const Command& c : rig.drain()) {
        posted.emplace_back(c.code, c.arg);
    }
    EXPECT_EQ(posted, expected);
    EXPECT_EQ(rig.calcer.DroppedPosts(), 0u);
}

}  // namespace
}  // namespace dezimo
