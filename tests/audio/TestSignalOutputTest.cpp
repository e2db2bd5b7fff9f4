// The test signal played through each back-end and taken back where that back-end's samples
// arrive: a JACK dummy server's loopback into Dezimo's own input (level and spectrum), a
// PulseAudio null sink's monitor, and an ALSA file PCM's raw file. The servers are started by the
// tests; a missing one skips the test, or fails it when CI is set.

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "audio/JackTestServer.h"
#include "audio/PulseTestServer.h"
#include "audio/TestAudioFiles.h"
#include "audio/TestSignal.h"
#include "audio/alsa/AlsaOutput.h"
#include "audio/jack/JackHost.h"
#include "audio/pulse/PulseOutput.h"
#include "common/CommandSink.h"
#include "common/UserInterfacePort.h"
#include "engine/OutputBuffer.h"
#include "engine/SampleRings.h"

namespace dezimo::audio {
namespace {

using testing::JackTestServer;
using testing::PulseTestServer;
using testing::ScratchDir;

// Mean square of the samples in dB against full scale 1.0; for example, a constant 0.1 gives
// 10·log10(0.01) = -20 dB. The tests compare differences of such levels, so any common scale
// cancels.
double energyDb(const std::vector<double>& samples) {
    const double energy = std::inner_product(samples.begin(), samples.end(), samples.begin(), 0.0);
    return 10.0 * std::log10(energy / static_cast<double>(samples.size()));
}

// In-place radix-2 FFT (length a power of two).
void fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    // Bit-reversal permutation: j walks the indices in reversed bit order, clearing its set high
    // bits and then setting the first clear one. With n = 8, index 1 (001) pairs with 4 (100) and
    // 3 (011) with 6 (110).
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        // Each pair is met twice, once from each end, so swapping only when i < j exchanges it
        // exactly once.
        if (i < j) {
            std::swap(x[i], x[j]);
        }
    }
    // Butterfly stages of length 2, 4, …, n. The twiddle step is e^(-2πi/length), so this is the
    // forward, unscaled transform.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step =
            std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1.0;
            // w runs through step^0 … step^(length/2 - 1); each k combines one even-half and one
            // odd-half value into both outputs.
            for (std::size_t k = 0; k < length / 2; ++k, w *= step) {
                const std::complex<double> even = x[start + k];
                const std::complex<double> odd = x[start + k + length / 2] * w;
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
            }
        }
    }
}

// Power spectral density of a looped period (Welch: Hann-windowed segments of 16384 samples,
// half overlapping, wrapping around the period), per bin of 48000/16384 Hz; any common scale.
std::vector<double> loopedSpectrum(const std::vector<double>& period) {
    // The segment is a power of two, as fft needs. psd keeps bins 0 up to just below 24 kHz, each
    // 48000/16384 ≈ 2.93 Hz wide.
    constexpr std::size_t kSegment = 16384;
    std::vector<double> psd(kSegment / 2, 0.0);
    std::vector<std::complex<double>> x(kSegment);
    // Starts advance by half a segment up to the period's end. For a 192000-sample period that is
    // 24 segments (0 … 188416), the last ones reading past the end and wrapping to the beginning
    // through the modulo.
    for (std::size_t start = 0; start < period.size(); start += kSegment / 2) {
        for (std::size_t i = 0; i < kSegment; ++i) {
            // The Hann weight is 0 at i = 0 and 1 at i = 8192. Squared magnitudes are summed
            // without dividing by the segment count or the window power; that is the common scale
            // the heading allows.
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kSegment);
            x[i] = hann * period[(start + i) % period.size()];
        }
        fft(x);
        for (std::size_t k = 0; k < psd.size(); ++k) {
            psd[k] += std::norm(x[k]);
        }
    }
    return psd;
}

// Level in dB of the mean density in [low, high) Hz.
double bandDensityDb(const std::vector<double>& psd, double low, double high) {
    // The bin width is recovered from psd.size(): 48000 / (2·8192) ≈ 2.93 Hz. The loop starts at
    // bin 1, so DC never counts.
    const double binHz = 48000.0 / (2.0 * static_cast<double>(psd.size()));
    double sum = 0.0;
    int bins = 0;
    for (std::size_t k = 1; k < psd.size(); ++k) {
        const double f = static_cast<double>(k) * binHz;
        // Even the narrowest band the test asks for, 44.2–55.7 Hz around 49.6 Hz, holds bins 16 to
        // 19, so bins is never zero there.
        if (f >= low && f < high) {
            sum += psd[k];
            ++bins;
        }
    }
    return 10.0 * std::log10(sum / bins);
}

// The position of `played` in the looped `signal` times `gain`, found by its first 16 samples
// (`same(sent, arrived)` compares one); -1 when it is not found.
template <typename Same>
std::int64_t findInLoop(const std::vector<double>& signal, double gain, const std::vector<double>& played,
                        Same same) {
    // Every start in the loop is tried and the first matching one is returned. The modulo lets a
    // window that begins near the period's end wrap to its start. played must hold at least 16
    // samples.
    for (std::size_t offset = 0; offset < signal.size(); ++offset) {
        bool found = true;
        for (std::size_t i = 0; i < 16 && found; ++i) {
            found = same(signal[(offset + i) % signal.size()] * gain, played[i]);
        }
        if (found) {
            return static_cast<std::int64_t>(offset);
        }
    }
    return -1;
}

TEST(TestSignalOutput, JackLoopbackKeepsTheLevelAndThePinkSlope) {
    DEZIMO_REQUIRE_JACKD();
    JackTestServer server(48000, 1024);
    ASSERT_TRUE(server.running());
    SampleRings rings;
    AudioFlags flags;
    CommandQueue requests;
    ScriptedUserInterface ui;
    JackHost host(rings, flags, requests, ui);
    OutputBuffer output;
    output.OutSignal = GenerateTestSignal();
    // -20 dB is a gain of 10^(-20/20) = 0.1, so each stored sample should arrive as the float
    // nearest to 0.1 times it.
    constexpr int kLevelDb = -20;
    output.SetLevel(kLevelDb);
    output.OutSignalOn = true;
    JackSelection selection;
    selection.server = server.name();
    selection.source = "dezimo:signal_out";  // the input reads our own output port
    ASSERT_TRUE(host.start(selection, false, &output).ok());
    EXPECT_TRUE(flags.test(OutputRunning));

    // Past one period of the loop after the first samples arrived.
    const std::uint64_t period = output.OutSignal.size();
    // At most 1000 × 10 ms = 10 s of waiting; the loop ends either way, and the assertion after
    // stop decides.
    for (int i = 0; i < 1000 && rings.InWriteCount.load() < period + 48000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    host.stop();
    EXPECT_FALSE(flags.test(OutputRunning));
    // The count is read after stop, so the copy below takes the newest `period` samples and
    // nothing more arrives in between.
    const std::uint64_t written = rings.InWriteCount.load();
    ASSERT_GE(written, period + 48000);
    std::vector<double> captured(period);
    // The window starts `period` samples before the running input count, i.e. the newest full
    // period the input has written.
    copyFromRing(rings.InRing1.get(), ringIndex(written - period), static_cast<std::int32_t>(period),
                 captured.data());

    // The loop arrives sample for sample (32-bit floats through JACK).
    const double gain = std::pow(10.0, kLevelDb / 20.0);
    // Rounding through float mirrors the 32-bit samples JACK carries, so the comparisons below can
    // be exact.
    const auto asFloat = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    // The loop's phase in the captured window depends on start time and latency, so it is searched
    // for rather than assumed.
    const std::int64_t offset =
        findInLoop(output.OutSignal, gain, captured,
                   [&](double sent, double arrived) { return asFloat(sent) == arrived; });
    ASSERT_GE(offset, 0);
    // ASSERT_EQ stops at the first differing sample; the streamed index names it.
    for (std::size_t i = 0; i < captured.size(); ++i) {
        ASSERT_EQ(captured[i], asFloat(output.OutSignal[(offset + i) % period] * gain)) << i;
    }

    // Level: the setting relative to the full-scale signal.
    EXPECT_NEAR(energyDb(captured) - energyDb(output.OutSignal), kLevelDb, 0.1);

    // Spectrum: the density of third-octave bands from 50 Hz to 10 kHz falls by 3 dB per octave
    // (a straight line fitted over log2 of the band centre), no band far off the line.
    const std::vector<double> psd = loopedSpectrum(captured);
    std::vector<double> octaves;
    std::vector<double> levels;
    // 24 bands, -13 … 10 thirds of an octave from 1 kHz.
    for (int band = -13; band <= 10; ++band) {  // centres 1000 * 2^(band/3): 49.6 Hz ... 10.08 kHz
        const double centre = 1000.0 * std::pow(2.0, band / 3.0);
        octaves.push_back(band / 3.0);
        // Band edges lie a sixth of an octave either side of the centre, so each band is a third
        // of an octave wide.
        levels.push_back(
            bandDensityDb(psd, centre / std::pow(2.0, 1.0 / 6.0), centre * std::pow(2.0, 1.0 / 6.0)));
    }
    // Ordinary least squares: slope = Sxy / Sxx in dB per octave. A density falling as 1/f drops
    // 10·log10(2) ≈ 3.01 dB per octave.
    const double n = static_cast<double>(octaves.size());
    const double meanX = std::accumulate(octaves.begin(), octaves.end(), 0.0) / n;
    const double meanY = std::accumulate(levels.begin(), levels.end(), 0.0) / n;
    double sxy = 0.0;
    double sxx = 0.0;
    for (std::size_t i = 0; i < octaves.size(); ++i) {
        sxy += (octaves[i] - meanX) * (levels[i] - meanY);
        sxx += (octaves[i] - meanX) * (octaves[i] - meanX);
    }
    const double slope = sxy / sxx;
    EXPECT_NEAR(slope, -3.0, 0.5);
    for (std::size_t i = 0; i < octaves.size(); ++i) {
        // The least-squares line passes through (meanX, meanY), so this is the fitted line's level
        // at the band.
        const double line = meanY + slope * (octaves[i] - meanX);
        EXPECT_NEAR(levels[i], line, 1.5) << "band " << 1000.0 * std::pow(2.0, octaves[i]) << " Hz";
    }
}

// Records the monitor of test_sink (two channels, 32-bit floats) from its own thread.
class MonitorRecorder {
public:
    // The buffer holds two floats per frame. The thread starts at once and fills the whole buffer
    // with one blocking read.
    explicit MonitorRecorder(int frames) : m_samples(static_cast<std::size_t>(frames) * 2) {
        m_thread = std::thread([this] {
            const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, 48000, 2};
            // (uint32_t)-1 leaves those buffer fields to the server. The fragment size of 480 · 2
            // · 4 = 3840 bytes is 480 stereo float frames, 10 ms at 48 kHz.
            pa_buffer_attr attributes{static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                      static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                      480 * 2 * 4};
            pa_simple* recorder = pa_simple_new(nullptr, "Dezimo test", PA_STREAM_RECORD, "test_sink.monitor",
                                                "monitor", &format, nullptr, &attributes, nullptr);
            // On failure m_ready stays false, so the test's wait for ready() runs out and its
            // assertion fails.
            if (recorder == nullptr) {
                return;
            }
            // Set after the stream is open and before the read, so playback starts only once
            // recording is under way.
            m_ready = true;
            // m_ok needs no atomic: finish() reads it only after join, which orders the thread's
            // write before the read.
            m_ok = pa_simple_read(recorder, m_samples.data(), m_samples.size() * sizeof(float), nullptr) == 0;
            pa_simple_free(recorder);
        });
    }
    // Joins when finish() was never reached, for example after an ASSERT returned early;
    // destroying a joinable std::thread would terminate the program.
    ~MonitorRecorder() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    bool ready() const { return m_ready.load(); }
    // Waits for the end of the recording; false when it failed.
    bool finish() {
        // Call at most once: a second join on the finished thread throws.
        m_thread.join();
        return m_ok;
    }
    const std::vector<float>& samples() const { return m_samples; }

private:
    std::vector<float> m_samples;
    // Atomic because the test thread polls it while the recording thread sets it.
    std::atomic<bool> m_ready{false};
    bool m_ok = false;
    std::thread m_thread;
};

TEST(TestSignalOutput, PulseAudioSinkPlaysTheSignalOnBothChannels) {
    DEZIMO_REQUIRE_PULSEAUDIO();
    PulseTestServer server;
    ASSERT_TRUE(server.running());
    // 96000 frames, two seconds at 48 kHz, read in full before finish() returns.
    MonitorRecorder recorder(48000 * 2);
    // Waits at most 500 × 10 ms = 5 s for the recording stream to open.
    for (int i = 0; i < 500 && !recorder.ready(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(recorder.ready());

    OutputBuffer output;
    output.OutSignal = GenerateTestSignal();
    // -6 dB is a gain of about 0.501, computed again below as `gain`.
    output.SetLevel(-6);
    output.OutSignalOn = true;
    AudioFlags flags;
    PulseOutput player;
    const Status started = player.start("test_sink", output, flags);
    ASSERT_TRUE(started.ok()) << started.error();
    EXPECT_TRUE(flags.test(OutputRunning));
    EXPECT_EQ(player.sinkName(), "test_sink");
    // Blocks until the two seconds are recorded, so playback stays on for all of them.
    ASSERT_TRUE(recorder.finish());
    EXPECT_FALSE(player.lost());
    player.stop();
    EXPECT_FALSE(flags.test(OutputRunning));
    EXPECT_FALSE(output.isOpen());

    // The sink holds 16-bit samples: each arrives within a step of 1/32768 (the server's rounding
    // of ties). The null sink may drop the first few milliseconds while it wakes up.
    const std::vector<float>& frames = recorder.samples();
    std::vector<double> left;
    // Frames are interleaved left, right; both must hold the same value, and only the left one is
    // kept.
    for (std::size_t i = 0; i < frames.size(); i += 2) {
        EXPECT_EQ(frames[i], frames[i + 1]) << "frame " << i / 2;
        left.push_back(frames[i]);
    }
    // Leading exact zeros are skipped: the monitor delivers silence before playback reaches it.
    const auto first = std::find_if(left.begin(), left.end(), [](double v) { return v != 0.0; });
    ASSERT_NE(first, left.end()) << "nothing arrived";
    const std::vector<double> played(first, left.end());
    // 24000 samples are half a second at 48 kHz.
    ASSERT_GE(played.size(), 24000u) << "less than half a second arrived";
    const double gain = std::pow(10.0, -6.0 / 20.0);
    const auto same = [](double sent, double arrived) { return std::abs(sent - arrived) <= 1.0 / 32768.0; };
    const std::int64_t offset = findInLoop(output.OutSignal, gain, played, same);
    ASSERT_GE(offset, 0) << "the signal did not arrive";
    std::size_t matching = 0;
    // Counts consecutive matches from the found offset; the first difference marks a gap, for
    // example an underflow.
    while (matching < played.size() &&
           same(output.OutSignal[(offset + matching) % kTestSignalLength] * gain, played[matching])) {
        ++matching;
    }
    EXPECT_GE(matching, 24000u) << "the signal goes on without a gap for half a second from " << offset
                                << "; underflows: " << player.underflows();
}

TEST(TestSignalOutput, PulseAudioRefusesASinkThatIsNotThere) {
    DEZIMO_REQUIRE_PULSEAUDIO();
    PulseTestServer server;
    ASSERT_TRUE(server.running());
    OutputBuffer output;
    output.OutSignal = GenerateTestSignal();
    AudioFlags flags;
    PulseOutput player;
    // A sink the server lacks must fail the start with its name in the message, leaving the flag
    // clear and the buffer closed.
    const Status started = player.start("no_such_sink", output, flags);
    ASSERT_FALSE(started.ok());
    EXPECT_NE(started.error().find("no_such_sink"), std::string::npos) << started.error();
    EXPECT_FALSE(flags.test(OutputRunning));
    EXPECT_FALSE(output.isOpen());
}

class AlsaOutputTest : public ::testing::Test {
protected:
    // The name under which SetUp defines the file PCM in its own asound.conf.
    static constexpr const char* kFilePcm = "dezimo_test_out";

    void SetUp() override {
        // The file PCM writes every frame played to the raw file; its slave, the null PCM,
        // takes frames as fast as they come.
        std::ofstream(m_dir.file("asound.conf")) << "pcm." << kFilePcm << " {\n"
                                                 << "    type file\n"
                                                 << "    slave.pcm \"null\"\n"
                                                 << "    file \"" << m_dir.file("out.raw") << "\"\n"
                                                 << "    format \"raw\"\n"
                                                 << "}\n";
        // ALSA_CONFIG_PATH replaces ALSA's list of configuration files. The system alsa.conf is
        // listed first so standard PCMs such as "null" still exist, then the scratch file.
        const std::string path = "/usr/share/alsa/alsa.conf:" + m_dir.file("asound.conf");
        ::setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ALSA_CONFIG_PATH");
        // Drops ALSA's cached global configuration, so the next test reads its configuration anew
        // instead of keeping this fixture's PCM.
        snd_config_update_free_global();
    }

    // A fresh scratch folder per test, removed with the fixture.
    ScratchDir m_dir;
};

TEST_F(AlsaOutputTest, FilePcmGetsTheLoopedSignalOnBothChannelsWithoutRepeats) {
    struct Case {
        bool highRes;
        int bytes;
        double full;
    };
    // Two cases: 16-bit samples of 2 bytes with full scale 32767, and 32-bit samples of 4 bytes
    // with full scale 2147483647.
    for (const Case& c : {Case{false, 2, 32767.0}, Case{true, 4, 2147483647.0}}) {
        SCOPED_TRACE(c.highRes ? "32 bit" : "16 bit");
        // Both cases share the folder; the previous case's file would otherwise be appended to or
        // counted.
        std::filesystem::remove(m_dir.file("out.raw"));
        OutputBuffer output;
        output.OutSignal = GenerateTestSignal();
        output.SetLevel(-10);
        output.OutSignalOn = true;
        AudioFlags flags;
        AlsaOutput player;
        const Status started = player.start(kFilePcm, c.highRes, output, flags);
        ASSERT_TRUE(started.ok()) << started.error();
        EXPECT_TRUE(flags.test(OutputRunning));
        // More than one loop of the signal (the null PCM is not paced).
        const std::uintmax_t wanted = (kTestSignalLength + 48000) * 2 * c.bytes;
        std::error_code ec;
        for (int i = 0; i < 1000 && std::filesystem::file_size(m_dir.file("out.raw"), ec) < wanted; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        player.stop();
        EXPECT_FALSE(player.lost());
        EXPECT_FALSE(flags.test(OutputRunning));
        std::ifstream in(m_dir.file("out.raw"), std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(raw.size(), wanted);

        const double gain = std::pow(10.0, -10.0 / 20.0);
        // Only the frames within `wanted` are checked, and frame 0 of the file must be sample 0 of
        // the loop, so a skipped or repeated block shows as mismatches.
        const std::size_t frames = wanted / (2 * c.bytes);
        std::size_t mismatches = 0;
        // Stops checking once five mismatches are counted; both channels of the last frame are
        // still checked, so at most six failures are reported.
        for (std::size_t frame = 0; frame < frames && mismatches < 5; ++frame) {
            // For example, a sample of 0.5 at -10 dB (gain ≈ 0.3162) in 16 bits gives lround(0.5 ·
            // 0.3162 · 32767) = 5181.
            const auto expected = static_cast<std::int64_t>(
                std::lround(output.OutSignal[frame % kTestSignalLength] * gain * c.full));
            for (int channel = 0; channel < 2; ++channel) {
                std::int64_t value = 0;
                // Interleaved samples: the sample for `channel` of `frame` starts (frame · 2 +
                // channel) · bytes into the file.
                const char* p = raw.data() + (frame * 2 + channel) * c.bytes;
                if (c.highRes) {
                    std::int32_t v;
                    // memcpy reads the value from the char buffer whatever its alignment.
                    std::memcpy(&v, p, sizeof v);
                    value = v;
                } else {
                    std::int16_t v;
                    std::memcpy(&v, p, sizeof v);
                    value = v;
                }
                if (value != expected) {
                    ++mismatches;
                    ADD_FAILURE() << "frame " << frame << " channel " << channel << ": " << value
                                  << " != " << expected;
                }
            }
        }
    }
}

TEST_F(AlsaOutputTest, APcmThatIsNotThereIsRefusedWithAlsasReason) {
    OutputBuffer output;
    output.OutSignal = GenerateTestSignal();
    AudioFlags flags;
    AlsaOutput player;
    // A PCM name ALSA cannot resolve must fail the start; the message carries both the "Open Wave
    // Out" step and the name.
    const Status started = player.start("dezimo_no_such_pcm", false, output, flags);
    ASSERT_FALSE(started.ok());
    EXPECT_NE(started.error().find("Open Wave Out"), std::string::npos) << started.error();
    EXPECT_NE(started.error().find("dezimo_no_such_pcm"), std::string::npos) << started.error();
    EXPECT_FALSE(flags.test(OutputRunning));
    EXPECT_FALSE(output.isOpen());
}

}  // namespace
}  // namespace dezimo::audio
