// The calibration procedure on levels made up for the case: the live check's verdicts, the
// stability window, which ticks count, and the checks after the measurement.

#include <gtest/gtest.h>

#include <cmath>

#include "calibration/CalibrationRun.h"

namespace dezimo {
namespace {

double amplitude(double db) {
    return std::pow(10.0, db / 20.0);
}

// Levels of a sine whose peak is at `peakDbfs`: RMS 3.01 dB lower; short-Leq energy `energy`.
CalibrationLevels sineLevels(double peakDbfs, double energy = 0.0) {
    return {amplitude(peakDbfs), amplitude(peakDbfs) / std::sqrt(2.0), energy};
}

CalibrationSetup setupFor(CalibrationPurpose purpose) {
    CalibrationSetup setup;
    setup.purpose = purpose;
    setup.refVal = 94.0;
    setup.highestLimitDb = 135.0;
    setup.storedCalibrationDb = 124.0;
    return setup;
}

// Runs the live check with `levels` until ready (at most 20 ticks); true when it got ready.
bool liveCheck(CalibrationRun& run, const CalibrationLevels& levels) {
    run.startLiveCheck();
    for (int i = 0; i < 20; ++i) {
        run.tick(levels);
        if (run.readyToMeasure()) {
            return true;
        }
    }
    return false;
}

TEST(CalibrationRun, BecomesReadyAfterTheRingAndSixGoodTicks) {
    CalibrationRun run(setupFor(CalibrationPurpose::Calibration));
    run.startLiveCheck();
    for (int tick = 1; tick <= 7; ++tick) {
        run.tick(sineLevels(-27.0));
        EXPECT_FALSE(run.readyToMeasure()) << tick;
    }
    EXPECT_TRUE(run.liveCheck().evaluated);
    // The good ticks start at -1; tick 2 fills the ring; a bad tick starts the count again.
    run.tick(CalibrationLevels{});
    EXPECT_EQ(run.liveCheck().goodTicks, -1);
    for (int tick = 1; tick <= 7; ++tick) {
        run.tick(sineLevels(-27.0));
    }
    EXPECT_TRUE(run.readyToMeasure());
    EXPECT_NEAR(run.liveCheck().impliedMaximumDb, 121.0, 1e-9);
    EXPECT_NEAR(run.liveCheck().crestDb, 20.0 * std::log10(std::sqrt(2.0)), 1e-9);
    EXPECT_TRUE(run.startMeasurement());
    EXPECT_FALSE(run.startMeasurement());  // once measuring, not again
}

struct LiveCase {
    const char* name;
    CalibrationPurpose purpose;
    CalibrationLevels levels;
    bool ready;
    int lamp;  // calibration: the lit lamp
};

void PrintTo(const LiveCase& c, std::ostream* out) {
    *out << c.name;
}

class LiveCheckTable : public ::testing::TestWithParam<LiveCase> {};

TEST_P(LiveCheckTable, JudgesTheInput) {
    const LiveCase& c = GetParam();
    CalibrationRun run(setupFor(c.purpose));
    EXPECT_EQ(liveCheck(run, c.levels), c.ready);
    if (c.purpose == CalibrationPurpose::Calibration) {
        EXPECT_EQ(run.liveCheck().lamp, c.lamp);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiveCheckTable,
    ::testing::Values(
        // Implied maximum 94 - peak against the highest limit 135 dB.
        LiveCase{"lamp1_below_limit_minus_20", CalibrationPurpose::Calibration, sineLevels(-20.0), true, 1},
        LiveCase{"lamp3_just_below_limit", CalibrationPurpose::Calibration, sineLevels(-40.5), true, 3},
        LiveCase{"lamp4_at_limit", CalibrationPurpose::Calibration, sineLevels(-41.0), true, 4},
        LiveCase{"lamp6_15_above", CalibrationPurpose::Calibration, sineLevels(-56.0), true, 6},
        LiveCase{"silence", CalibrationPurpose::Calibration, CalibrationLevels{}, false, 0},
        LiveCase{"below_minus_60", CalibrationPurpose::Calibration, sineLevels(-60.5), false, 0},
        LiveCase{"crest_beyond_50",
                 CalibrationPurpose::Calibration,
                 {amplitude(-10.0), amplitude(-61.0), 0.0},
                 false,
                 0},
        LiveCase{"check_sine", CalibrationPurpose::CheckBefore, sineLevels(-27.0), true, 0},
        LiveCase{"check_crest_5",
                 CalibrationPurpose::CheckBefore,
                 {amplitude(-27.0), amplitude(-32.0), 0.0},
                 false,
                 0},
        // 94 - (-20) = 114: 10 dB from the stored 124 dB.
        LiveCase{"check_10_dB_off", CalibrationPurpose::CheckAfter, sineLevels(-20.0), false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Feeds a whole measurement: `levels(tick)` for ticks 1..total.
template <typename Levels>
void measure(CalibrationRun& run, Levels levels) {
    ASSERT_TRUE(liveCheck(run, sineLevels(-27.0)));
    ASSERT_TRUE(run.startMeasurement());
    for (int tick = 1; tick <= run.ticksTotal() && run.phase() == CalibrationPhase::Measuring; ++tick) {
        run.tick(levels(tick));
    }
}

// 2^-10 has the level -30.0 dB exactly in the program's level scale (3 dB per doubling).
const double kEnergyMinus30 = std::pow(2.0, -10.0);

TEST(CalibrationRun, CalibratorAtMinus30GivesItsValueFromTheLastFifteenSecondsOnly) {
    CalibrationRun run(setupFor(CalibrationPurpose::Calibration));
    EXPECT_EQ(run.remainingSeconds(), 25);
    measure(run,
            [](int tick) { return sineLevels(-27.0, tick <= 60 ? kEnergyMinus30 / 4.0 : kEnergyMinus30); });
    ASSERT_EQ(run.phase(), CalibrationPhase::Finished);
    const CalibrationResult& r = *run.result();
    EXPECT_NEAR(r.calibrationDb, 124.0, 1e-9);
    EXPECT_EQ(r.calculatedMaximumDb, 121.0);
    EXPECT_NEAR(r.crestDb, 3.0, 1e-9);
    EXPECT_TRUE(r.headroomTooLow);  // 135 dB above 121 dB
    EXPECT_EQ(run.remainingSeconds(), 0);
}

TEST(CalibrationRun, StabilityWindowIsFixedAtTickNine) {
    for (const double drift : {1.4, 1.6, -1.4, -1.6}) {
        CalibrationRun run(setupFor(CalibrationPurpose::Calibration));
        // Louder before tick 9 does not count; the drift comes after.
        measure(run, [&](int tick) {
            return sineLevels(tick < 9 ? -20.0 : tick < 50 ? -27.0 : -27.0 + drift, kEnergyMinus30);
        });
        EXPECT_EQ(run.phase(), std::abs(drift) > 1.5 ? CalibrationPhase::Aborted : CalibrationPhase::Finished)
            << drift;
    }
}

TEST(CalibrationRun, FunctionCheckTakes75TicksAndReportsItsDeviation) {
    CalibrationRun run(setupFor(CalibrationPurpose::CheckAfter));
    EXPECT_EQ(run.remainingSeconds(), 19);  // 18.75 s rounded up
    // 2^0.2 times the energy: 0.6 dB louder, a value 0.6 dB below the stored 124 dB.
    measure(run, [](int) { return sineLevels(-27.0, kEnergyMinus30 * std::pow(2.0, 0.2)); });
    ASSERT_EQ(run.phase(), CalibrationPhase::Finished);
    EXPECT_EQ(run.ticksDone(), kFunctionCheckTicks);
    EXPECT_NEAR(run.result()->checkDeviationDb, 0.6, 1e-9);
    EXPECT_FALSE(run.result()->headroomTooLow);
    EXPECT_EQ(run.result()->logDifferenceDb, kLogDifferenceUnknown);
}

TEST(CalibrationRun, LogDeviationNoticeAboveAQuarterDecibel) {
    for (const auto& [logged, notice] :
         {std::pair{123.7, true}, std::pair{123.8, false}, std::pair{124.3, true}}) {
        CalibrationSetup setup = setupFor(CalibrationPurpose::Calibration);
        setup.loggedCalibrationDb = logged;
        CalibrationRun run(setup);
        measure(run, [](int) { return sineLevels(-27.0, kEnergyMinus30); });
        ASSERT_TRUE(run.result());
        EXPECT_NEAR(run.result()->logDifferenceDb, 124.0 - logged, 1e-9);
        EXPECT_EQ(run.result()->logNotice, notice) << logged;
    }
}

TEST(ReferenceLevelEntry, AcceptsNumbersFrom30To170InTheLocaleNotation) {
    const struct {
        const char* text;
        char decimal;
        std::optional<double> value;
    } cases[] = {
        {"94", ',', 94.0}, {"94,0", ',', 94.0}, {"114.0", '.', 114.0}, {" 170 ", '.', 170.0},
        {"29,9", ',', {}}, {"170,1", ',', {}},  {"94.0", ',', {}},     {"", '.', {}},
        {"9 4", '.', {}},  {"94dB", '.', {}},   {"nan", '.', {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseReferenceLevel(c.text, c.decimal), c.value) << c.text;
    }
}

}  // namespace
}  // namespace dezimo
