#pragma once
// The built-in signal generator: a sine, pink noise, silence or tone bursts at 48000 frames/s,
// the same signal on every delivered channel. Levels are in dBFS after AES17: a sine of
// amplitude 1.0 is 0 dBFS, and noise at L dBFS has the RMS of a sine at L dBFS
// (10^(L/20) / sqrt(2)), so both read the same unweighted Leq.
//
// Text form (the CLI's --generate): "sine:FREQ:DBFS", "pink:DBFS", "silence",
// "burst:FREQ:DBFS:ON_MS:OFF_MS" (a sine switched on for ON_MS and off for OFF_MS, each burst
// starting at phase 0).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "audio/PinkNoise.h"
#include "audio/SampleSource.h"
#include "common/Result.h"

namespace dezimo::audio {

enum class SignalKind { Sine, PinkNoise, Silence, ToneBurst };

struct GeneratorSignal {
    SignalKind kind = SignalKind::Sine;
    double frequencyHz = 1000.0;  // sine and bursts: 0 < f < 24000
    double levelDbfs = -20.0;     // at most 0 dBFS
    double burstOnMs = 0.0;       // bursts: at least one sample
    double burstOffMs = 0.0;      // bursts: 0 or more
};

// Parses the text form; the error names the part that is wrong.
Result<GeneratorSignal> parseGeneratorSignal(std::string_view text);

class SignalGenerator final : public SampleSource {
public:
    // `channels` 1 or 2; `totalFrames` -1 for an endless signal.
    SignalGenerator(const GeneratorSignal& signal, int channels, std::int64_t totalFrames = -1);

    int channelCount() const override { return m_channels; }
    std::int64_t totalFrames() const override { return m_totalFrames; }
    std::string describe() const override;
    Result<SourceBlock> read(int maxFrames) override;

private:
    // Writes `count` samples of A sin(2 pi f k / 48000) for k = firstPhaseIndex ... into out.
    void fillSine(double* out, int count, std::int64_t firstPhaseIndex) const;
    void fillBurst(double* out, int count);

    GeneratorSignal m_signal;
    int m_channels;
    std::int64_t m_totalFrames;
    std::int64_t m_position = 0;  // frames delivered so far
    double m_amplitude;           // sine peak, or noise RMS
    std::int64_t m_burstOnFrames = 0;
    std::int64_t m_burstCycleFrames = 0;
    PinkNoise m_pink;
    std::vector<double> m_mono;
    std::vector<double> m_frames;
};

}  // namespace dezimo::audio
