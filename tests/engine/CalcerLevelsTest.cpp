// The levels the calculator computes, checked against energy means computed here in long double
// straight from the samples: equivalent levels of synthetic signals, the full-scale sine, the
// 2-hour and whole-measurement Leq, the 7200 s sliding window, peaks and their hold, channel 2,
// the correction comparison, the raw ring and settings that switch the calculation off.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "engine/LevelConversions.h"
#include "tests/engine/CalcerRig.h"

namespace dezimo {
namespace {

using test::CalcerRig;
using test::kPassSamples;

constexpr std::int32_t kBlock = 6000;
constexpr int kZ = 4;
constexpr int kA = 1;
constexpr int kC = 2;

// Energies of the samples with offset K, straight from the definition in long double:
// 10^((10*log10(x^2) + K) / q), q = 3 / log10(2); a zero sample has energy 0.
std::vector<long double> referenceEnergies(const std::vector<double>& x, double offset) {
    const long double q = 3.0L / std::log10(2.0L);
    std::vector<long double> energies(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const long double v = x[i];
        energies[i] = v != 0.0L ? std::pow(10.0L, (10.0L * std::log10(v * v) + offset) / q) : 0.0L;
    }
    return energies;
}

// Level q*log10(mean energy) of the samples [from, to), the sum divided by `divisor` (default:
// the number of samples).
double referenceLeq(const std::vector<long double>& energies, std::size_t from, std::size_t to,
                    long double divisor = 0.0L) {
    const long double q = 3.0L / std::log10(2.0L);
    long double sum = 0.0L;
    for (std::size_t i = from; i < to; ++i) {
        sum += energies[i];
    }
    const long double n = divisor > 0.0L ? divisor : static_cast<long double>(to - from);
    return static_cast<double>(q * std::log10(sum / n));
}

double referenceLeq(const std::vector<double>& x, std::size_t from, std::size_t to, double offset) {
    return referenceLeq(referenceEnergies(x, offset), from, to);
}

std::vector<double> sine(std::size_t count, double frequency, double amplitude) {
    std::vector<double> x(count);
    for (std::size_t i = 0; i < count; ++i) {
        x[i] = amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / 48000.0);
    }
    return x;
}

// Pink noise: white noise through the Kellet filter, scaled to about -15 dBFS RMS.
std::vector<double> pinkNoise(std::size_t count) {
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    std::vector<double> x(count);
    for (double& v : x) {
        const double w = white(random);
        b0 = 0.99886 * b0 + w * 0.0555179;
        b1 = 0.99332 * b1 + w * 0.0750759;
        b2 = 0.96900 * b2 + w * 0.1538520;
        b3 = 0.86650 * b3 + w * 0.3104856;
        b4 = 0.55000 * b4 + w * 0.5329522;
        b5 = -0.7616 * b5 - w * 0.0168980;
        v = 0.05 * (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362);
        b6 = w * 0.115926;
    }
    return x;
}

// Steps of 2.5 s each at -40, -6, -60, -20, -3 and -30 dBFS (a 997 Hz tone).
std::vector<double> levelSteps(std::size_t count) {
    const double levels[] = {-40.0, -6.0, -60.0, -20.0, -3.0, -30.0};
    std::vector<double> x = sine(count, 997.0, 1.0);
    for (std::size_t i = 0; i < count; ++i) {
        x[i] *= std::pow(10.0, levels[(i / 120000) % 6] / 20.0);
    }
    return x;
}

double leqDb(CalcerRig& rig) {
    double leq = 0.0, progress = 0.0;
    rig.wert.GetLeq(leq, progress);
    return leq;
}

double leqkDb(CalcerRig& rig) {
    double leqk = 0.0;
    std::int32_t blocks = 0;
    rig.wert.GetLeqk(leqk, blocks);
    return leqk;
}

// Sliding Leq (10 s), short Leq (3 s) and the whole-measurement mean after 15 s, unweighted.
TEST(CalcerLevelsTest, LeqOfSyntheticSignalsEqualsTheEnergyMeanOfTheSamples) {
    constexpr std::size_t kCount = 15 * 48000;  // 120 blocks
    struct Case {
        const char* name;
        std::vector<double> signal;
    };
    const Case cases[] = {
        {"sine 440 Hz", sine(kCount, 440.0, 0.3)},
        {"pink noise", pinkNoise(kCount)},
        {"level steps", levelSteps(kCount)},
    };
    constexpr double kOffset = 94.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalcerRig rig;
        rig.settings.filter = {kZ, kZ, kZ};
        rig.settings.korr = {kOffset, kOffset, kOffset};
        rig.settings.leqSamples = -80;
        rig.settings.samplesLeqKurz = 24;
        rig.reset();
        rig.run(kCount / kPassSamples, [&](std::int64_t i) { return c.signal[i]; });

        const std::vector<long double> energies = referenceEnergies(c.signal, kOffset);
        double leq = 0.0, progress = 0.0;
        rig.wert.GetLeq(leq, progress);
        EXPECT_EQ(progress, 1.0);
        EXPECT_NEAR(leq, referenceLeq(energies, kCount - 80 * kBlock, kCount), 0.01);
        EXPECT_NEAR(leqkDb(rig), referenceLeq(energies, kCount - 24 * kBlock, kCount), 0.01);
        EXPECT_NEAR(rig.wert.GetLeqFull(), referenceLeq(energies, 0, kCount), 0.01);
        EXPECT_NEAR(rig.wert.GetLeq120(), referenceLeq(energies, 0, kCount, 57600.0L * kBlock), 0.01);
    }
}

// A window not yet filled is divided by its full length: the Leq rises from 0.
TEST(CalcerLevelsTest, SlidingWindowFillsUpFromZero) {
    CalcerRig rig;
    rig.settings.filter = {kZ, kZ, kZ};
    rig.settings.korr = {100.0, 100.0, 100.0};
    rig.settings.leqSamples = -80;
    rig.reset();
    rig.run(100, [](std::int64_t) { return 0.1; });  // 20 of 80 blocks
    double leq = 0.0, progress = 0.0;
    rig.wert.GetLeq(leq, progress);
    EXPECT_EQ(progress, 0.25);
    EXPECT_NEAR(leq, 74.0, 1e-6);  // a quarter of the energy of 80 dB
    EXPECT_NEAR(rig.wert.GetErwartungLeq(), 80.0, 1e-6);
}

// Full scale at 1 kHz: Leq and short Leq read K - 3.006 dB (the exchange factor makes it differ
// from K - 3.010), the moving RMS 0.7071, the 2-sample peak K - 0.04 dB.
TEST(CalcerLevelsTest, FullScaleSineReadsOffsetMinus3006) {
    constexpr double kOffset = 100.0;
    const std::vector<double> period = sine(48, 1000.0, 1.0);
    const double expectedLeq = referenceLeq(period, 0, period.size(), kOffset);
    ASSERT_NEAR(expectedLeq, kOffset - 3.006, 0.0005);

    // With 48 samples per period the best 2-sample window holds two samples 7.5 degrees apart:
    // at most sin^2(90) + sin^2(82.5) when a sample hits the crest (-0.037 dB, the unweighted
    // grid), at least 2 sin^2(86.25) when the crest lies between them (-0.019 dB). Where a
    // weighting's phase puts the grid lies in between.
    const double degree = std::numbers::pi / 180.0;
    const double crestOnSample = 10.0 * std::log10((1.0 + std::pow(std::cos(7.5 * degree), 2)) / 2.0);
    const double crestBetween = 10.0 * std::log10(std::pow(std::sin(86.25 * degree), 2));
    ASSERT_NEAR(crestOnSample, -0.04, 0.005);
    struct Case {
        int peakFilter;
        double lowest;
        double highest;
    };
    const Case cases[] = {
        {kZ, crestOnSample - 1e-9, crestOnSample + 1e-9},
        {kA, crestOnSample - 0.01, crestBetween + 0.01},  // 0.01 dB: the filter gain at 1 kHz
        {kC, crestOnSample - 0.01, crestBetween + 0.01},
    };
    const auto fullScale = [](std::int64_t i) {
        return std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 48000.0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peakFilter);
        CalcerRig rig;
        rig.settings.filter = {kA, kA, c.peakFilter};
        rig.settings.korr = {kOffset, kOffset, kOffset};
        rig.settings.leqSamples = -80;
        rig.settings.samplesLeqKurz = 80;
        rig.reset();
        rig.run(12 * 40, fullScale);
        EXPECT_NEAR(leqDb(rig), expectedLeq, 0.01);
        EXPECT_NEAR(leqkDb(rig), expectedLeq, 0.01);
        double slow = 0.0, fast = 0.0;
        rig.wert.GetRMS(slow, fast);
        EXPECT_NEAR(slow, std::sqrt(0.5), 0.001);
        EXPECT_NEAR(fast, std::sqrt(0.5), 0.001);

        double peak1 = 0.0, peak2 = 0.0;
        rig.wert.GetPeak(peak1, peak2);  // clears the settling transient's hold
        rig.run(1, fullScale);
        rig.wert.GetPeak(peak1, peak2);
        const double peakBelowOffset = 20.0 * std::log10(peak1);
        EXPECT_GE(peakBelowOffset, c.lowest);
        EXPECT_LE(peakBelowOffset, c.highest);
        EXPECT_EQ(peak2, 0.0);
    }
}

// One hour of a constant 100 dB: the whole-measurement Leq is 100 dB and the energy spread over
// two hours reads 100 + q*log10(0.5) = 97.0 dB.
TEST(CalcerLevelsTest, Leq120AfterOneHourOfConstant100dB) {
    CalcerRig rig;
    rig.settings.filter = {kZ, kZ, kZ};
    rig.settings.korr = {120.0, 120.0, 120.0};  // 0.1 full scale = 100 dB
    rig.reset();
    rig.run(3600 * 40, [](std::int64_t) { return 0.1; });
    EXPECT_NEAR(rig.wert.GetLeqFull(), 100.0, 1e-6);
    EXPECT_NEAR(rig.wert.GetLeq120(), 97.0, 1e-6);
}

// The longest sliding window the regulations offer: 7200 s = 57600 blocks. Half filled after an
// hour, full after two, and once it slides on the blocks of the first 100 s leave it exactly.
TEST(CalcerLevelsTest, SlidingWindowOf7200Seconds) {
    CalcerRig rig;
    rig.settings.filter = {kZ, kZ, kZ};
    rig.settings.korr = {100.0, 100.0, 100.0};
    rig.settings.leqSamples = -57600;
    rig.reset();
    ASSERT_TRUE(rig.calcer.IsValidSetup());
    const auto level = [](std::int64_t i) { return i < 100 * 48000 ? 0.5 : 0.05; };
    const double loud = 100.0 + 20.0 * std::log10(0.5);  // 93.98 dB
    const double quiet = loud - 20.0;
    const double q = 3.0 / std::log10(2.0);
    const double eLoud = std::pow(10.0, loud / q);
    const double eQuiet = std::pow(10.0, quiet / q);

    rig.run(3600 * 40, level);
    double leq = 0.0, progress = 0.0;
    rig.wert.GetLeq(leq, progress);
    EXPECT_EQ(progress, 0.5);
    EXPECT_NEAR(leq, q * std::log10((100.0 * eLoud + 3500.0 * eQuiet) / 7200.0), 1e-6);

    rig.run(3600 * 40, level);
    rig.wert.GetLeq(leq, progress);
    EXPECT_EQ(progress, 1.0);
    EXPECT_NEAR(leq, q * std::log10((100.0 * eLoud + 7100.0 * eQuiet) / 7200.0), 1e-6);

    rig.run(100 * 40, level);
    rig.wert.GetLeq(leq, progress);
    EXPECT_EQ(progress, 1.0);
    EXPECT_NEAR(leq, quiet, 1e-6);
}

// A click of full scale, then silence. Peak and impulse hold the largest per-pass sum and let it
// decay by e^(-1/12) per 25 ms pass; fast and slow follow the moving window.
TEST(CalcerLevelsTest, PeakHoldDecaysOnlyForPeakAndImpulse) {
    const double f = std::exp(-1.0 / 12.0);
    struct Held {
        std::size_t pass;  // passes after the one with the click
        double sum;        // held sum of squared samples read in that pass
    };
    struct Case {
        int peakSamples;
        std::vector<Held> held;
    };
    const Case cases[] = {
        {2, {{0, 1.0}, {1, f}, {2, f * f}, {3, std::pow(f, 3)}, {40, std::pow(f, 40)}}},
        // The click stays 1680 samples in the window, into the next pass.
        {1680, {{0, 1.0}, {1, 1.0}, {2, f}, {3, f * f}, {40, std::pow(f, 39)}}},
        {6000, {{0, 1.0}, {4, 1.0}, {5, 0.0}, {6, 0.0}}},
        {48000, {{0, 1.0}, {39, 1.0}, {40, 0.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peakSamples);
        CalcerRig rig;
        rig.settings.filter = {kZ, kZ, kZ};
        rig.settings.peakSamples = c.peakSamples;
        rig.reset();
        rig.run(2, [](std::int64_t) { return 0.0; });
        double p1 = 0.0, p2 = 0.0;
        rig.wert.GetPeak(p1, p2);
        ASSERT_EQ(p1, 0.0);

        const std::int64_t click = rig.sampleIndex;
        std::vector<double> heldSums;
        for (std::size_t pass = 0; pass <= 40; ++pass) {
            rig.run(1, [click](std::int64_t i) { return i == click ? 1.0 : 0.0; });
            rig.wert.GetPeak(p1, p2);
            heldSums.push_back(p1 * p1 * c.peakSamples);
        }
        for (const Held& h : c.held) {
            EXPECT_NEAR(heldSums[h.pass], h.sum, 1e-12) << "pass " << h.pass;
        }
    }
}

// GetPeak returns the largest peak since the previous read: a second read within the same pass
// gives 0 on both channels.
TEST(CalcerLevelsTest, PeakIsClearedByARead) {
    CalcerRig rig;
    rig.settings.inputAssign = 3;
    rig.reset();
    rig.run(
        4, [](std::int64_t) { return 0.5; }, [](std::int64_t) { return 0.25; });
    double p1 = 0.0, p2 = 0.0;
    rig.wert.GetPeak(p1, p2);
    EXPECT_GT(p1, 0.0);
    EXPECT_GT(p2, 0.0);
    rig.wert.GetPeak(p1, p2);
    EXPECT_EQ(p1, 0.0);
    EXPECT_EQ(p2, 0.0);
}

TEST(CalcerLevelsTest, SilenceGivesNoValues) {
    CalcerRig rig;
    rig.settings.leqSamples = -80;
    rig.reset();
    rig.run(400, [](std::int64_t) { return 0.0; });
    double leq = 1.0, progress = 0.0, slow = 1.0, fast = 1.0;
    rig.wert.GetLeq(leq, progress);
    EXPECT_EQ(leq, 0.0);
    EXPECT_EQ(progress, 1.0);
    EXPECT_EQ(leqkDb(rig), 0.0);
    EXPECT_EQ(rig.wert.GetLeqFull(), 0.0);
    EXPECT_EQ(rig.wert.GetLeq120(), 0.0);
    EXPECT_EQ(rig.wert.GetMaxPeak(), 0.0);
    rig.wert.GetRMS(slow, fast);
    EXPECT_EQ(slow, 0.0);
    EXPECT_EQ(fast, 0.0);
}

// A calculating thread that stalls for more than the ring's 15 s loses the samples the producer
// overwrote meanwhile: they are counted, and the calculator goes on with the oldest samples
// still in the ring instead of reading a wrapped-around count.
TEST(CalcerLevelsTest, AStallOfMoreThanARingCountsTheLostSamples) {
    CalcerRig rig;
    rig.reset();
    rig.run(40, [](std::int64_t) { return 0.1; });
    EXPECT_EQ(rig.calcer.LostSamples(), 0u);

    constexpr std::int32_t kBehind = 48000;  // one second more than the ring holds
    const std::vector<double> block(kPassSamples, 0.1);
    for (std::int32_t stored = 0; stored < kRingLength + kBehind; stored += kPassSamples) {
        StoreFrames(rig.rings, planarLayout(block.data()), TSampleFormat::sfFloat64, kPassSamples, false,
                    false);
    }
    rig.tick();
    EXPECT_EQ(rig.calcer.LostSamples(), static_cast<std::uint64_t>(kBehind));
    rig.run(4, [](std::int64_t) { return 0.1; });
    EXPECT_EQ(rig.calcer.LostSamples(), static_cast<std::uint64_t>(kBehind))
        << "nothing lost after catching up";
}

// A sample that is not a number (a broken float stream) counts as silence instead of poisoning
// the filters and moving sums for the rest of the run: the levels equal those of the same
// signal with zeros in its place.
TEST(CalcerLevelsTest, NonFiniteSamplesCountAsSilence) {
    constexpr std::size_t kCount = 12 * 48000;
    std::vector<double> signal = sine(kCount, 250.0, 0.2);
    for (std::size_t i = 1000; i < kCount; i += 48000) {
        signal[i] = std::numeric_limits<double>::quiet_NaN();
        signal[i + 7] = -std::numeric_limits<double>::infinity();
    }
    std::vector<double> cleaned = signal;
    for (double& v : cleaned) {
        v = std::isfinite(v) ? v : 0.0;
    }
    const auto measure = [](const std::vector<double>& x) {
        CalcerRig rig;
        rig.settings.filter = {kZ, kA, kC};
        rig.settings.korr = {90.0, 90.0, 90.0};
        rig.settings.leqSamples = -80;
        rig.reset();
        rig.run(kCount / kPassSamples, [&](std::int64_t i) { return x[i]; });
        return std::vector<double>{leqDb(rig), leqkDb(rig), rig.wert.GetMaxPeak()};
    };
    const std::vector<double> withBadSamples = measure(signal);
    const std::vector<double> withZeros = measure(cleaned);
    EXPECT_EQ(withBadSamples, withZeros);
    EXPECT_NEAR(withBadSamples[0], referenceLeq(cleaned, kCount - 80 * kBlock, kCount, 90.0), 0.01);
}

// Two microphones: channel 2 has its own moving RMS and short Leq (from the slot-0 source);
// measuring channel 2 alone reads it as the measuring channel.
TEST(CalcerLevelsTest, SecondChannel) {
    const auto ch1 = [](std::int64_t) { return 0.1; };   // 80 dB with K = 100
    const auto ch2 = [](std::int64_t) { return 0.01; };  // 60 dB
    {
        CalcerRig rig;
        rig.settings.filter = {kZ, kZ, kZ};
        rig.settings.korr = {100.0, 100.0, 100.0};
        rig.settings.inputAssign = 3;
        rig.reset();
        rig.run(20 * 40, ch1, ch2);
        EXPECT_NEAR(rig.wert.GetRmsSlow(false), 0.1, 1e-12);
        EXPECT_NEAR(rig.wert.GetRmsSlow(true), 0.01, 1e-12);
        EXPECT_NEAR(leqkDb(rig), 80.0, 1e-6);
        EXPECT_NEAR(dbOfMeanEnergy(rig.wert.GetCalLeqK2()), 60.0, 1e-6);
        EXPECT_NEAR(dbOfMeanEnergy(rig.wert.GetCalLeqK1()), 80.0, 1e-6);
        // Channel 2's largest 1 s value holds when its level falls (the loudest-place search
        // with the reference microphone).
        rig.run(2 * 40, ch1, [](std::int64_t) { return 0.005; });
        EXPECT_NEAR(rig.wert.GetRmsSlow(true), 0.005, 1e-12);
        EXPECT_NEAR(rig.wert.GetRMSPeakV(), 0.01, 1e-12);
    }
    {
        CalcerRig rig;
        rig.settings.filter = {kZ, kZ, kZ};
        rig.settings.korr = {100.0, 100.0, 100.0};
        rig.settings.useSecondIn = true;
        rig.reset();
        rig.run(20 * 40, ch1, ch2);
        EXPECT_NEAR(leqkDb(rig), 60.0, 1e-6);
        EXPECT_NEAR(rig.wert.GetRmsSlow(false), 0.01, 1e-12);
        EXPECT_EQ(rig.wert.GetRmsSlow(true), 0.0);
    }
}

// The comparison sums give the linear RMS of each weighting over the collection time, of the
// measuring channel and of channel 2, without offsets.
TEST(CalcerLevelsTest, CorrectionComparisonSums) {
    CalcerRig rig;
    rig.settings.inputAssign = 3;
    rig.settings.korr = {120.0, 120.0, 120.0};
    rig.reset();
    const auto tone = [](double amplitude) {
        return [amplitude](std::int64_t i) {
            return amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 48000.0);
        };
    };
    rig.run(40, tone(0.9), tone(0.9));  // settle the filters
    double a = 0.0, c = 0.0, z = 0.0;
    rig.calcer.StopGetKorr(a, c, z);
    EXPECT_EQ(z, 0.0);  // nothing collected

    rig.calcer.StartGetKorr();
    rig.run(1, tone(0.9), tone(0.9));  // this pass clears the sums; the louder tone is not counted
    rig.run(80, tone(0.5), tone(0.25));
    ASSERT_TRUE(rig.calcer.GetKorrVal(a, c, z));
    EXPECT_NEAR(z, 0.5 / std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(20.0 * std::log10(a / z), 0.0, 0.02);  // A and C are 0 dB at 1 kHz
    EXPECT_NEAR(20.0 * std::log10(c / z), 0.0, 0.02);
    double va = 0.0, vc = 0.0, vz = 0.0;
    rig.calcer.GetKorrVgl(va, vc, vz);
    EXPECT_NEAR(vz, 0.25 / std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(20.0 * std::log10(va / vz), 0.0, 0.02);  // on the reference channel too
    EXPECT_NEAR(20.0 * std::log10(vc / vz), 0.0, 0.02);

    double sa = 0.0, sc = 0.0, sz = 0.0;
    rig.calcer.StopGetKorr(sa, sc, sz);
    EXPECT_EQ(sz, z);
    rig.run(40, tone(0.9), tone(0.9));  // no longer collected
    rig.calcer.StopGetKorr(sa, sc, sz);
    EXPECT_EQ(sz, z);
}

// The recorder's ring gets the unweighted measuring-channel samples, wrapping at its end.
TEST(CalcerLevelsTest, RawRingGetsTheUnweightedSamples) {
    CalcerRig rig;
    rig.reset();
    rig.werte.allocateRawRing();
    ASSERT_EQ(rig.werte.RawRingSize, kRawRingLength);
    rig.werte.RawRingPos.store(kRawRingLength - 1000);
    const auto ramp = [](std::int64_t i) { return static_cast<double>(i % 9973) / 9973.0 - 0.5; };
    const std::int64_t first = rig.sampleIndex;
    rig.run(3, ramp);
    EXPECT_EQ(rig.werte.RawRingPos.load(), 3 * kPassSamples - 1000);
    for (std::int32_t k = 0; k < 3 * kPassSamples; ++k) {
        const std::int32_t pos = (kRawRingLength - 1000 + k) % kRawRingLength;
        ASSERT_EQ(rig.werte.RawRing[pos], ramp(first + k)) << k;
    }
    rig.werte.freeRawRing();
    rig.run(3, ramp);  // no ring: nothing to copy
    EXPECT_EQ(rig.werte.RawRingPos.load(), 0);
}

// Settings that switch the calculation off: nothing is computed, and a stop is confirmed at once.
TEST(CalcerLevelsTest, UnusableSettingsSwitchTheCalculationOff) {
    struct Case {
        const char* name;
        int leqSamples;
        int samplesLeqKurz;
        int peakSamples;
    };
    const Case cases[] = {
        {"Leq off", 0, 80, 2},
        {"no peak window", 14400, 80, 0},
        {"peak window beyond its history", 14400, 80, kPeakHistory + 1},
        {"negative code of no exponential weighting", 14400, 80, -2},
        {"no short-Leq window", 14400, 0, 2},
        {"short Leq beyond the block history", 14400, kLeqHistoryBlocks, 2},
        {"sliding window beyond the block history", -kLeqHistoryBlocks, 80, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalcerRig rig;
        rig.settings.leqSamples = c.leqSamples;
        rig.settings.samplesLeqKurz = c.samplesLeqKurz;
        rig.settings.peakSamples = c.peakSamples;
        rig.reset();
        EXPECT_FALSE(rig.calcer.IsValidSetup());
        rig.run(100, [](std::int64_t) { return 0.5; });
        EXPECT_EQ(leqkDb(rig), 0.0);
        EXPECT_EQ(leqDb(rig), 0.0);
        EXPECT_TRUE(test::argsOf(rig.drain(), 45).empty());
        rig.calcer.StopIt();
        rig.tick();
        EXPECT_TRUE(rig.calcer.EvCalcerStopped.wait(0));
    }

    // Without the main window's settings the calculation stays off.
    VirtualClock clock;
    SampleRings rings;
    WerteVars werte;
    TCalcer orphan(clock, rings, werte, nullptr, nullptr, nullptr);
    orphan.ResetCalculation(0);
    orphan.RunPass(0);
    EXPECT_FALSE(orphan.IsValidSetup());
}

}  // namespace
}  // namespace dezimo
