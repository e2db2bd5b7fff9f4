// The exponential time weightings F, S and I of the peak slot, measured through the level
// calculator against the reference responses of the standards: the 4 kHz tone-burst responses
// relative to the steady level and the decay rate after a steady signal stops.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "CalcerRig.h"
#include "engine/SampleRings.h"
#include "records/DzmRecords.h"

namespace dezimo {
namespace {

using test::CalcerRig;
using test::kPassSamples;

constexpr double kOffsetDb = 100.0;
constexpr double kAmplitude = 0.5;
constexpr std::int64_t kSilenceSamples = kSampleRate;  // before and after a burst

// 4 kHz has 12 samples a cycle at 48 kHz, so every burst duration below (down to one cycle,
// 0.25 ms) is a whole number of cycles, each starting at phase 0.
double tone(std::int64_t n) {
    return kAmplitude * std::sin(2.0 * std::numbers::pi * 4000.0 * static_cast<double>(n) / kSampleRate);
}

// A rig measuring the unweighted (Z) signal in the peak slot with the time weighting `code`.
struct WeightingRig : CalcerRig {
    explicit WeightingRig(int code) {
        settings.filter = {kFilterA, kFilterA, kFilterZ};
        settings.korr = {kOffsetDb, kOffsetDb, kOffsetDb};
        settings.peakSamples = code;
        reset();
    }
};

std::int64_t passesFor(std::int64_t samples) {
    return (samples + kPassSamples - 1) / kPassSamples;
}

// The largest peak-slot level of the measurement (dB) for a tone burst of `samples` samples
// between a second of silence before and after it.
double burstMaxDb(int code, std::int64_t samples) {
    WeightingRig rig(code);
    EXPECT_TRUE(rig.calcer.IsValidSetup());
    const std::int64_t end = kSilenceSamples + samples;
    rig.run(passesFor(end + kSilenceSamples), [end, samples](std::int64_t n) {
        return n >= end - samples && n < end ? tone(n - (end - samples)) : 0.0;
    });
    return rig.wert.GetMaxPeak();
}

struct Burst {
    double ms;
    double fast;  // dB relative to the steady level
    double slow;
    double impulse;
};

// F and S: the reference tone-burst responses of IEC 61672-1:2013, table 4. I: IEC 60651's
// 10 lg(1 - e^(-Tb/35 ms)) to 0.1 dB (its table gives -3.6, -8.8 and -12.6 dB for 20, 5, 2 ms).
constexpr Burst kBursts[] = {
    {1000.0, 0.0, -2.0, 0.0},   {500.0, -0.1, -4.1, 0.0},   {200.0, -1.0, -7.4, 0.0},
    {100.0, -2.6, -10.2, -0.3}, {50.0, -4.8, -13.1, -1.2},  {20.0, -8.3, -17.0, -3.6},
    {10.0, -11.1, -20.0, -6.1}, {5.0, -14.1, -23.0, -8.8},  {2.0, -18.0, -27.0, -12.6},
    {1.0, -21.0, -30.0, -15.5}, {0.5, -24.0, -33.0, -18.5}, {0.25, -27.0, -36.0, -21.5},
};

// The responses of one weighting: within 0.5 dB from 1 s down to 10 ms, within 1 dB below.
void expectBurstResponses(int code, double Burst::*reference) {
    const double steady = burstMaxDb(code, 10 * kSampleRate);
    // The steady level is the mean square of the sine: 20 lg(0.5 / sqrt 2) + offset.
    EXPECT_NEAR(steady, kOffsetDb + 20.0 * std::log10(kAmplitude / std::numbers::sqrt2), 0.01);
    for (const Burst& b : kBursts) {
        SCOPED_TRACE(b.ms);
        const auto samples = static_cast<std::int64_t>(std::lround(b.ms * kSampleRate / 1000.0));
        ASSERT_EQ(samples % 12, 0);
        const double tolerance = b.ms >= 10.0 ? 0.5 : 1.0;
        EXPECT_NEAR(burstMaxDb(code, samples) - steady, b.*reference, tolerance);
    }
}

TEST(CalcerTimeWeightingTest, FastToneBursts) {
    expectBurstResponses(kPeakWeightingIecFast, &Burst::fast);
}

TEST(CalcerTimeWeightingTest, SlowToneBursts) {
    expectBurstResponses(kPeakWeightingIecSlow, &Burst::slow);
}

TEST(CalcerTimeWeightingTest, ImpulseToneBursts) {
    expectBurstResponses(kPeakWeightingIecImpulse, &Burst::impulse);
}

// After a steady sine stops the level falls at 10 lg(e) / tau dB per second: 34.7 (F), 4.3 (S),
// and 2.9 (I, its 1.5 s detector). Measured on both microphones from the held peaks read once a
// pass, between two times after the stop.
TEST(CalcerTimeWeightingTest, DecayAfterASteadySignalStops) {
    struct Case {
        const char* name;
        int code;
        double dbPerSecond;
        int fromPass;  // 25 ms passes after the stop
        int toPass;
    };
    const Case cases[] = {
        {"F", kPeakWeightingIecFast, 34.7, 4, 20},
        {"S", kPeakWeightingIecSlow, 4.3, 20, 120},
        {"I", kPeakWeightingIecImpulse, 2.9, 20, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeightingRig rig(c.code);
        rig.settings.inputAssign = 3;  // two microphones
        rig.reset();
        rig.run(passesFor(10 * kSampleRate), tone, tone);
        double peak1 = 0.0;
        double peak2 = 0.0;
        rig.wert.GetPeak(peak1, peak2);  // clears the holds
        const auto silence = [](std::int64_t) { return 0.0; };
        std::vector<double> levels1, levels2;
        for (int pass = 0; pass <= c.toPass; ++pass) {
            rig.run(1, silence, silence);
            rig.wert.GetPeak(peak1, peak2);
            levels1.push_back(20.0 * std::log10(peak1));
            levels2.push_back(20.0 * std::log10(peak2));
        }
        const double seconds = (c.toPass - c.fromPass) * 0.025;
        const double rate1 = (levels1[c.fromPass] - levels1[c.toPass]) / seconds;
        const double rate2 = (levels2[c.fromPass] - levels2[c.toPass]) / seconds;
        EXPECT_NEAR(rate1, c.dbPerSecond, 0.1 * c.dbPerSecond);
        EXPECT_NEAR(rate2, c.dbPerSecond, 0.1 * c.dbPerSecond);
    }
}

// A long silence ends the weighted level in 0 (no value) instead of letting it fall for ever:
// F falls below -300 dB relative to full scale within 12 s.
TEST(CalcerTimeWeightingTest, ALongSilenceEndsTheLevel) {
    WeightingRig rig(kPeakWeightingIecFast);
    const auto silence = [](std::int64_t) { return 0.0; };
    rig.run(passesFor(kSampleRate), tone);
    rig.run(passesFor(12 * kSampleRate), silence);
    double peak1 = 0.0;
    double peak2 = 0.0;
    rig.wert.GetPeak(peak1, peak2);  // the largest since the tone stopped
    EXPECT_GT(peak1, 0.0);
    rig.run(1, silence);
    rig.wert.GetPeak(peak1, peak2);
    EXPECT_EQ(peak1, 0.0);
}

// The limit and the maxima take the weighted level: a steady sine reads its mean-square level,
// 20 lg(0.5 / sqrt 2) + 100 = 91.0 dB, in the held peak, the value record and the peak state.
TEST(CalcerTimeWeightingTest, LimitAndValueRecordsTakeTheWeightedLevel) {
    struct Case {
        double limitDb;
        ThresholdState state;
    };
    for (const Case& c : {Case{90.5, ThresholdState::OverLimit}, Case{91.5, ThresholdState::BelowWarning}}) {
        SCOPED_TRACE(c.limitDb);
        WeightingRig rig(kPeakWeightingIecFast);
        rig.settings.limitCorrected[2] = c.limitDb;
        rig.settings.warnCorrected[2] = c.limitDb;
        rig.reset();
        rig.run(passesFor(11 * kSampleRate), tone);
        EXPECT_EQ(test::argsOf(rig.drain(), 55).back(), static_cast<int>(c.state));
        TSaveIT6 record{};
        rig.wert.GetSaveData(-1, record);
        EXPECT_NEAR(record.Peak, 90.97, 0.01);
    }
}

}  // namespace
}  // namespace dezimo
