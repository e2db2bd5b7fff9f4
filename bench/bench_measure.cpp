// The offline measurement of dezimo-cli as a whole, without the file decoding: one hour of
// 48 kHz 16-bit mono audio (a minute of pink noise handed out in a loop, as a WAV file would
// deliver it) through the measure session: source driver, StoreFrames, the level calculator
// with the DIN 15905-5 slots ticked every 25 ms on a virtual clock, and the value and block
// records written as CSV to /dev/null, with the source and filters on a thread of their own
// (the pipeline) or all on one thread. bench_calcer measures the calculator alone.
// Goal: under 0.9 s per hour of audio, i.e. x_realtime of at least 4000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/measure/MeasureSession.h"
#include "audio/PinkNoise.h"
#include "audio/SampleSource.h"

namespace dezimo {
namespace {

constexpr int kLoopFrames = 60 * kSampleRate;
constexpr std::int64_t kHourFrames = 3600LL * kSampleRate;

// One minute of 16-bit pink noise at about -20 dBFS RMS, handed out in a loop for one hour.
class LoopedMinute final : public audio::SampleSource {
public:
    LoopedMinute() : m_samples(kLoopFrames) {
        audio::PinkNoise pink;
        for (std::int16_t& s : m_samples) {
            s = static_cast<std::int16_t>(std::lrint(0.1 * pink.next() * 32767.0));
        }
    }
    void rewind() { m_position = 0; }

    int channelCount() const override { return 1; }
    std::int64_t totalFrames() const override { return kHourFrames; }
    std::string describe() const override { return "looped minute"; }
    Result<audio::SourceBlock> read(int maxFrames) override {
        const std::int64_t inLoop = m_position % kLoopFrames;
        const std::int64_t n =
            std::min({static_cast<std::int64_t>(maxFrames), kLoopFrames - inLoop, kHourFrames - m_position});
        m_position += n;
        return audio::SourceBlock{m_samples.data() + inLoop, TSampleFormat::sfInt16, 1, static_cast<int>(n)};
    }

private:
    std::vector<std::int16_t> m_samples;
    std::int64_t m_position = 0;
};

// Argument: 1 = the pipeline of two threads (the default of dezimo-cli), 0 = one thread. Real
// time is the measure: the pipeline spreads the work over two threads.
void MeasureOneHourDin(benchmark::State& state) {
    LoopedMinute source;
    measure::MeasureOptions options;  // DIN 15905-5 slots, 10 s value records
    options.inputPath = "looped minute";
    options.startLocalMs = 1748773043000;  // 2025-06-01 10:17:23
    options.offlinePipeline = state.range(0) != 0;
    std::FILE* devNull = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        source.rewind();
        measure::CsvRecordWriter records(devNull);
        measure::MeasureSession session(options, source, records);
        const Status status = session.runOffline([](std::int64_t) { return true; });
        if (!status) {
            state.SkipWithError(status.error().c_str());
        }
    }
    std::fclose(devNull);
    state.counters["x_realtime"] = benchmark::Counter(3600.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(MeasureOneHourDin)
    ->ArgName("pipeline")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace
}  // namespace dezimo
