// Cost of StoreFrames for one device block: interleaved stereo int24 (ALSA, PulseAudio, files),
// separate float32 channel buffers (JACK) and the halving 96000 samples/s mode, with one and two
// inputs. Live, a 256-frame block arrives every 5.3 ms, so StoreFrames must stay a tiny share of
// the audio callback; the numbers here are the per-block time and the samples per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/SampleRings.h"

namespace dezimo {
namespace {

// A block of interleaved stereo int24 frames with a simple changing pattern.
std::vector<std::byte> int24Frames(int frames) {
    std::vector<std::byte> out(static_cast<std::size_t>(frames) * 2 * 3);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::byte>((i * 37) & 0xFF);
    }
    return out;
}

void StoreInterleavedInt24(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const bool two = state.range(1) != 0;
    const std::vector<std::byte> block = int24Frames(frames);
    const FrameLayout layout = interleavedLayout(block.data(), TSampleFormat::sfInt24, 2, 0);
    SampleRings rings;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StoreFrames(rings, layout, TSampleFormat::sfInt24, frames, false, two));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(StoreInterleavedInt24)
    ->Args({256, 0})
    ->Args({256, 1})
    ->Args({4096, 1})
    ->ArgNames({"frames", "two"});

void StorePlanarFloat32(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const bool halve = state.range(1) != 0;
    std::vector<float> left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        left[i] = static_cast<float>(i % 100) / 100.0f;
        right[i] = -left[i];
    }
    const FrameLayout layout = planarLayout(left.data(), right.data());
    SampleRings rings;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StoreFrames(rings, layout, TSampleFormat::sfFloat32, frames, halve, true));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(StorePlanarFloat32)
    ->Args({256, 0})
    ->Args({1024, 0})
    ->Args({1024, 1})
    ->ArgNames({"frames", "halve"});

}  // namespace
}  // namespace dezimo
