// The moving RMS values over 1 s and 125 ms, compared with RMS values taken straight from the
// signal, across the wrap of the history; the slow-only sum; silence reads 0.
#include "engine/MovingRms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dezimo {
namespace {

// Multiples of 1/8: squares and window sums are exact in double.
double sample(std::int64_t i) {
    return static_cast<double>((i * 104729) % 23 - 11) / 8.0;
}

double silence(std::int64_t) {
    return 0.0;
}

// Feeds samples [from, to) in runs, as the calculator does.
void feed(MovingRms& rms, std::int64_t from, std::int64_t to, double (*signal)(std::int64_t),
          bool slowOnly = false) {
    for (std::int64_t i = from; i < to;) {
        const auto length = static_cast<std::int32_t>(std::min<std::int64_t>({to - i, 1500, rms.runLimit()}));
        MovingRms::Run run = rms.beginRun();
        for (std::int32_t j = 0; j < length; ++j) {
            const double square = signal(i + j) * signal(i + j);
            slowOnly ? run.pushSlow(j, square) : run.push(j, square);
        }
        rms.endRun(run, length);
        i += length;
    }
}

// RMS of the last `length` samples before `end`, the missing ones before 0 counting as silence.
double directRms(std::int64_t end, std::int32_t length) {
    double sum = 0.0;
    for (std::int64_t i = std::max<std::int64_t>(0, end - length); i < end; ++i) {
        sum += sample(i) * sample(i);
    }
    return std::sqrt(sum / length);
}

TEST(MovingRmsTest, SlowAndFastRmsOfTheLastSecondAndEighthSecond) {
    MovingRms rms;
    rms.reset();
    std::int64_t fed = 0;
    for (const std::int64_t end : {std::int64_t{100}, std::int64_t{kRmsFastSamples} + 7,
                                   std::int64_t{kRmsHistory}, std::int64_t{kRmsHistory} * 3 + 4321}) {
        feed(rms, fed, end, sample);
        fed = end;
        SCOPED_TRACE(fed);
        EXPECT_EQ(rms.slowRms(), directRms(fed, kRmsHistory));
        EXPECT_EQ(rms.fastRms(), directRms(fed, kRmsFastSamples));
    }

    MovingRms slowOnly;
    slowOnly.reset();
    feed(slowOnly, 0, kRmsHistory + 999, sample, true);
    EXPECT_EQ(slowOnly.slowRms(), directRms(kRmsHistory + 999, kRmsHistory));
    EXPECT_EQ(slowOnly.fastRms(), 0.0);
}

TEST(MovingRmsTest, SilenceAndResetReadZero) {
    MovingRms rms;
    rms.reset();
    feed(rms, 0, 70000, sample);
    ASSERT_GT(rms.slowRms(), 0.0);
    feed(rms, 70000, 70000 + kRmsFastSamples, silence);
    EXPECT_GT(rms.slowRms(), 0.0);
    EXPECT_EQ(rms.fastRms(), 0.0);
    feed(rms, 70000 + kRmsFastSamples, 70000 + kRmsHistory, silence);
    EXPECT_EQ(rms.slowRms(), 0.0);

    feed(rms, 0, 30000, sample);
    rms.reset();
    EXPECT_EQ(rms.slowSum(), 0.0);
    EXPECT_EQ(rms.fastRms(), 0.0);
    feed(rms, 0, kRmsFastSamples, silence);  // nothing from before the reset leaves the windows
    EXPECT_EQ(rms.slowRms(), 0.0);
    EXPECT_EQ(rms.fastRms(), 0.0);
}

}  // namespace
}  // namespace dezimo
