// Sources measured through the whole engine: files written with libsndfile and the generator,
// fed by the offline driver into StoreFrames and the level calculator on a virtual clock. The
// levels are checked against energy means computed here directly from the signal.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "audio/FileSource.h"
#include "audio/PinkNoise.h"
#include "audio/SignalGenerator.h"
#include "audio/SourceDriver.h"
#include "audio/TestAudioFiles.h"
#include "common/CommandSink.h"
#include "engine/Calcer.h"
#include "engine/LevelConversions.h"
#include "engine/WertCreate.h"

namespace dezimo::audio {
namespace {

using testing::ScratchDir;
using testing::sineSignal;
using testing::writeAudioFile;

constexpr double kOffset = 100.0;
constexpr std::int64_t kNoonMs = 1748779200000;  // 2025-06-01 12:00:00

struct Measured {
    std::vector<TSaveIT6> values;  // levels in dB
    std::vector<TBlockDaten7> blocks;
    double leqFull = 0.0;
    double shortLeq2 = 0.0;  // channel 2, dB
};

// The offline measurement as dezimo-cli runs it, collecting the records by their notifications.
Measured measure(SampleSource& source, EngineSettingsValues settings) {
    settings.inputAssign = source.channelCount() == 2 ? 3 : 1;
    VirtualClock clock(kNoonMs);
    auto rings = std::make_unique<SampleRings>();
    auto werte = std::make_unique<WerteVars>();
    TWertCreate values(*werte, clock);
    CommandQueue queue;
    AudioFlags flags;
    auto calcer = std::make_unique<TCalcer>(clock, *rings, *werte, &values, &settings, &queue);
    SourceDriver driver(source, *rings, flags);
    Measured m;
    std::int32_t lastId = 0;
    const Status status = driver.runOffline(clock, *calcer, [&] {
        for (const Command& c : queue.drain()) {
            if (c.code == 49 && c.arg > 0) {
                m.blocks.push_back(values.GetBlockData());
            } else if (c.code == 47) {
                for (std::int32_t id = lastId + 1; id <= c.arg; ++id) {
                    TSaveIT6 record;
                    EXPECT_TRUE(values.GetSaveData(id, record));
                    m.values.push_back(record);
                }
                lastId = static_cast<std::int32_t>(c.arg);
            }
        }
        return true;
    });
    EXPECT_TRUE(status.ok()) << (status ? "" : status.error());
    m.leqFull = values.GetLeqFull();
    m.shortLeq2 = dbOfMeanEnergy(values.GetCalLeqK2());
    return m;
}

// Settings for level checks: Leq and short Leq over sliding 10 s windows, C peak, offset K.
EngineSettingsValues tenSecondWindows(int leqFilter = 1) {
    EngineSettingsValues s;
    s.filter = {leqFilter, leqFilter, 2};
    s.leqSamples = -80;
    s.samplesLeqKurz = 80;
    s.korr = {kOffset, kOffset, kOffset};
    return s;
}

// Equivalent level of samples, computed here sample by sample: q log10 of the mean of
// 10^((10 log10(x^2) + K) / q), the energy with the 3 dB exchange rate.
class EnergyMean {
public:
    void add(double x) {
        if (x != 0.0) {
            m_sum += std::pow(10.0, (10.0 * std::log10(x * x) + kOffset) / kQ);
        }
        ++m_count;
    }
    double db() const { return kQ * std::log10(m_sum / m_count); }

private:
    static inline const double kQ = 3.0 / std::log10(2.0);
    double m_sum = 0.0;
    std::int64_t m_count = 0;
};

double sineLevelDb(double dbfs) {
    EnergyMean mean;
    const auto sine = sineSignal(1000.0, dbfs, 48000);
    for (int n = 0; n < 48000; ++n) {
        mean.add(sine(n, 0));
    }
    return mean.db();
}

// The 2-sample peak level of a 1 kHz sine of amplitude A sampled at 48 kHz. The mean of two
// squares a step d = 2 pi 1000 / 48000 apart is A^2 (1 - cos(2 theta - d) cos d) / 2: at most
// A^2 (1 + cos d) / 2 (-0.019 dB), and with the sampling grid at most half a step off that
// phase at least A^2 (1 + cos^2 d) / 2 (-0.037 dB).
void expectTwoSamplePeak(double peakDb, double dbfs) {
    const double d = 2.0 * std::numbers::pi * 1000.0 / 48000.0;
    EXPECT_LE(peakDb, dbfs + kOffset + 10.0 * std::log10((1.0 + std::cos(d)) / 2.0) + 1e-3);
    EXPECT_GE(peakDb, dbfs + kOffset + 10.0 * std::log10((1.0 + std::cos(d) * std::cos(d)) / 2.0) - 1e-3);
}

TEST(MeasureSource, SineFilesReadTheirEnergyMeanAtEveryRate) {
    struct Case {
        const char* name;
        int format;
        int rate;
        double tolerance;
    };
    const Case cases[] = {
        {"s48.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 0.02},
        {"s48.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48000, 0.02},
        {"s441.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.05},
        {"s96.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 96000, 0.05},
    };
    ScratchDir dir;
    const double expected = sineLevelDb(-20.0);
    EXPECT_NEAR(expected, kOffset - 20.0 - 3.006, 0.001);
    double level48 = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAudioFile(dir.file(c.name), c.format, c.rate, 1, 30 * c.rate,
                                   sineSignal(1000.0, -20.0, c.rate)));
        auto source = FileSource::open(dir.file(c.name));
        ASSERT_TRUE(source.ok()) << source.error();
        const Measured m = measure(*source.value(), tenSecondWindows());
        // Records at 12:00:10, :20 and :30; the last tick carries the last samples and the stop,
        // so there is no further record of an empty interval.
        ASSERT_EQ(m.values.size(), 3u);
        const TSaveIT6& third = m.values[2];
        EXPECT_EQ(unixMsFromDateTime(third.TimeStamp), kNoonMs + 30000);
        EXPECT_NEAR(third.LeqK, expected, c.tolerance);
        EXPECT_NEAR(third.leq, expected, c.tolerance);
        expectTwoSamplePeak(third.Peak, -20.0);
        if (c.rate == 48000) {
            level48 = third.LeqK;
        } else {
            EXPECT_NEAR(third.LeqK, level48, 0.05);
        }
    }
}

TEST(MeasureSource, TwoChannelFileMeasuresTheReferenceChannelSeparately) {
    ScratchDir dir;
    ASSERT_TRUE(writeAudioFile(
        dir.file("two.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2, 15 * 48000,
        [](std::int64_t n, int ch) { return sineSignal(1000.0, ch == 0 ? -20.0 : -30.0, 48000)(n, 0); }));
    auto source = FileSource::open(dir.file("two.wav"));
    ASSERT_TRUE(source.ok());
    ASSERT_EQ(source.value()->channelCount(), 2);
    const Measured m = measure(*source.value(), tenSecondWindows());
    ASSERT_FALSE(m.values.empty());
    EXPECT_NEAR(m.values.back().LeqK, sineLevelDb(-20.0), 0.02);
    // Channel 2 is A-weighted alike: 0 dB at 1 kHz.
    EXPECT_NEAR(m.shortLeq2, sineLevelDb(-30.0), 0.02);
}

TEST(MeasureSource, SilentFileHasNoLevels) {
    ScratchDir dir;
    ASSERT_TRUE(writeAudioFile(dir.file("quiet.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1,
                               25 * 48000, [](std::int64_t, int) { return 0.0; }));
    auto source = FileSource::open(dir.file("quiet.flac"));
    ASSERT_TRUE(source.ok());
    const Measured m = measure(*source.value(), tenSecondWindows());
    ASSERT_GE(m.values.size(), 2u);
    for (const TSaveIT6& r : m.values) {
        EXPECT_EQ(+r.leq, 0.0);
        EXPECT_EQ(+r.LeqK, 0.0);
        EXPECT_EQ(+r.Peak, 0.0);
    }
    EXPECT_EQ(m.leqFull, 0.0);
}

TEST(MeasureSource, PinkNoiseUnweightedEqualsItsEnergyMeanOverTheWholeMeasurement) {
    const double seconds = 60.0;
    SignalGenerator generator(parseGeneratorSignal("pink:-20").value(), 1,
                              static_cast<std::int64_t>(seconds * 48000));
    EngineSettingsValues settings = tenSecondWindows(4);  // Z
    settings.leqSamples = -2;                             // whole measurement
    const Measured m = measure(generator, settings);

    EnergyMean mean;
    PinkNoise twin;  // the generator's noise with the same default seed
    const double rms = 0.1 / std::numbers::sqrt2;
    for (std::int64_t n = 0; n < static_cast<std::int64_t>(seconds * 48000); ++n) {
        mean.add(rms * twin.next());
    }
    EXPECT_NEAR(m.leqFull, mean.db(), 0.01);
}

}  // namespace
}  // namespace dezimo::audio
