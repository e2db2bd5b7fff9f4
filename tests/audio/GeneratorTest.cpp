/*
 * Tests the signal generators. The text form of a generator signal must parse into kind,
 * frequency, level and burst timing, or be refused with a reason. SignalGenerator's float64 frames
 * are checked against closed forms for sine, tone burst, silence and pink-noise level. readAll
 * drains a finite source in irregular block sizes, so that any state carried from one read to the
 * next, such as the phase, is tested at block boundaries. PinkNoise itself is checked through a
 * Welch spectrum estimate, which rms and the local fft serve.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>
#include <vector>

#include "audio/PinkNoise.h"
#include "audio/SignalGenerator.h"

namespace dezimo::audio {
namespace {

// Reads every frame of channel `channel` from a finite source, in blocks of varying length.
std::vector<double> readAll(SampleSource& source, int channel = 0) {
    std::vector<double> out;
    // Odd sizes such as 1, 7 and 333 put block boundaries mid-period, so a phase restarted at each
    // read would show up as a jump in the samples.
    const int blockSizes[] = {1, 480, 4800, 7, 1200, 333};
    for (int i = 0;; ++i) {
        const Result<SourceBlock> block = source.read(blockSizes[i % 6]);
        EXPECT_TRUE(block.ok());
        // A failed read or a zero-frame block ends the loop; an endless source would never return
        // here.
        if (!block || block.value().frameCount == 0) {
            return out;
        }
        const SourceBlock& b = block.value();
        EXPECT_EQ(b.format, TSampleFormat::sfFloat64);
        const double* frames = static_cast<const double*>(b.frames);
        for (int f = 0; f < b.frameCount; ++f) {
            // Frames are interleaved: channel c of frame f sits at f * frameStride + c, e.g.
            // stride 2, frame 3, channel 1 gives index 7.
            out.push_back(frames[f * b.frameStride + channel]);
        }
    }
}

double rms(const std::vector<double>& x) {
    double sum = 0.0;
    for (double v : x) {
        sum += v * v;
    }
    // An empty vector gives 0/0, so NaN.
    return std::sqrt(sum / x.size());
}

TEST(GeneratorSignal, ParsesTheTextForms) {
    struct Case {
        const char* text;
        SignalKind kind;
        double frequency, level, on, off;
    };
    // Fields a form lacks keep the values seen here: 1000 Hz for pink and silence, -20 dBFS for
    // silence, and a burst pause of 0 ms is accepted.
    const Case cases[] = {
        {"sine:1000:-20", SignalKind::Sine, 1000, -20, 0, 0},
        {"sine:997.5:0", SignalKind::Sine, 997.5, 0, 0, 0},
        {"pink:-30.5", SignalKind::PinkNoise, 1000, -30.5, 0, 0},
        {"silence", SignalKind::Silence, 1000, -20, 0, 0},
        {"burst:4000:-6:10:90", SignalKind::ToneBurst, 4000, -6, 10, 90},
        {"burst:1000:-6:5:0", SignalKind::ToneBurst, 1000, -6, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<GeneratorSignal> s = parseGeneratorSignal(c.text);
        ASSERT_TRUE(s.ok()) << s.error();
        EXPECT_EQ(s.value().kind, c.kind);
        EXPECT_DOUBLE_EQ(s.value().frequencyHz, c.frequency);
        EXPECT_DOUBLE_EQ(s.value().levelDbfs, c.level);
        EXPECT_DOUBLE_EQ(s.value().burstOnMs, c.on);
        EXPECT_DOUBLE_EQ(s.value().burstOffMs, c.off);
    }
}

TEST(GeneratorSignal, RejectsMalformedTextWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each reason only has to appear inside the error text; both ends 0 and 24000 Hz are refused,
    // as is any level above 0 dBFS.
    const Case cases[] = {
        {"", "unknown signal"},
        {"square:1000:-20", "unknown signal"},
        {"sine:1000", "wrong number of fields"},
        {"sine:1000:-20:5", "wrong number of fields"},
        {"silence:-20", "wrong number of fields"},
        {"sine:abc:-20", "frequency 'abc' is not a number"},
        {"sine:1000:-20dB", "level '-20dB' is not a number"},
        {"sine:0:-20", "between 0 and 24000"},
        {"sine:24000:-20", "between 0 and 24000"},
        {"sine:1000:0.5", "at most 0 dBFS"},
        {"pink:inf", "not a number"},
        {"burst:1000:-6:0:10", "at least one sample"},
        {"burst:1000:-6:10:-1", "pause of 0 ms or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<GeneratorSignal> s = parseGeneratorSignal(c.text);
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error().find(c.reason), std::string::npos) << s.error();
    }
}

TEST(SignalGenerator, SineMatchesTheClosedFormAcrossBlocksAndChannels) {
    GeneratorSignal signal;
    signal.frequencyHz = 997.3;  // not a divisor of the rate: the phase never repeats exactly
    signal.levelDbfs = -6.0;
    const std::int64_t frames = 10 * 48000;
    SignalGenerator gen(signal, 2, frames);
    // A second generator read on channel 1 must match channel 0 sample for sample, so every
    // channel carries the same waveform.
    SignalGenerator twin(signal, 2, frames);
    const std::vector<double> ch1 = readAll(gen, 0);
    const std::vector<double> ch2 = readAll(twin, 1);
    ASSERT_EQ(ch1.size(), static_cast<std::size_t>(frames));
    const double amplitude = std::pow(10.0, -6.0 / 20.0);
    double worst = 0.0;
    for (std::size_t n = 0; n < ch1.size(); ++n) {
        // The reference phase comes from the absolute sample index in long double; phase added up
        // sample by sample would drift past 1e-9 over these 480000 samples.
        const long double phase = 2.0L * std::numbers::pi_v<long double> * 997.3L * n / 48000.0L;
        worst = std::max(worst, std::abs(ch1[n] - amplitude * static_cast<double>(std::sin(phase))));
        ASSERT_EQ(ch1[n], ch2[n]);
    }
    EXPECT_LT(worst, 1e-9);
    // A sine's RMS is its peak over sqrt 2, 3.0103 dB lower, so -6 dBFS peak gives about -9.01 dB.
    EXPECT_NEAR(20.0 * std::log10(rms(ch1)), -6.0 - 3.0103, 1e-3);
    EXPECT_EQ(gen.read(100).value().frameCount, 0);  // the finite source has ended
}

TEST(SignalGenerator, BurstsSwitchOnAtPhaseZeroForTheirLength) {
    const GeneratorSignal signal = parseGeneratorSignal("burst:1000:-10:2.5:7.5").value();
    SignalGenerator gen(signal, 1, 48000);
    const std::vector<double> x = readAll(gen);
    ASSERT_EQ(x.size(), 48000u);
    const double amplitude = std::pow(10.0, -10.0 / 20.0);
    for (std::size_t n = 0; n < x.size(); ++n) {
        // At 48 kHz, 2.5 ms is 120 samples and 7.5 ms is 360, so a cycle is 480 samples; each
        // burst restarts at phase zero, e.g. sample 480 expects sin(0) = 0.
        const std::size_t inCycle = n % 480;  // 2.5 ms on + 7.5 ms off
        const double expected =
            inCycle < 120 ? amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * inCycle / 48000.0) : 0.0;
        ASSERT_NEAR(x[n], expected, 1e-12) << "sample " << n;
    }
}

TEST(SignalGenerator, SilenceIsAllZeroAndEndlessWithoutALength) {
    SignalGenerator gen(parseGeneratorSignal("silence").value(), 1);
    // Without a length, totalFrames is -1 and reads keep returning full blocks.
    EXPECT_EQ(gen.totalFrames(), -1);
    for (int i = 0; i < 100; ++i) {
        const SourceBlock b = gen.read(4800).value();
        ASSERT_EQ(b.frameCount, 4800);
        const double* x = static_cast<const double*>(b.frames);
        ASSERT_TRUE(std::all_of(x, x + 4800, [](double v) { return v == 0.0; }));
    }
}

TEST(SignalGenerator, PinkNoiseHasTheRmsOfASineAtTheSameLevel) {
    // The energy below 10 Hz converges slowly: ten minutes keep the estimate within 0.1 dB.
    SignalGenerator gen(parseGeneratorSignal("pink:-20").value(), 1);
    double sum = 0.0;
    // 6000 blocks of 4800 frames at 48 kHz are 600 s.
    const int blocks = 600 * 10;
    for (int i = 0; i < blocks; ++i) {
        const SourceBlock b = gen.read(4800).value();
        ASSERT_EQ(b.frameCount, 4800);
        const double* x = static_cast<const double*>(b.frames);
        for (int f = 0; f < 4800; ++f) {
            sum += x[f] * x[f];
        }
    }
    // Mean square over all frames, in dB; pink noise at -20 dBFS must match a -20 dBFS sine's
    // -23.01 dB.
    EXPECT_NEAR(10.0 * std::log10(sum / (blocks * 4800.0)), -20.0 - 3.0103, 0.1);
}

// In-place radix-2 FFT, for the spectrum check below.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Bit-reversal permutation: j is kept as the bit-reversed i, incremented by carrying from the
    // top bit down; swapping only when i < j swaps each pair once. n must be a power of two.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    // Each pass doubles the butterfly length; w = exp(-2πi/len) makes this the forward transform.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / len);
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

TEST(PinkNoise, CarriesEqualEnergyPerOctaveThatIsMinusThreeDbPerOctaveDensity) {
    // Welch estimate: 96 Hann-windowed segments of 16384 samples (2.93 Hz resolution).
    constexpr std::size_t kSegment = 16384;
    constexpr int kSegments = 96;
    // A fixed seed makes the spectrum, and so the test, repeat exactly.
    PinkNoise pink(12345);
    std::vector<double> power(kSegment / 2, 0.0);
    std::vector<std::complex<double>> buf(kSegment);
    for (int s = 0; s < kSegments; ++s) {
        for (std::size_t i = 0; i < kSegment; ++i) {
            // The Hann window keeps the strong low bins from leaking into their neighbours.
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kSegment);
            buf[i] = pink.next() * hann;
        }
        fft(buf);
        // Only bins below Nyquist are kept; the absolute scale does not matter because the bands
        // are compared with each other.
        for (std::size_t k = 0; k < kSegment / 2; ++k) {
            power[k] += std::norm(buf[k]);
        }
    }
    // Energy of the octave bands [f, 2f) from 31.25 Hz to 16 kHz.
    const double binHz = 48000.0 / kSegment;
    std::vector<double> octaveDb;
    // Nine bands, from [31.25, 62.5) up to [8000, 16000).
    for (double f = 31.25; f < 16000.0; f *= 2.0) {
        double e = 0.0;
        // The band's first bin is ceil(f / binHz): for 31.25 Hz, 31.25 / 2.93 = 10.67 gives bin
        // 11, and the band runs through bin 21, the last below 62.5 Hz.
        for (std::size_t k = static_cast<std::size_t>(std::ceil(f / binHz)); k * binHz < 2.0 * f; ++k) {
            e += power[k];
        }
        octaveDb.push_back(10.0 * std::log10(e));
    }
    const double mean = std::accumulate(octaveDb.begin(), octaveDb.end(), 0.0) / octaveDb.size();
    for (std::size_t i = 0; i < octaveDb.size(); ++i) {
        EXPECT_NEAR(octaveDb[i], mean, 0.4) << "octave from " << 31.25 * std::pow(2.0, i) << " Hz";
    }
    // Least-squares slope of the octave energies: 0 dB per octave, i.e. -3 dB/octave density.
    const double n = static_cast<double>(octaveDb.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < octaveDb.size(); ++i) {
        sx += i;
        sy += octaveDb[i];
        sxx += double(i) * i;
        sxy += i * octaveDb[i];
    }
    // Least-squares slope, in dB per octave index.
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    EXPECT_NEAR(slope, 0.0, 0.1);
}

}  // namespace
}  // namespace dezimo::audio
