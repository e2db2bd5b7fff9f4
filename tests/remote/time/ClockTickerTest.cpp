// The tick thread against the real system clock: ticks at full seconds, and a setting of the
// system clock noticed at once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "common/Clock.h"
#include "remote/time/ClockTicker.h"

namespace dezimo {
namespace {

TEST(ClockTicker, TicksAtFullSecondsOfTheSystemClock) {
    SystemClock clock;
    CommandQueue queue;
    queue.setEnabled(true);
    TUpdateTime ticker(queue);
    ASSERT_TRUE(ticker.running());
    std::vector<std::int64_t> msIntoSecond;
    const std::int64_t start = clock.utcMs();
    while (msIntoSecond.size() < 3 && clock.utcMs() - start < 5000) {
        if (queue.waitForCommand(1100)) {
            const std::int64_t at = clock.utcMs();
            for (const Command& c : queue.drain()) {
                EXPECT_EQ(c.code, kCmdClockTick);
                // A test running in parallel may set the system clock (to the time it shows):
                // that is reported too, but it is not a tick.
                if (c.arg == kClockTickTimeSet) {
                    continue;
                }
                EXPECT_EQ(c.arg, kClockTickSecond);
                msIntoSecond.push_back(at % 1000);
            }
        }
    }
    ASSERT_EQ(msIntoSecond.size(), 3u);
    for (const std::int64_t ms : msIntoSecond) {
        EXPECT_LT(ms, 200) << "a tick comes just after a full second";
    }
}

TEST(ClockTicker, SettingTheSystemClockIsNoticedAtOnce) {
    CommandQueue queue;
    queue.setEnabled(true);
    TUpdateTime ticker(queue);
    ASSERT_TRUE(ticker.running());
    ASSERT_TRUE(queue.waitForCommand(1100)) << "no first tick";  // the timer is armed
    queue.drain();
    // Half way to the next tick, so that the timer is armed again: a setting in the moment
    // between a tick and the re-arming is not seen (the next tick then comes on time anyway).
    ::usleep(300'000);
    // Set the clock to the time it shows: a change of a few microseconds, yet a setting of the
    // clock that the kernel reports. Only root may do it.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (::clock_settime(CLOCK_REALTIME, &now) != 0) {
        GTEST_SKIP() << "setting the system clock needs root";
    }
    const auto setAt = std::chrono::steady_clock::now();
    bool noticed = false;
    while (!noticed && std::chrono::steady_clock::now() - setAt < std::chrono::milliseconds(900)) {
        if (queue.waitForCommand(100)) {
            for (const Command& c : queue.drain()) {
                noticed = noticed || (c.code == kCmdClockTick && c.arg == kClockTickTimeSet);
            }
        }
    }
    EXPECT_TRUE(noticed) << "the setting of the clock was not seen before the next second";
}

}  // namespace
}  // namespace dezimo
