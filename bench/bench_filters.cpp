// Throughput of the weighting filters in samples per second, on the calculator's 25 ms blocks
// (1200 samples) of noise: A and C from one cascade, and A alone. Each channel runs the same
// cascade.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/DbFilter.h"

namespace dezimo {
namespace {

constexpr int kBlock = 1200;

std::vector<double> noiseBlock() {
    std::vector<double> out(kBlock);
    unsigned state = 12345;
    for (auto& v : out) {
        state = state * 1664525u + 1013904223u;
        v = (static_cast<double>(state >> 8) / (1u << 24)) * 2.0 - 1.0;
    }
    return out;
}

void Channel1AandC(benchmark::State& state) {
    TdBFilter filter;
    const auto input = noiseBlock();
    std::vector<double> a(kBlock), c(kBlock);
    for (auto _ : state) {
        a = input;
        filter.DoACFilterNew(a.data(), c.data(), kBlock);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(c.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(Channel1AandC);

void Channel1AOnly(benchmark::State& state) {
    TdBFilter filter;
    const auto input = noiseBlock();
    std::vector<double> a(kBlock);
    for (auto _ : state) {
        a = input;
        filter.DoACFilterNew(a.data(), nullptr, kBlock);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(Channel1AOnly);

}  // namespace
}  // namespace dezimo
