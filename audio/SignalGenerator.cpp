/*
 * Parses the generator's text form into a GeneratorSignal and produces that signal block by block.
 * On each read, one channel of samples is computed into m_mono and then copied to every channel as
 * interleaved float64 frames in m_frames. m_position is the only running position: the sine phase
 * and the burst cycle are both derived from it, so consecutive reads join without a gap.
 */
#include "audio/SignalGenerator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/SampleRings.h"

namespace dezimo::audio {
namespace {

// Splits at every colon and keeps empty fields. For example, "sine:1000:-20" gives three fields,
// "pink:" gives "pink" and "", and empty text gives one empty field, so f[0] always exists for the
// caller.
std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = text.find(':', start);
        fields.push_back(
            text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) {
            return fields;
        }
        start = colon + 1;
    }
}

Result<double> parseNumber(std::string_view field, const char* what) {
    double value = 0.0;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    // from_chars accepts neither a leading plus sign nor leading space. A field such as "12dB"
    // stops early, so the ptr != end test rejects it, and "inf" or "nan" fail the isfinite test.
    if (field.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return Error{std::string(what) + " '" + std::string(field) + "' is not a number"};
    }
    return value;
}

Error usageError(const std::string& detail) {
    return Error{detail + " (expected sine:FREQ:DBFS, pink:DBFS, silence or burst:FREQ:DBFS:ON_MS:OFF_MS)"};
}

}  // namespace

Result<GeneratorSignal> parseGeneratorSignal(std::string_view text) {
    const std::vector<std::string_view> f = splitFields(text);
    GeneratorSignal signal;
    std::size_t expectedFields = 0;
    if (f[0] == "sine") {
        signal.kind = SignalKind::Sine;
        expectedFields = 3;
    } else if (f[0] == "pink") {
        signal.kind = SignalKind::PinkNoise;
        expectedFields = 2;
    } else if (f[0] == "silence") {
        signal.kind = SignalKind::Silence;
        expectedFields = 1;
    } else if (f[0] == "burst") {
        signal.kind = SignalKind::ToneBurst;
        expectedFields = 5;
    } else {
        return usageError("unknown signal '" + std::string(f[0]) + "'");
    }
    // The count is checked before any number is parsed, so "silence:0" and "sine:1000" fail here.
    if (f.size() != expectedFields) {
        return usageError("wrong number of fields in '" + std::string(text) + "'");
    }
    std::size_t next = 1;
    if (signal.kind == SignalKind::Sine || signal.kind == SignalKind::ToneBurst) {
        const Result<double> frequency = parseNumber(f[next++], "frequency");
        if (!frequency) {
            return usageError(frequency.error());
        }
        // Both bounds are strict: 24000 Hz, half the engine rate, is itself rejected.
        if (frequency.value() <= 0.0 || frequency.value() >= kSampleRate / 2.0) {
            return usageError("frequency must lie between 0 and 24000 Hz");
        }
        signal.frequencyHz = frequency.value();
    }
    if (signal.kind != SignalKind::Silence) {
        const Result<double> level = parseNumber(f[next++], "level");
        if (!level) {
            return usageError(level.error());
        }
        if (level.value() > 0.0) {
            return usageError("level must be at most 0 dBFS");
        }
        signal.levelDbfs = level.value();
    }
    if (signal.kind == SignalKind::ToneBurst) {
        const Result<double> on = parseNumber(f[next++], "burst length");
        const Result<double> off = parseNumber(f[next++], "pause length");
        if (!on || !off) {
            return usageError(!on ? on.error() : off.error());
        }
        // The on time must round to at least one frame. For example, 0.0105 ms is 0.504 samples
        // and rounds to 1, while 0.01 ms is 0.48 samples and is rejected. An off time of 0 gives
        // back-to-back bursts that each restart at phase 0.
        if (on.value() * kSampleRate / 1000.0 < 0.5 || off.value() < 0.0) {
            return usageError("bursts need a length of at least one sample and a pause of 0 ms or more");
        }
        signal.burstOnMs = on.value();
        signal.burstOffMs = off.value();
    }
    return signal;
}

SignalGenerator::SignalGenerator(const GeneratorSignal& signal, int channels, std::int64_t totalFrames)
    : m_signal(signal),
      m_channels(channels == 2 ? 2 : 1),
      m_totalFrames(totalFrames),
      m_amplitude(std::pow(10.0, signal.levelDbfs / 20.0)),
      m_mono(kMaxBlockFrames),
      m_frames(static_cast<std::size_t>(kMaxBlockFrames) * m_channels) {
    if (signal.kind == SignalKind::PinkNoise) {
        // For example, -20 dBFS gives 10^(-1) = 0.1 for a sine peak. Pink noise, whose own RMS is
        // 1.0, is scaled down to 0.1/sqrt(2), about 0.0707, so it matches the sine's RMS.
        m_amplitude /= std::numbers::sqrt2;
    }
    if (signal.kind == SignalKind::ToneBurst) {
        m_burstOnFrames = std::llround(signal.burstOnMs * kSampleRate / 1000.0);
        // For example, 100 ms on and 50 ms off give 4800 on frames in a cycle of 7200.
        m_burstCycleFrames = m_burstOnFrames + std::llround(signal.burstOffMs * kSampleRate / 1000.0);
    }
}

std::string SignalGenerator::describe() const {
    char text[160];
    switch (m_signal.kind) {
        case SignalKind::Sine:
            std::snprintf(text, sizeof text, "sine %g Hz at %g dBFS", m_signal.frequencyHz,
                          m_signal.levelDbfs);
            break;
        case SignalKind::PinkNoise:
            std::snprintf(text, sizeof text, "pink noise at %g dBFS", m_signal.levelDbfs);
            break;
        case SignalKind::Silence:
            std::snprintf(text, sizeof text, "silence");
            break;
        case SignalKind::ToneBurst:
            std::snprintf(text, sizeof text, "tone bursts %g Hz at %g dBFS, %g ms on, %g ms off",
                          m_signal.frequencyHz, m_signal.levelDbfs, m_signal.burstOnMs, m_signal.burstOffMs);
            break;
    }
    // Text longer than the 160-byte buffer is cut off by snprintf.
    return std::string(text) + (m_channels == 2 ? ", 2 channels" : "");
}

void SignalGenerator::fillSine(double* out, int count, std::int64_t firstPhaseIndex) const {
    // The start phase is computed exactly from the sample index; within the block the phasor is
    // rotated, which keeps the error far below 1e-12 over a block and costs no sin() per sample.
    const double cyclesPerSample = m_signal.frequencyHz / kSampleRate;
    // Reducing the start to a fraction of a cycle keeps the sin and cos arguments small for late
    // indices. For example, 1000 Hz at index 172800000 (one hour) is 3600000 cycles, which reduces
    // to phase 0.
    const double startCycles = std::fmod(cyclesPerSample * static_cast<double>(firstPhaseIndex), 1.0);
    const double startPhase = 2.0 * std::numbers::pi * startCycles;
    const double step = 2.0 * std::numbers::pi * cyclesPerSample;
    const double stepCos = std::cos(step);
    const double stepSin = std::sin(step);
    double c = std::cos(startPhase);
    double s = std::sin(startPhase);
    for (int i = 0; i < count; ++i) {
        out[i] = m_amplitude * s;
        // The phasor is rotated by the step angle, a 2D rotation, so the next sample needs no
        // sin() call.
        const double nextC = c * stepCos - s * stepSin;
        s = s * stepCos + c * stepSin;
        c = nextC;
    }
}

void SignalGenerator::fillBurst(double* out, int count) {
    int done = 0;
    while (done < count) {
        // m_position is not advanced here; read() does that after the block is filled. For
        // example, with 4800 on and a 7200 cycle, position 6000 and count 2400 give 1200 zeros
        // (inCycle 6000 is in the pause) and then 1200 sine samples starting at inCycle 0.
        const std::int64_t inCycle = (m_position + done) % m_burstCycleFrames;
        if (inCycle < m_burstOnFrames) {
            const int n = static_cast<int>(std::min<std::int64_t>(count - done, m_burstOnFrames - inCycle));
            // The phase index is the offset within the cycle, so every burst starts at phase 0.
            fillSine(out + done, n, inCycle);
            done += n;
        } else {
            const int n =
                static_cast<int>(std::min<std::int64_t>(count - done, m_burstCycleFrames - inCycle));
            std::fill_n(out + done, n, 0.0);
            done += n;
        }
    }
}

Result<SourceBlock> SignalGenerator::read(int maxFrames) {
    // The request is clamped to [0, kMaxBlockFrames] because m_mono and m_frames hold no more.
    // Once a finite signal has delivered all its frames, count becomes 0 and the returned block
    // marks the end.
    std::int64_t count = std::clamp(maxFrames, 0, kMaxBlockFrames);
    if (m_totalFrames >= 0) {
        count = std::min(count, m_totalFrames - m_position);
    }
    const int n = static_cast<int>(count);
    double* mono = m_mono.data();
    switch (m_signal.kind) {
        case SignalKind::Sine:
            fillSine(mono, n, m_position);
            break;
        case SignalKind::PinkNoise:
            for (int i = 0; i < n; ++i) {
                mono[i] = m_amplitude * m_pink.next();
            }
            break;
        case SignalKind::Silence:
            std::fill_n(mono, n, 0.0);
            break;
        case SignalKind::ToneBurst:
            fillBurst(mono, n);
            break;
    }
    for (int i = 0; i < n; ++i) {
        for (int ch = 0; ch < m_channels; ++ch) {
            m_frames[static_cast<std::size_t>(i) * m_channels + ch] = mono[i];
        }
    }
    m_position += n;
    // The pointer is into m_frames, so the block stays valid only until the next read overwrites
    // it.
    return SourceBlock{m_frames.data(), TSampleFormat::sfFloat64, m_channels, n};
}

}  // namespace dezimo::audio
