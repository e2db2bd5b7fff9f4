// Real audio files written with libsndfile, read back through FileSource and StoreFrames into
// the input rings, checked against the signal that was written.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "audio/FileSource.h"
#include "audio/TestAudioFiles.h"

namespace dezimo::audio {
namespace {

using testing::ScratchDir;
using testing::sineSignal;
using testing::writeAudioFile;

// Holds what the rings received, per channel, and the sample format of each block in the order the
// blocks were read.
struct Delivered {
    std::vector<double> channel1;
    std::vector<double> channel2;
    std::vector<TSampleFormat> formats;
};

// Feeds the whole source into fresh rings (it must fit: under 15 s) and copies them out.
Delivered feedThroughRings(SampleSource& source) {
    // Fresh rings start writing at index 0, so their first `total` entries are the source's frames
    // in order.
    auto rings = std::make_unique<SampleRings>();
    int total = 0;
    Delivered out;
    while (true) {
        // The loop reads up to 1200 frames at a time. A block with no frames marks the end. A
        // failed read also ends the loop, after EXPECT_TRUE has recorded the failure.
        const Result<SourceBlock> block = source.read(1200);
        EXPECT_TRUE(block.ok()) << (block ? "" : block.error());
        if (!block || block.value().frameCount == 0) {
            break;
        }
        out.formats.push_back(block.value().format);
        // storeSourceBlock returns the number of frames it stored. The flag tells it whether the
        // source delivers a second channel.
        total += storeSourceBlock(*rings, block.value(), source.channelCount() == 2);
        // The copy below reads each ring from index 0 to total, so everything must fit below the
        // ring's length.
        EXPECT_LT(total, kRingLength);
    }
    out.channel1.assign(rings->InRing1.get(), rings->InRing1.get() + total);
    out.channel2.assign(rings->InRing2.get(), rings->InRing2.get() + total);
    return out;
}

// Returns the mean square over [from, to) in dB. A sine of amplitude A gives 20·log10(A/√2): at
// -20 dBFS (A = 0.1) that is -23.0103.
double rmsDb(const std::vector<double>& x, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += x[i] * x[i];
    }
    return 10.0 * std::log10(sum / (to - from));
}

// Returns the largest absolute difference between each delivered sample and the signal function at
// the same frame index and channel.
double worstError(const std::vector<double>& got, const testing::SignalFunction& signal, int channel) {
    double worst = 0.0;
    for (std::size_t n = 0; n < got.size(); ++n) {
        worst = std::max(worst, std::abs(got[n] - signal(static_cast<std::int64_t>(n), channel)));
    }
    return worst;
}

// Each coding is written as 2 s of mono at 48 kHz (96000 frames) and read back without resampling.
// 16-bit codings are handed on as Int16, 24- and 32-bit codings as Int32, and floats as Float64.
TEST(FileSource, ReadsEachCodingAt48kHzLosslessInTheDeviceFormat) {
    struct Case {
        const char* name;
        int format;
        TSampleFormat handedOnAs;
        double tolerance;  // half a step of the coding
    };
    // The 16-bit tolerance is 0.5/32767, about 1.53e-5, plus a small slack. 32-bit float gets 1e-7
    // for its own rounding of the signal.
    const Case cases[] = {
        {"wav16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, TSampleFormat::sfInt16, 0.5 / 32767 + 1e-12},
        {"wav24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, TSampleFormat::sfInt32, 0.5 / 8388607 + 1e-9},
        {"wav32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, TSampleFormat::sfInt32, 1e-9},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, TSampleFormat::sfFloat64, 1e-7},
        {"double.w64", SF_FORMAT_W64 | SF_FORMAT_DOUBLE, TSampleFormat::sfFloat64, 1e-15},
        {"flac16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, TSampleFormat::sfInt16, 0.5 / 32767 + 1e-12},
        {"flac24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, TSampleFormat::sfInt32, 0.5 / 8388607 + 1e-9},
        {"aiff16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, TSampleFormat::sfInt16, 0.5 / 32767 + 1e-12},
        {"caf24.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_24, TSampleFormat::sfInt32, 0.5 / 8388607 + 1e-9},
    };
    ScratchDir dir;
    // The same function that wrote the file is the reference that worstError compares against.
    const auto signal = sineSignal(1000.0, -20.0, 48000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAudioFile(dir.file(c.name), c.format, 48000, 1, 96000, signal));
        auto source = FileSource::open(dir.file(c.name));
        ASSERT_TRUE(source.ok()) << source.error();
        EXPECT_FALSE(source.value()->isResampled());
        EXPECT_EQ(source.value()->channelCount(), 1);
        EXPECT_EQ(source.value()->totalFrames(), 96000);
        const Delivered got = feedThroughRings(*source.value());
        ASSERT_EQ(got.channel1.size(), 96000u);
        EXPECT_EQ(got.formats.front(), c.handedOnAs);
        EXPECT_LE(worstError(got.channel1, signal, 0), c.tolerance);
    }
}

// Full scale written to 16 bits must read back as exactly ±1.0, with no rounding left in the ring.
TEST(FileSource, Full16BitScaleReadsAsExactlyOne) {
    ScratchDir dir;
    ASSERT_TRUE(writeAudioFile(dir.file("fs.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 4,
                               [](std::int64_t n, int) { return n % 2 == 0 ? 1.0 : -1.0; }));
    auto source = FileSource::open(dir.file("fs.wav"));
    ASSERT_TRUE(source.ok());
    const Delivered got = feedThroughRings(*source.value());
    EXPECT_EQ(got.channel1, (std::vector<double>{1.0, -1.0, 1.0, -1.0}));
}

// Rates other than 48 kHz are converted. 5 s at any rate becomes 5 × 48000 = 240000 frames, which
// totalFrames already reports before reading.
TEST(FileSource, ConvertsOtherRatesTo48kHzKeepingLevelAndFrequency) {
    struct Case {
        int rate;
        int format;
    };
    const Case cases[] = {
        {44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {96000, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {32000, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::string path = dir.file("rate" + std::to_string(c.rate) + ".x");
        // Two channels: 1 kHz at -20 dBFS and 250 Hz at -30 dBFS, 5 s.
        ASSERT_TRUE(writeAudioFile(path, c.format, c.rate, 2, 5 * c.rate, [&](std::int64_t n, int ch) {
            return ch == 0 ? sineSignal(1000.0, -20.0, c.rate)(n, 0) : sineSignal(250.0, -30.0, c.rate)(n, 0);
        }));
        auto source = FileSource::open(path);
        ASSERT_TRUE(source.ok()) << source.error();
        EXPECT_TRUE(source.value()->isResampled());
        EXPECT_EQ(source.value()->totalFrames(), 240000);
        EXPECT_NE(source.value()->describe().find("converted to 48000 Hz"), std::string::npos);
        const Delivered got = feedThroughRings(*source.value());
        // The delivered length may differ from 240000 by up to two frames because of the
        // converter.
        EXPECT_NEAR(static_cast<double>(got.channel1.size()), 240000.0, 2.0);
        // Away from the converter's start and end transients.
        EXPECT_NEAR(rmsDb(got.channel1, 4800, 235200), -23.0103, 0.01);
        // The -30 dBFS sine gives -33.0103 dB. The window from 4800 to 235200 leaves out 0.1 s
        // (4800 frames) at each end.
        EXPECT_NEAR(rmsDb(got.channel2, 4800, 235200), -33.0103, 0.01);
        // 1 kHz stays 1 kHz: 4000 rising zero crossings in 4 s.
        int rising = 0;
        // The window starts at 0.5 s (frame 24000) and spans 192000 frames, which is 4 s. At 1000
        // Hz that gives 4000 rising crossings, ±1 where the window cuts a cycle.
        for (std::size_t i = 24000; i < 24000 + 4 * 48000; ++i) {
            rising += got.channel1[i - 1] < 0.0 && got.channel1[i] >= 0.0;
        }
        EXPECT_NEAR(rising, 4000, 1);
    }
}

TEST(FileSource, TakesTheFirstTwoChannelsAsMeasuringAndReference) {
    ScratchDir dir;
    // Each channel has its own level (0.1, 0.2, 0.3 or 0.4) plus a ramp of 1e-6 per frame, so a
    // swapped channel or a shifted frame shows up as an error.
    const auto channelSignal = [](std::int64_t n, int ch) { return (ch + 1) * 0.1 + n * 1e-6; };
    ASSERT_TRUE(writeAudioFile(dir.file("four.wav"), SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 48000, 4, 1000,
                               channelSignal));

    // With no channel count given, open hands on two of the file's four channels, while
    // fileChannelCount still reports 4.
    auto automatic = FileSource::open(dir.file("four.wav"));
    ASSERT_TRUE(automatic.ok());
    EXPECT_EQ(automatic.value()->channelCount(), 2);
    EXPECT_EQ(automatic.value()->fileChannelCount(), 4);
    Delivered got = feedThroughRings(*automatic.value());
    ASSERT_EQ(got.channel1.size(), 1000u);
    // The error must be exactly zero: double samples pass through unchanged.
    EXPECT_EQ(worstError(got.channel1, channelSignal, 0), 0.0);
    EXPECT_EQ(worstError(got.channel2, channelSignal, 1), 0.0);

    // Asking for one channel fills only the first ring, so the second ring, which starts fresh in
    // feedThroughRings, stays all zeros.
    auto firstOnly = FileSource::open(dir.file("four.wav"), 1);
    ASSERT_TRUE(firstOnly.ok());
    EXPECT_EQ(firstOnly.value()->channelCount(), 1);
    got = feedThroughRings(*firstOnly.value());
    EXPECT_EQ(worstError(got.channel1, channelSignal, 0), 0.0);
    EXPECT_TRUE(std::all_of(got.channel2.begin(), got.channel2.end(), [](double v) { return v == 0.0; }));
}

TEST(FileSource, RefusesWhatItCannotReadWithTheReason) {
    ScratchDir dir;
    std::ofstream(dir.file("notes.txt")) << "this is not audio, just some words in a text file\n";
    // Opening the ofstream creates a file of zero bytes.
    ASSERT_TRUE(std::ofstream(dir.file("empty.wav")).is_open());
    ASSERT_TRUE(writeAudioFile(dir.file("mono.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 100,
                               sineSignal(1000, -20, 48000)));
    // A valid header at 44100 Hz with zero frames.
    ASSERT_TRUE(writeAudioFile(dir.file("nothing.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0,
                               sineSignal(1000, -20, 44100)));
    {
        // A WAV header whose data stops after a few bytes of the format chunk.
        std::ifstream whole(dir.file("mono.wav"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(whole)), {});
        // The file keeps only the first 20 bytes of the valid mono.wav.
        std::ofstream(dir.file("cut.wav"), std::ios::binary) << bytes.substr(0, 20);
    }
    struct Case {
        std::string path;
        int channels;
        const char* reason;
    };
    // dir.file("") names the scratch directory itself, which gives the "is a directory" reason.
    // Channel count 0 leaves the choice to open, and mono.wav is asked for 2 channels, which it
    // lacks.
    const Case cases[] = {
        {dir.file("missing.wav"), 0, "no such file"},
        {dir.file(""), 0, "is a directory"},
        {dir.file("notes.txt"), 0, "not an audio format Dezimo can read"},
        {dir.file("empty.wav"), 0, "not an audio format Dezimo can read"},
        {dir.file("cut.wav"), 0, "not an audio format Dezimo can read"},
        {dir.file("mono.wav"), 2, "the file has only one"},
        {dir.file("nothing.wav"), 0, "the file holds no audio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto source = FileSource::open(c.path, c.channels);
        ASSERT_FALSE(source.ok());
        EXPECT_NE(source.error().find(c.reason), std::string::npos) << source.error();
        // Every refusal must also name the path it was given.
        EXPECT_NE(source.error().find(c.path), std::string::npos) << source.error();
    }
}

}  // namespace
}  // namespace dezimo::audio
