// The run controller on the real level calculator, driven pass by pass on the virtual clock:
// what a stop in the middle of a fixed block leaves in the record and in the file.

#include <gtest/gtest.h>

#include <cmath>

#include "data/DzmFile.h"
#include "data/DzmImage.h"
#include "data/FileDialogPort.h"
#include "tests/app/RunControllerRig.h"

namespace dezimo::test {
namespace {

// Equivalent level of a sine of peak amplitude a with the offset K (its level at full scale),
// when its energy is spread over `share` of the averaging time: K + 10 log10(a^2 / 2 * share).
// A 1 kHz tone passes the A weighting unchanged.
double sineLeq(double offsetDb, double amplitude, double share = 1.0) {
    return offsetDb + 10.0 * std::log10(amplitude * amplitude / 2.0 * share);
}

constexpr double kMillisecond = 1.0 / 86'400'000.0;

TEST(RunWithEngine, AStopDuringAFixedBlockStoresThePartialBlockEndingAtTheStop) {
    RunControllerRig rig(EngineKind::Real);
    TDZPreset oneMinuteBlocks = dinPreset();
    oneMinuteBlocks.messungen[kSlotLeq].Dauer = 60;
    rig.current.SetDrawInterval(10);
    rig.makeReady(140.0, oneMinuteBlocks);
    rig.start();

    const double amplitude = 0.01;  // -40 dBFS peak
    rig.feedSine(90.0, amplitude);  // 20:00:00 to 20:01:30
    const TDateTime stopAt = rig.clock.NowCorrected();
    ASSERT_EQ(stopAt, eveningAt(1, 30));
    rig.controller.StopMessung(StopMode::Timed);
    ASSERT_EQ(rig.controller.Phase(), RunPhase::Idle);

    ASSERT_EQ(rig.running.GetNumBlocks(), 2);
    TBlockDaten7 full, partial;
    ASSERT_TRUE(rig.running.GetBlock(0, full));
    ASSERT_TRUE(rig.running.GetBlock(1, partial));
    // The first block closes with the first pass after 20:01:00; the second runs from there to
    // the stop.
    EXPECT_NEAR(+full.ende, eveningAt(1, 0), 30 * kMillisecond);
    EXPECT_EQ(+partial.start, +full.ende);
    EXPECT_EQ(+partial.ende, stopAt);
    EXPECT_EQ(rig.running.GetStopTime(), stopAt);
    EXPECT_EQ(partial.remark.str(), "---");  // no 125 ms block of the 30 s is missing
    // The Leq of a fixed block is the energy of the block over its whole length, so the 30 s
    // measured of the 60 s block give 3 dB less.
    const double expected = sineLeq(140.0, amplitude);
    const double expectedPartial = sineLeq(140.0, amplitude, 30.0 / 60.0);
    EXPECT_NEAR(+full.leq, expected, 0.05);
    EXPECT_NEAR(+partial.leq, expectedPartial, 0.05);

    // Value records every 10 s from the start on, and the last one emitted by the stop.
    const int values = rig.running.GetWerteAnzahl();
    EXPECT_EQ(values, 10);
    for (int i = 0; i < values; ++i) {
        EXPECT_EQ(rig.running.GetWert(i).id, i + 1);
    }
    EXPECT_NEAR(+rig.running.GetWert(5).leq, expected, 0.05);  // 20:01:00, the end of the full block
    EXPECT_NEAR(rig.running.GetWert(values - 1).leq, expectedPartial, 0.05);
    EXPECT_NEAR(rig.running.GetMaxData().maxLeqVal, expected, 0.05);

    TDaten loaded(rig.clock);
    ScriptedFileDialogs dialogs;
    ASSERT_EQ(LoadFromFile(loaded, rig.running.GetSaveName(), LoadMode::Full, dialogs),
              LoadResult::Succeeded);
    EXPECT_EQ(loaded.GetNumBlocks(), 2);
    EXPECT_EQ(loaded.GetWerteAnzahl(), values);
    TBlockDaten7 loadedPartial;
    ASSERT_TRUE(loaded.GetBlock(1, loadedPartial));
    EXPECT_EQ(+loadedPartial.ende, stopAt);
}

}  // namespace
}  // namespace dezimo::test
