// Calibrations with real signals through the real engine: the generator, a WAV file and signals
// made for the faults (too quiet, clipped, wandering, wrong frequency), offline on a virtual
// clock. The expected calibration value is worked out from the definitions: a sine of amplitude
// A has the mean square A^2/2, and the calibration value is the number of dB that turns the
// level of the calibrator's signal relative to full scale into the calibrator's level.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "audio/FileSource.h"
#include "audio/SignalGenerator.h"
#include "audio/SourceDriver.h"
#include "calibration/CalibrationFeed.h"
#include "engine/Calcer.h"
#include "engine/WertCreate.h"
#include "tests/audio/TestAudioFiles.h"

namespace dezimo {
namespace {

constexpr double kRate = 48000.0;
const std::int64_t kStartMs = unixMsFromDateTime(encodeDateTime({2026, 12, 13, 20, 0, 0, 0}));

// A mono source of `seconds` of samples from a function of the frame index.
class FunctionSource final : public audio::SampleSource {
public:
    FunctionSource(std::function<double(std::int64_t)> signal, double seconds)
        : m_signal(std::move(signal)), m_total(std::llround(seconds * kRate)) {}

    int channelCount() const override { return 1; }
    std::int64_t totalFrames() const override { return m_total; }
    std::string describe() const override { return "test signal"; }
    Result<audio::SourceBlock> read(int maxFrames) override {
        const int n = static_cast<int>(std::min<std::int64_t>(maxFrames, m_total - m_position));
        m_block.resize(static_cast<std::size_t>(std::max(n, 0)));
        for (int i = 0; i < n; ++i) {
            m_block[static_cast<std::size_t>(i)] = m_signal(m_position + i);
        }
        m_position += n;
        audio::SourceBlock block;
        block.frames = m_block.data();
        block.frameCount = n;
        return block;
    }

private:
    std::function<double(std::int64_t)> m_signal;
    std::int64_t m_total;
    std::int64_t m_position = 0;
    std::vector<double> m_block;
};

double amplitudeOf(double dbfs) {
    return std::pow(10.0, dbfs / 20.0);
}

std::function<double(std::int64_t)> sine(double hz, double dbfs) {
    const double a = amplitudeOf(dbfs);
    return [=](std::int64_t n) {
        return a * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(n) / kRate);
    };
}

// The calibration value a calibrator of `refDb` gives with a sine of amplitude A: the level of a
// signal of constant magnitude 1 (mean square 1), so that the sine's mean square A^2/2 reads
// refDb: value = refDb - 10 log10(A^2/2).
double expectedCalibration(double refDb, double dbfs) {
    const double a = amplitudeOf(dbfs);
    return refDb - 10.0 * std::log10(a * a / 2.0);
}

struct Outcome {
    FeedEnd end = FeedEnd::Stopped;
    CalibrationRun run;
};

Outcome calibrate(audio::SampleSource& source, CalibrationSetup setup,
                  std::function<bool(const CalibrationRun&)> after = {}) {
    Outcome out{FeedEnd::Stopped, CalibrationRun(setup)};
    EngineSettingsValues program;  // LAeq, LAeq,10s, LCpeak as the built-in regulation
    FeedOptions options;
    options.maxLiveCheckSeconds = 10.0;
    options.afterTick = std::move(after);
    CalibrationFeed feed(out.run, program, options);
    VirtualClock clock(kStartMs);
    const Result<FeedEnd> end = feed.runOffline(source, clock);
    EXPECT_TRUE(end) << (end ? "" : end.error());
    out.end = end ? end.value() : FeedEnd::Stopped;
    return out;
}

CalibrationSetup calibratorSetup(double refDb) {
    CalibrationSetup setup;
    setup.refVal = refDb;
    setup.highestLimitDb = 135.0;
    return setup;
}

// The short Leq of `seconds` of the signal, measured with the calibration value as level offset
// of every slot, as the program measures after a calibration.
double measureAfterwards(const std::function<double(std::int64_t)>& signal, double calibrationDb) {
    EngineSettingsValues settings;
    settings.korr = {calibrationDb, calibrationDb, calibrationDb};
    VirtualClock clock(kStartMs);
    SampleRings rings;
    WerteVars werte;
    TWertCreate values(werte, clock);
    TCalcer calcer(clock, rings, werte, &values, &settings, nullptr);
    FunctionSource source(signal, 15.0);
    AudioFlags flags;
    audio::SourceDriver driver(source, rings, flags);
    EXPECT_TRUE(driver.runOffline(clock, calcer, [] { return true; }));
    double leqk = 0.0;
    std::int32_t blocks = 0;
    values.GetLeqk(leqk, blocks);
    return leqk;
}

struct SignalCase {
    const char* name;
    double refDb;
    double dbfs;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

class CalibratorSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CalibratorSignal, GeneratorSineGivesTheCalibrationValueAndMeasuresTheCalibratorLevelAfterwards) {
    const SignalCase& c = GetParam();
    audio::GeneratorSignal signal;
    signal.frequencyHz = 1000.0;
    signal.levelDbfs = c.dbfs;
    audio::SignalGenerator generator(signal, 1, std::llround(40.0 * kRate));
    const Outcome out = calibrate(generator, calibratorSetup(c.refDb));
    ASSERT_EQ(out.end, FeedEnd::Finished);
    const CalibrationResult& r = *out.run.result();
    EXPECT_NEAR(r.calibrationDb, expectedCalibration(c.refDb, c.dbfs), 0.05);
    // A sine's crest factor: peak A against RMS A/sqrt(2).
    EXPECT_NEAR(r.crestDb, 20.0 * std::log10(std::sqrt(2.0)), 0.1);
    // Clipping starts at amplitude 1, refDb - 20 log10 A, shown in whole dB.
    EXPECT_EQ(r.calculatedMaximumDb, std::trunc(r.calculatedMaximumDb));
    EXPECT_NEAR(r.calculatedMaximumDb, c.refDb - c.dbfs, 1.0);
    EXPECT_NEAR(measureAfterwards(sine(1000.0, c.dbfs), r.calibrationDb), c.refDb, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Cases, CalibratorSignal,
                         ::testing::Values(SignalCase{"calibrator94_at_minus30", 94.0, -30.0},
                                           SignalCase{"calibrator114_at_minus12_5", 114.0, -12.5},
                                           SignalCase{"calibrator94_at_minus50", 94.0, -50.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalibratorSignal, WavFileGivesTheCalibrationValue) {
    testing::ScratchDir dir;
    const std::string path = dir.file("calibrator.wav");
    ASSERT_TRUE(testing::writeAudioFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 1, 30 * 48000,
                                        testing::sineSignal(1000.0, -20.0, 48000)));
    Result<std::unique_ptr<audio::FileSource>> file = audio::FileSource::open(path, 1);
    ASSERT_TRUE(file) << file.error();
    const Outcome out = calibrate(*file.value(), calibratorSetup(114.0));
    ASSERT_EQ(out.end, FeedEnd::Finished);
    EXPECT_NEAR(out.run.result()->calibrationDb, expectedCalibration(114.0, -20.0), 0.05);
}

// Amplitude `dbfs` until `atSeconds`, then `stepDb` louder.
std::function<double(std::int64_t)> steppedSine(double dbfs, double atSeconds, double stepDb) {
    const auto before = sine(1000.0, dbfs);
    const auto after = sine(1000.0, dbfs + stepDb);
    const auto at = static_cast<std::int64_t>(atSeconds * kRate);
    return [=](std::int64_t n) { return n < at ? before(n) : after(n); };
}

struct FaultCase {
    const char* name;
    std::function<double(std::int64_t)> signal;
    CalibrationPurpose purpose;
    int stopAfterMeasuringTicks;  // 0 = never stop
    FeedEnd expected;
    bool headroomWarning;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class FaultySignal : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultySignal, EndsAsTheChecksSay) {
    const FaultCase& c = GetParam();
    FunctionSource source(c.signal, 40.0);
    CalibrationSetup setup = calibratorSetup(94.0);
    setup.highestLimitDb = 115.0;  // below the 124 dB a -30 dBFS sine allows
    setup.purpose = c.purpose;
    setup.storedCalibrationDb = expectedCalibration(94.0, -30.0);
    const Outcome out = calibrate(source, setup, [&](const CalibrationRun& run) {
        return c.stopAfterMeasuringTicks == 0 || run.phase() != CalibrationPhase::Measuring ||
               run.ticksDone() < c.stopAfterMeasuringTicks;
    });
    EXPECT_EQ(out.end, c.expected);
    EXPECT_EQ(out.run.result().has_value(), c.expected == FeedEnd::Finished);
    if (out.run.result()) {
        EXPECT_EQ(out.run.result()->headroomTooLow, c.headroomWarning);
    }
}

const auto kClipped = [](std::int64_t n) { return std::clamp(sine(1000.0, 6.0)(n), -1.0, 1.0); };

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultySignal,
    ::testing::Values(FaultCase{"steady", sine(1000.0, -30.0), CalibrationPurpose::Calibration, 0,
                                FeedEnd::Finished, false},
                      FaultCase{"too_quiet", sine(1000.0, -61.0), CalibrationPurpose::Calibration, 0,
                                FeedEnd::NotReady, false},
                      FaultCase{"too_loud_for_the_peak_limit", sine(1000.0, -1.0),
                                CalibrationPurpose::Calibration, 0, FeedEnd::Finished, true},
                      FaultCase{"clipping", kClipped, CalibrationPurpose::Calibration, 0, FeedEnd::Finished,
                                true},
                      FaultCase{"wanders_1_6_dB", steppedSine(-30.0, 8.0, 1.6),
                                CalibrationPurpose::Calibration, 0, FeedEnd::Aborted, false},
                      FaultCase{"wanders_1_4_dB", steppedSine(-30.0, 8.0, 1.4),
                                CalibrationPurpose::Calibration, 0, FeedEnd::Finished, false},
                      FaultCase{"check_with_the_calibrator", sine(1000.0, -30.0),
                                CalibrationPurpose::CheckBefore, 0, FeedEnd::Finished, false},
                      FaultCase{"check_with_100_Hz", sine(100.0, -30.0), CalibrationPurpose::CheckBefore, 0,
                                FeedEnd::NotReady, false},
                      FaultCase{"check_far_from_the_calibration", sine(1000.0, -15.0),
                                CalibrationPurpose::CheckAfter, 0, FeedEnd::NotReady, false},
                      FaultCase{"cancelled", sine(1000.0, -30.0), CalibrationPurpose::Calibration, 20,
                                FeedEnd::Stopped, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalibratorSignal, ClippedSineShowsItsLowCrest) {
    FunctionSource source(kClipped, 40.0);
    const Outcome out = calibrate(source, calibratorSetup(94.0));
    ASSERT_TRUE(out.run.result());
    EXPECT_LT(out.run.result()->crestDb, 2.0);
}

}  // namespace
}  // namespace dezimo
