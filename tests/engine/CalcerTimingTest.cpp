// Time in the calculator: clock-aligned fixed blocks and their remark, value-record stamps, the
// largest values per record, notifications and level states, the timed end, the stop, the
// network offset, resets, and the thread's 25 ms schedule aligned to the full second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/LevelConversions.h"
#include "tests/engine/CalcerRig.h"

namespace dezimo {
namespace {

using test::argsOf;
using test::CalcerRig;
using test::localAt;
using test::utcMsAt;

constexpr int kZ = 4;

const auto kTone = [](std::int64_t i) { return 0.3 * std::sin(static_cast<double>(i) * 0.0654); };
const auto kOneSample = [](std::int64_t) { return 0.1; };

void expectTime(TDateTime actual, TDateTime expected, const char* what) {
    EXPECT_NEAR(actual, expected, 0.5 * kOneMillisecond) << what;
}

// 30-minute blocks from 10:17:23.000: the first block ends at 10:30:00 and is closed by the first
// pass after it, with about 6056 expected 125 ms blocks; with every sample there, no remark.
TEST(CalcerTimingTest, ThirtyMinuteBlockClosesInTheFirstPassAfterTheHalfHour) {
    CalcerRig rig(utcMsAt(10, 17, 23));
    rig.settings.korr = {100.0, 100.0, 100.0};
    rig.reset();
    EXPECT_EQ(argsOf(rig.drain(), 49), std::vector<std::int64_t>{0});
    expectTime(rig.wert.GetNextBlockTimeUTC(), dateTimeFromUnixMs(utcMsAt(10, 30, 0)), "next UTC");
    expectTime(rig.wert.GetNextBlockTimeLocal(), localAt(10, 30, 0), "next local");

    rig.run(30280, kTone);  // up to and including the pass at 10:30:00.000
    ASSERT_EQ(rig.clock.utcMs(), utcMsAt(10, 30, 0));
    EXPECT_TRUE(argsOf(rig.drain(), 49).empty());

    rig.run(1, kTone);
    EXPECT_EQ(argsOf(rig.drain(), 49), std::vector<std::int64_t>{1});
    EXPECT_EQ(rig.calcer.GetBlockCountSoll(), 6056);
    const TBlockDaten7 block = rig.wert.GetBlockData();
    EXPECT_EQ(block.id, 1);
    EXPECT_EQ(block.currentCount, 0);
    EXPECT_EQ(block.valDif, 0);
    EXPECT_EQ(block.remark.view(), "---");
    expectTime(block.start, localAt(10, 17, 23), "start");
    expectTime(block.ende, localAt(10, 30, 0, 25), "end");
    expectTime(block.next, localAt(10, 30, 0), "next");
    EXPECT_GT(+block.leq, 70.0);
    expectTime(rig.wert.GetNextBlockTimeUTC(), dateTimeFromUnixMs(utcMsAt(11, 0, 0)), "following end");

    double leq = 1.0, progress = 1.0;
    rig.wert.GetLeq(leq, progress);
    EXPECT_EQ(progress, 0.0);  // the new block starts empty

    rig.run(72000, kTone);  // to 11:00:00.025
    EXPECT_EQ(argsOf(rig.drain(), 49), std::vector<std::int64_t>{2});
    const TBlockDaten7 second = rig.wert.GetBlockData();
    EXPECT_EQ(second.id, 2);
    EXPECT_EQ(rig.calcer.GetBlockCountSoll(), 14400);
    EXPECT_EQ(second.remark.view(), "---");
    expectTime(second.next, localAt(11, 0, 0), "next of the second block");
}

// One-minute blocks from 10:17:23 (37 s to the first end, 296 expected blocks) with the audio
// stalled for a while: the remark names the shortfall only beyond 2.5 %.
TEST(CalcerTimingTest, DeltaRemarkForMissingBlocks) {
    struct Case {
        int stalledPasses;
        std::int32_t valDif;
        const char* remark;
    };
    const Case cases[] = {
        {0, 0, "---"},
        {20, 4, "---"},            // 1.4 %
        {120, 24, "Delta: 8.1%"},  // 8.1 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stalledPasses);
        CalcerRig rig(utcMsAt(10, 17, 23));
        rig.settings.leqSamples = 60 * 8;
        rig.reset();
        rig.run(100, kTone);
        for (int i = 0; i < c.stalledPasses; ++i) {
            rig.tick();  // no samples arrive
        }
        rig.run(1381 - c.stalledPasses, kTone);
        ASSERT_EQ(rig.clock.utcMs(), utcMsAt(10, 18, 0, 25));
        const TBlockDaten7 block = rig.wert.GetBlockData();
        EXPECT_EQ(rig.calcer.GetBlockCountSoll(), 296);
        EXPECT_EQ(block.valDif, c.valDif);
        std::string remark(block.remark.view());
        std::replace(remark.begin(), remark.end(), ',', '.');  // the locale's decimal separator
        EXPECT_EQ(remark, c.remark);
    }
}

// Where fixed blocks end, for whole minutes (counted from the full hour) and for other lengths
// (counted from the full minute).
TEST(CalcerTimingTest, FixedBlocksAreClockAligned) {
    struct Case {
        int seconds;
        std::int64_t start;
        std::int64_t firstEnd;
        std::int64_t secondEnd;
    };
    const Case cases[] = {
        {1800, utcMsAt(10, 17, 23), utcMsAt(10, 30, 0), utcMsAt(11, 0, 0)},
        {900, utcMsAt(10, 59, 59, 999), utcMsAt(11, 0, 0), utcMsAt(11, 15, 0)},
        {900, utcMsAt(11, 0, 0), utcMsAt(11, 15, 0), utcMsAt(11, 30, 0)},
        {60, utcMsAt(10, 17, 23), utcMsAt(10, 18, 0), utcMsAt(10, 19, 0)},
        {7200, utcMsAt(10, 17, 23), utcMsAt(12, 0, 0), utcMsAt(14, 0, 0)},
        {10, utcMsAt(10, 17, 23, 400), utcMsAt(10, 17, 30), utcMsAt(10, 17, 40)},
        {90, utcMsAt(10, 17, 23), utcMsAt(10, 18, 30), utcMsAt(10, 20, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        CalcerRig rig(c.start);
        rig.settings.leqSamples = c.seconds * 8;
        rig.reset();
        ASSERT_TRUE(rig.calcer.IsValidSetup());
        expectTime(rig.wert.GetNextBlockTimeUTC(), dateTimeFromUnixMs(c.firstEnd), "first end");
        if (c.firstEnd - c.start <= 120'000) {
            rig.run((c.firstEnd - c.start) / 25 + 1, kOneSample, CalcerRig::NoSecondChannel{}, 1);
            EXPECT_EQ(argsOf(rig.drain(), 49).size(), 2u);  // set up, and the first block closed
            expectTime(rig.wert.GetNextBlockTimeUTC(), dateTimeFromUnixMs(c.secondEnd), "second end");
        }
    }
}

// Value records are stamped with clock-aligned interval ends in local time; an interval of at
// least a minute is counted in whole minutes from the full hour.
TEST(CalcerTimingTest, ValueRecordStamps) {
    struct Case {
        std::int64_t start;
        int interval;
        std::vector<std::int64_t> stamps;  // UTC
    };
    const Case cases[] = {
        {utcMsAt(12, 0, 7, 500), 10, {utcMsAt(12, 0, 10), utcMsAt(12, 0, 20), utcMsAt(12, 0, 30)}},
        {utcMsAt(12, 7, 30), 300, {utcMsAt(12, 10, 0), utcMsAt(12, 15, 0), utcMsAt(12, 20, 0)}},
        {utcMsAt(12, 0, 0), 10, {utcMsAt(12, 0, 10), utcMsAt(12, 0, 20)}},
        {utcMsAt(12, 59, 55), 60, {utcMsAt(13, 0, 0), utcMsAt(13, 1, 0)}},
        {utcMsAt(12, 0, 7, 500), 0, {utcMsAt(12, 0, 8), utcMsAt(12, 0, 9), utcMsAt(12, 0, 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        CalcerRig rig(c.start);
        rig.settings.saveIntervalSec = c.interval;
        rig.reset();
        rig.drain();
        std::vector<std::int64_t> emittedAt;
        for (int pass = 0; pass < 100'000 && emittedAt.size() < c.stamps.size(); ++pass) {
            rig.run(1, kOneSample, CalcerRig::NoSecondChannel{}, 1);
            if (!argsOf(rig.drain(), 47).empty()) {
                emittedAt.push_back(rig.clock.utcMs());
            }
        }
        ASSERT_EQ(emittedAt.size(), c.stamps.size());
        for (std::size_t k = 0; k < c.stamps.size(); ++k) {
            EXPECT_EQ(emittedAt[k], c.stamps[k]) << k;  // in the first pass at or after the stamp
            TSaveIT6 record;
            ASSERT_TRUE(rig.wert.GetSaveData(static_cast<std::int32_t>(k + 1), record));
            expectTime(record.TimeStamp, dateTimeFromUnixMs(c.stamps[k] + test::kLocalOffsetMs), "stamp");
        }
    }
}

// A value record carries the largest Leq, short Leq and peak of its interval, not the values at
// its stamp; after 21 records the first is gone.
TEST(CalcerTimingTest, ValueRecordsHoldTheIntervalMaxima) {
    CalcerRig rig(utcMsAt(9, 0, 0));
    rig.settings.filter = {kZ, kZ, kZ};
    rig.settings.korr = {100.0, 100.0, 100.0};
    rig.settings.leqSamples = -8;
    rig.settings.samplesLeqKurz = 8;
    rig.settings.saveIntervalSec = 10;
    rig.reset();
    // 2 s at 94 dB at the start of the first interval, then 40 dB to its end.
    rig.run(400, [](std::int64_t i) { return i < 96000 ? 0.5 : 0.001; });
    TSaveIT6 record;
    ASSERT_TRUE(rig.wert.GetSaveData(1, record));
    const double loud = 100.0 + 20.0 * std::log10(0.5);
    EXPECT_NEAR(record.LeqK, loud, 1e-6);
    EXPECT_NEAR(record.leq, loud, 1e-6);
    EXPECT_NEAR(record.Peak, loud, 1e-6);
    double leqk = 0.0;
    std::int32_t blocks = 0;
    rig.wert.GetLeqk(leqk, blocks);
    EXPECT_NEAR(leqk, 40.0, 1e-6);

    rig.run(20 * 400, [](std::int64_t) { return 0.001; });
    EXPECT_EQ(argsOf(rig.drain(), 47).back(), 21);
    EXPECT_FALSE(rig.wert.GetSaveData(1, record));
    EXPECT_EQ(record.id, -1);
    EXPECT_EQ(+record.leq, -1.0);
    EXPECT_EQ(+record.LeqK, -1.0);
    ASSERT_TRUE(rig.wert.GetSaveData(2, record));
    EXPECT_NEAR(record.leq, 40.0, 1e-6);
}

// Notifications of a quiet start and a loud part against warning and limit levels.
TEST(CalcerTimingTest, LevelStatesAndNotifications) {
    CalcerRig rig(utcMsAt(20, 0, 0));
    rig.settings.filter = {kZ, kZ, kZ};
    rig.settings.korr = {100.0, 100.0, 100.0};
    rig.settings.leqSamples = -16;
    rig.settings.samplesLeqKurz = 8;
    rig.settings.limitCorrected = {90.0, 92.0, 99.0};
    rig.settings.warnCorrected = {85.0, 86.0, 96.0};
    rig.reset();
    rig.drain();

    rig.run(80, [](std::int64_t) { return 0.01; });  // 60 dB
    std::vector<Command> quiet = rig.drain();
    EXPECT_EQ(argsOf(quiet, 57), std::vector<std::int64_t>{0});
    EXPECT_EQ(argsOf(quiet, 56), std::vector<std::int64_t>{0});
    EXPECT_EQ(argsOf(quiet, 55), std::vector<std::int64_t>{0});
    EXPECT_EQ(argsOf(quiet, 45).size(), 16u);  // 16 blocks completed in 16 of the 80 passes
    EXPECT_EQ(argsOf(quiet, 45)[0], 15);
    EXPECT_FALSE(argsOf(quiet, 48).empty());
    EXPECT_TRUE(argsOf(quiet, 54).empty());

    // 97 dB: the peak lies between its warning (96) and limit (99) levels; both equivalent
    // levels rise through their warning levels into their limits.
    rig.run(80, [](std::int64_t) { return std::pow(10.0, -3.0 / 20.0); });
    std::vector<Command> loud = rig.drain();
    EXPECT_EQ(argsOf(loud, 57), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(argsOf(loud, 56), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(argsOf(loud, 55), std::vector<std::int64_t>{1});
    EXPECT_EQ(argsOf(loud, 54), std::vector<std::int64_t>{2});  // the first exceedance only
    EXPECT_FALSE(argsOf(loud, 46).empty());
    EXPECT_GT(rig.calcer.GetLeqHighTime(), 10.0);

    // With the notification switch off only the states (and 52, 54, 72) still arrive.
    rig.settings.notificationsOn = false;
    rig.run(80, [](std::int64_t) { return 0.01; });
    std::vector<Command> off = rig.drain();
    for (const int code : {45, 46, 47, 48, 49}) {
        EXPECT_TRUE(argsOf(off, code).empty()) << code;
    }
    EXPECT_EQ(argsOf(off, 57), (std::vector<std::int64_t>{1, 0}));
}

// A timed measurement (sliding Leq, 1 minute) posts 52 with the record at its end.
TEST(CalcerTimingTest, TimedMeasurementEnds) {
    CalcerRig rig(utcMsAt(8, 0, 0));
    rig.settings.leqSamples = -80;
    rig.settings.messDauerMin = 1;
    rig.settings.saveIntervalSec = 10;
    rig.reset();
    rig.run(59 * 40 + 39, kOneSample, CalcerRig::NoSecondChannel{}, 1);
    EXPECT_TRUE(argsOf(rig.drain(), 52).empty());
    rig.run(1, kOneSample, CalcerRig::NoSecondChannel{}, 1);
    const std::vector<Command> end = rig.drain();
    EXPECT_EQ(argsOf(end, 52), std::vector<std::int64_t>{3});
    EXPECT_EQ(argsOf(end, 47), std::vector<std::int64_t>{6});
}

// The stop closes the current block and emits the last value record in the next pass, also when
// no samples arrive any more, and then sets the stop event; the block is not restarted.
TEST(CalcerTimingTest, StopClosesBlockAndRecordThenSignals) {
    for (const bool audioStillRunning : {true, false}) {
        SCOPED_TRACE(audioStillRunning);
        CalcerRig rig(utcMsAt(14, 3, 0));
        rig.reset();
        rig.run(400, kTone);
        rig.drain();
        rig.calcer.StopIt();
        EXPECT_FALSE(rig.calcer.EvCalcerStopped.wait(0));
        if (audioStillRunning) {
            rig.run(1, kTone);
        } else {
            rig.tick();
        }
        EXPECT_TRUE(rig.calcer.EvCalcerStopped.wait(0));
        const std::vector<Command> stop = rig.drain();
        EXPECT_EQ(argsOf(stop, 47), std::vector<std::int64_t>{2});
        EXPECT_TRUE(argsOf(stop, 49).empty());
        const TBlockDaten7 block = rig.wert.GetBlockData();
        EXPECT_EQ(block.id, 1);
        expectTime(block.ende, localAt(14, 3, 10, 25), "end");
        EXPECT_EQ(rig.calcer.GetBlockCountSoll(), 80);
        EXPECT_EQ(block.valDif, 0);
        TSaveIT6 record;
        ASSERT_TRUE(rig.wert.GetSaveData(2, record));
        expectTime(record.TimeStamp, localAt(14, 3, 20), "last record stamp");

        rig.run(1, kTone);  // the calculator runs on
        EXPECT_FALSE(rig.calcer.EvCalcerStopped.wait(0));
        EXPECT_TRUE(argsOf(rig.drain(), 47).empty());
    }
}

// The network offset moves every time the calculator computes, with and without a reset.
TEST(CalcerTimingTest, NetworkOffset) {
    CalcerRig rig(utcMsAt(12, 0, 0));
    rig.settings.saveIntervalSec = 10;
    rig.reset(-3000);  // corrected time 11:59:57: first record at 12:00:00 corrected
    rig.run(119, kOneSample, CalcerRig::NoSecondChannel{}, 1);
    EXPECT_TRUE(argsOf(rig.drain(), 47).empty());
    rig.run(1, kOneSample, CalcerRig::NoSecondChannel{}, 1);
    EXPECT_EQ(argsOf(rig.drain(), 47), std::vector<std::int64_t>{1});
    EXPECT_EQ(rig.clock.utcMs(), utcMsAt(12, 0, 3));

    rig.calcer.NewOffset(4000);  // corrected 12:00:07: next record at 12:00:10 corrected
    rig.run(119, kOneSample, CalcerRig::NoSecondChannel{}, 1);
    EXPECT_TRUE(argsOf(rig.drain(), 47).empty());
    rig.run(1, kOneSample, CalcerRig::NoSecondChannel{}, 1);
    EXPECT_EQ(argsOf(rig.drain(), 47), std::vector<std::int64_t>{2});
    EXPECT_EQ(rig.calcer.GetSaveCount(), 2);
    TSaveIT6 record;
    ASSERT_TRUE(rig.wert.GetSaveData(2, record));
    expectTime(record.TimeStamp, localAt(12, 0, 10), "stamp in corrected time");
}

// A reset starts over: samples stored before it are skipped, maxima and records cleared, the
// record numbers start at 1 again.
TEST(CalcerTimingTest, ResetStartsOver) {
    CalcerRig rig(utcMsAt(16, 0, 0));
    rig.settings.filter = {kZ, kZ, kZ};
    rig.settings.korr = {100.0, 100.0, 100.0};
    rig.settings.leqSamples = -8;
    rig.settings.samplesLeqKurz = 8;
    rig.reset();
    rig.run(400, [](std::int64_t) { return 0.5; });
    EXPECT_NEAR(rig.wert.GetMaxLeq(), 100.0 + 20.0 * std::log10(0.5), 1e-6);

    std::vector<double> loud(24000, 1.0);
    StoreFrames(rig.rings, planarLayout(loud.data()), TSampleFormat::sfFloat64, 24000, false, false);
    rig.reset();
    EXPECT_EQ(rig.wert.GetMaxLeq(), 0.0);
    TSaveIT6 record;
    EXPECT_FALSE(rig.wert.GetSaveData(-1, record));
    rig.run(400, [](std::int64_t) { return 0.01; });
    EXPECT_NEAR(rig.wert.GetMaxLeq(), 60.0, 1e-6);
    EXPECT_NEAR(rig.wert.GetMaxPeak(), 60.0, 1e-6);
    ASSERT_TRUE(rig.wert.GetSaveData(1, record));
    EXPECT_NEAR(record.leq, 60.0, 1e-6);
}

// The thread: ticks on a 25 ms grid that starts at the next full second; StopIt is confirmed by
// the stop event within the caller's 2500 ms; Terminate ends it.
TEST(CalcerTimingTest, ThreadTicksFromTheNextFullSecondAndConfirmsTheStop) {
    CalcerRig rig(utcMsAt(10, 0, 0, 400));
    rig.calcer.ResetCalculation(0);
    rig.calcer.Start();
    ASSERT_TRUE(rig.calcer.IsRunning());

    rig.clock.setUtcMs(utcMsAt(10, 0, 0, 990));
    EXPECT_FALSE(rig.queue.waitForCommand(100));  // no tick before the full second
    rig.clock.setUtcMs(utcMsAt(10, 0, 1, 0));
    ASSERT_TRUE(rig.queue.waitForCommand(2000));  // the reset sets up the 30-minute blocks
    EXPECT_EQ(argsOf(rig.drain(), 49), std::vector<std::int64_t>{0});

    std::vector<double> samples(9600, 0.25);
    StoreFrames(rig.rings, planarLayout(samples.data()), TSampleFormat::sfFloat64, 9600, false, false);
    rig.clock.setUtcMs(utcMsAt(10, 0, 1, 25));
    ASSERT_TRUE(rig.queue.waitForCommand(2000));  // the pass posts the first states

    rig.calcer.StopIt();
    rig.clock.setUtcMs(utcMsAt(10, 0, 1, 50));
    ASSERT_TRUE(rig.calcer.EvCalcerStopped.wait(2500));
    EXPECT_EQ(rig.wert.GetBlockData().id, 1);

    rig.calcer.Terminate();
    EXPECT_FALSE(rig.calcer.IsRunning());
}

}  // namespace
}  // namespace dezimo
