// Cost of one input-meter turn with 50 ms of new audio (2400 samples per channel), one and two
// inputs. Live, the meter turns 20 times a second, so the share of one core is 20 x the time
// per turn.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/VuThread.h"

namespace dezimo {
namespace {

constexpr int kTurnSamples = 2400;

void MeterTurn(benchmark::State& state) {
    SampleRings rings;
    EngineSettingsValues settings;
    settings.inputAssign = static_cast<int>(state.range(0));
    VirtualClock clock;
    TVuThread meter(clock, rings, settings, nullptr);
    meter.RunTurn();  // initial reset
    std::vector<double> block(kTurnSamples);
    for (int i = 0; i < kTurnSamples; ++i) {
        block[i] = ((i * 7919) % 2001 - 1000) / 1000.0;
    }
    const bool two = settings.inputAssign == 3;
    for (auto _ : state) {
        state.PauseTiming();
        StoreFrames(rings, planarLayout(block.data(), block.data()), TSampleFormat::sfFloat64, kTurnSamples,
                    false, two);
        state.ResumeTiming();
        benchmark::DoNotOptimize(meter.RunTurn());
    }
    state.SetItemsProcessed(state.iterations() * kTurnSamples);
}
BENCHMARK(MeterTurn)->Arg(1)->Arg(3)->ArgName("InputAssign");

}  // namespace
}  // namespace dezimo
