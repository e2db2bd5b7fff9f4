// Offline measurement speed of the level calculator: one hour of 48 kHz mono through
// StoreFrames and RunPass with the DIN 15905-5 slots (LAeq over fixed 1800 s blocks, LAeq over
// 10 s as short Leq, LCpeak over 2 samples). Goal: under 0.9 s per hour of audio, also with the
// exponential F weighting in the peak slot (LCFmax) in place of the 2-sample window.
// Also the per-sample energy in its fast form against the direct formula.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "common/Clock.h"
#include "common/CommandSink.h"
#include "engine/Calcer.h"
#include "engine/EngineSettings.h"
#include "engine/LevelEnergy.h"
#include "engine/SampleRings.h"
#include "engine/WertCreate.h"
#include "engine/WerteVars.h"
#include "records/DzmRecords.h"

namespace {

using namespace dezimo;

// Ten seconds of noise with a 1 kHz tone at about -20 dBFS, as 32-bit floats like a decoded file.
std::vector<float> testSignal() {
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    std::vector<float> signal(10 * kSampleRate);
    for (std::size_t i = 0; i < signal.size(); ++i) {
        signal[i] =
            0.1f * std::sin(2.0f * 3.14159265f * 1000.0f * static_cast<float>(i) / 48000.0f) + noise(random);
    }
    return signal;
}

// One hour with the peak slot's time weighting `peakCode`.
void measureOneHour(benchmark::State& state, int peakCode) {
    const std::vector<float> signal = testSignal();
    constexpr std::int32_t kPass = 1200;  // 25 ms, as the live thread takes them
    constexpr std::int64_t kPasses = 3600LL * kSampleRate / kPass;
    for (auto _ : state) {
        state.PauseTiming();
        VirtualClock clock(1'750'000'000'000);
        SampleRings rings;
        WerteVars werte;
        TWertCreate wert(werte, clock);
        EngineSettingsValues settings;  // DIN 15905-5 slots
        settings.korr = {120.0, 120.0, 120.0};
        settings.peakSamples = peakCode;
        CommandQueue queue;
        TCalcer calcer(clock, rings, werte, &wert, &settings, &queue);
        calcer.ResetCalculation(0);
        calcer.RunPass(clock.utcMs());
        state.ResumeTiming();

        std::size_t position = 0;
        for (std::int64_t pass = 0; pass < kPasses; ++pass) {
            StoreFrames(rings, planarLayout(signal.data() + position), TSampleFormat::sfFloat32, kPass, false,
                        false);
            position = (position + kPass) % signal.size();
            clock.advanceMs(kCalcerPeriodMs);
            calcer.RunPass(clock.utcMs());
            if ((pass & 1023) == 0) {
                queue.drain();
            }
        }
        double leq = 0.0, progress = 0.0;
        wert.GetLeq(leq, progress);
        benchmark::DoNotOptimize(leq);
    }
    state.SetItemsProcessed(state.iterations() * kPasses * kPass);
}

void BM_MeasureOneHourDin(benchmark::State& state) {
    measureOneHour(state, kPeakWeightingPeak);
}
BENCHMARK(BM_MeasureOneHourDin)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_MeasureOneHourIecFast(benchmark::State& state) {
    measureOneHour(state, kPeakWeightingIecFast);
}
BENCHMARK(BM_MeasureOneHourIecFast)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Live load: one 25 ms pass of two microphones (1200 samples each). The calculator thread runs
// 40 such passes a second, so its share of one core is 40 times the time per pass.
void BM_LivePassTwoChannels(benchmark::State& state) {
    const std::vector<float> signal = testSignal();
    VirtualClock clock(1'750'000'000'000);
    SampleRings rings;
    WerteVars werte;
    TWertCreate wert(werte, clock);
    EngineSettingsValues settings;
    settings.inputAssign = 3;
    CommandQueue queue;
    TCalcer calcer(clock, rings, werte, &wert, &settings, &queue);
    calcer.ResetCalculation(0);
    calcer.RunPass(clock.utcMs());
    constexpr std::int32_t kPass = 1200;
    std::size_t position = 0;
    std::int64_t passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StoreFrames(rings,
                    planarLayout(signal.data() + position, signal.data() + (position + 4800) % signal.size()),
                    TSampleFormat::sfFloat32, kPass, false, true);
        position = (position + kPass) % (signal.size() - 4800);
        clock.advanceMs(kCalcerPeriodMs);
        if ((++passes & 1023) == 0) {
            queue.drain();
        }
        state.ResumeTiming();
        calcer.RunPass(clock.utcMs());
    }
    // Seconds of CPU per second of audio (40 passes times the time per pass): 1.8m = 0.18 %.
    state.counters["core_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 40.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LivePassTwoChannels)->Unit(benchmark::kMicrosecond);

std::vector<double> energyInput() {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(4096);
    for (double& v : x) {
        v = uniform(random);
    }
    return x;
}

void BM_LevelEnergiesFast(benchmark::State& state) {
    const std::vector<double> x = energyInput();
    std::vector<double> out(x.size());
    const double factor = levelEnergyScale(120.0) / 6000.0;
    for (auto _ : state) {
        levelEnergies(x.data(), static_cast<std::int32_t>(x.size()), factor, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(x.size()));
}
BENCHMARK(BM_LevelEnergiesFast);

void BM_LevelEnergiesDirect(benchmark::State& state) {
    const std::vector<double> x = energyInput();
    std::vector<double> out(x.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < x.size(); ++i) {
            out[i] = levelEnergyDirect(x[i], 120.0) / 6000.0;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(x.size()));
}
BENCHMARK(BM_LevelEnergiesDirect);

}  // namespace
