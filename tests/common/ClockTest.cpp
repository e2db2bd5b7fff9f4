/*
 * VirtualClock adds a local-zone offset and a network offset to its UTC milliseconds; its
 * sleepUntil returns true once advanced time reaches the target and false when woken first, while
 * SystemClock returns at once for a past time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/Clock.h"

namespace dezimo {
namespace {

TEST(VirtualClock, LocalAndCorrectedTimesAddTheirOffsets) {
    // 3,600,000 ms is one hour, so local time is the epoch day plus 1/24.
    VirtualClock clock(0, 3'600'000);  // UTC+1
    clock.setNetworkOffsetMs(250);
    EXPECT_DOUBLE_EQ(clock.nowLocal(), kUnixEpochDays + 1.0 / 24.0);
    EXPECT_EQ(clock.utcCorrectedMs(), 250);
    // Corrected time carries both offsets: 3,600,000 + 250.
    EXPECT_EQ(unixMsFromDateTime(clock.NowCorrected()), 3'600'250);
}

TEST(VirtualClock, SleeperWakesWhenTimeIsAdvancedOrWhenWoken) {
    VirtualClock clock(1000);
    bool reached = false;
    std::thread sleeper([&] { reached = clock.sleepUntil(1500); });
    // 499 ms leaves the sleeper 1 ms short; only the second step reaches 1500.
    clock.advanceMs(499);
    clock.advanceMs(1);
    sleeper.join();
    EXPECT_TRUE(reached);

    std::atomic<bool> done{false};
    bool reachedLater = true;
    std::thread waiter([&] {
        reachedLater = clock.sleepUntil(1'000'000);
        done = true;
    });
    // The waiter may not be asleep yet when the first wake comes: wake until it has returned.
    while (!done) {
        clock.wakeSleepers();
        std::this_thread::yield();
    }
    waiter.join();
    EXPECT_FALSE(reachedLater);
}

TEST(SystemClock, SleepUntilPastTimeReturnsAtOnce) {
    SystemClock clock;
    EXPECT_TRUE(clock.sleepUntil(clock.utcMs() - 10));
}

}  // namespace
}  // namespace dezimo
