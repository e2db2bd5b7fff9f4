// One chunk weighted for the slots: sources by filter code, samples that are not finite as 0,
// energies against the direct formula, and filters that run on from chunk to chunk.
#include "engine/SlotSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/LeqBlockSums.h"
#include "engine/LevelEnergy.h"

namespace dezimo {
namespace {

// A 1 kHz sine sampled at 48 kHz with the given amplitude.
std::vector<double> tone(std::size_t count, double amplitude) {
    std::vector<double> x(count);
    for (std::size_t i = 0; i < count; ++i) {
        x[i] = amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 48000.0);
    }
    return x;
}

TEST(SlotSignalsTest, SourcesByFilterCodeAndTheirEnergies) {
    // Slots 0 and 1 on two sources or on one.
    const std::array<int, 3> cases[] = {{1, 2, 4}, {2, 2, 1}, {4, 3, 2}};
    std::vector<double> x = tone(kChunkSamples, 0.5);
    // Samples that are not finite must come out of the z output as 0, while the finite sample at
    // 30 passes unchanged.
    x[10] = std::numeric_limits<double>::quiet_NaN();
    x[20] = std::numeric_limits<double>::infinity();
    const std::vector<double> y = tone(kChunkSamples, 0.25);
    // With these factors, each sample's energy should equal levelEnergyDirect at the same
    // reference, divided by kLeqBlockSamples.
    const double factorLeq = levelEnergyScale(100.0) / kLeqBlockSamples;
    const double factorLeqK = levelEnergyScale(94.0) / kLeqBlockSamples;
    for (const std::array<int, 3>& filters : cases) {
        // Labels the case by its codes, for example 124 for {1, 2, 4}.
        SCOPED_TRACE(filters[0] * 100 + filters[1] * 10 + filters[2]);
        SlotSignals signals;
        signals.configure(filters, true, factorLeq, factorLeqK);
        const SlotSignals::Chunk& chunk = signals.weigh(x.data(), y.data(), kChunkSamples, false);
        const auto pick = [](const WeightedChannel& ch, int code) {
            return code == 1 ? ch.a : code == 2 ? ch.c : ch.z;
        };
        EXPECT_EQ(chunk.source0, pick(chunk.channel1, filters[0]));
        EXPECT_EQ(chunk.source2, pick(chunk.channel1, filters[2]));
        EXPECT_EQ(chunk.second0, pick(chunk.channel2, filters[0]));
        EXPECT_EQ(chunk.second2, pick(chunk.channel2, filters[2]));
        EXPECT_EQ(chunk.channel1.z[10], 0.0);
        EXPECT_EQ(chunk.channel1.z[20], 0.0);
        EXPECT_EQ(chunk.channel1.z[30], x[30]);

        const double* source1 = pick(chunk.channel1, filters[1]);
        // Index 10 is the NaN sample, and 2047 the last one of a 2048-sample chunk.
        for (const std::int32_t i : {0, 10, 500, 2047}) {
            const double e0 = levelEnergyDirect(chunk.source0[i], 100.0) / kLeqBlockSamples;
            const double eK = levelEnergyDirect(source1[i], 94.0) / kLeqBlockSamples;
            const double e2 = levelEnergyDirect(chunk.second0[i], 100.0) / kLeqBlockSamples;
            // Relative tolerance: one part in 10^9 of the expected energy.
            EXPECT_NEAR(chunk.energy0[i], e0, 1e-9 * e0) << i;
            EXPECT_NEAR(chunk.energyK[i], eK, 1e-9 * eK) << i;
            EXPECT_NEAR(chunk.energy2[i], e2, 1e-9 * e2) << i;
        }
    }
}

// Weighting a signal in chunks of any size gives the same samples as in one chunk: each
// channel's filters carry their memory from one chunk to the next.
TEST(SlotSignalsTest, FiltersRunOnAcrossChunks) {
    const std::vector<double> x = tone(kChunkSamples, 0.5);
    const std::vector<double> y = tone(kChunkSamples, 0.3);
    SlotSignals whole;
    whole.configure({1, 2, 2}, true, 1.0, 1.0);
    const SlotSignals::Chunk& all = whole.weigh(x.data(), y.data(), kChunkSamples, false);
    // The one-chunk outputs are kept as the reference for the pieces below.
    const std::vector<double> a1(all.channel1.a, all.channel1.a + kChunkSamples);
    const std::vector<double> c1(all.channel1.c, all.channel1.c + kChunkSamples);
    const std::vector<double> a2(all.channel2.a, all.channel2.a + kChunkSamples);
    const std::vector<double> c2(all.channel2.c, all.channel2.c + kChunkSamples);

    SlotSignals pieces;
    pieces.configure({1, 2, 2}, true, 1.0, 1.0);
    std::int32_t done = 0;
    // The pieces cover the same 2048 samples, including a one-sample chunk.
    for (const std::int32_t count : {1000, 1, 1047}) {
        const SlotSignals::Chunk& chunk = pieces.weigh(x.data() + done, y.data() + done, count, false);
        for (std::int32_t i = 0; i < count; ++i) {
            // Exact equality: any loss of filter state between calls shows at the first sample
            // that differs.
            ASSERT_EQ(chunk.channel1.a[i], a1[done + i]) << done + i;
            ASSERT_EQ(chunk.channel1.c[i], c1[done + i]) << done + i;
            ASSERT_EQ(chunk.channel2.a[i], a2[done + i]) << done + i;
            ASSERT_EQ(chunk.channel2.c[i], c2[done + i]) << done + i;
        }
        done += count;
    }
}

}  // namespace
}  // namespace dezimo
