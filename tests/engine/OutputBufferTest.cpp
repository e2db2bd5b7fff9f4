// The output side: sample conversion to device formats, the double buffer played by the device
// callback and refilled by the filler, silence, gain, and the filler thread.
#include "engine/OutputBuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace dezimo {
namespace {

// Expected bytes are spelled out in memory order, least significant byte first, as the integer
// formats are written.
std::vector<std::byte> bytes(std::initializer_list<unsigned> values) {
    std::vector<std::byte> out;
    for (unsigned v : values) {
        out.push_back(static_cast<std::byte>(v));
    }
    return out;
}

// Copies the host's own representation of a float or double, so the expected bytes for the float
// formats need no hand encoding.
template <typename T>
std::vector<std::byte> bytesOf(T value) {
    std::vector<std::byte> out(sizeof(T));
    std::memcpy(out.data(), &value, sizeof(T));
    return out;
}

TEST(WriteSampleTest, RoundsTiesToEvenAndSaturates) {
    struct Case {
        const char* name;
        TSampleFormat format;
        double scaled;
        std::vector<std::byte> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Example: int16 0.5 scales to 0.5*32767 = 16383.5, a tie that goes to the even 16384 =
    // 0x4000. Full scale -1.0 gives -32767 = 0x8001, while -2.0 saturates to -32768 = 0x8000. In
    // int24, 0.5 gives 4194303.5, which becomes 4194304 = 0x400000. In int32, 0.5 gives 1073741824
    // = 0x40000000.
    const Case cases[] = {
        {"int16 half: 16383.5 rounds to even", TSampleFormat::sfInt16, 0.5, bytes({0x00, 0x40})},
        {"int16 minus half", TSampleFormat::sfInt16, -0.5, bytes({0x00, 0xC0})},
        {"int16 minus full scale", TSampleFormat::sfInt16, -1.0, bytes({0x01, 0x80})},
        {"int16 saturates high", TSampleFormat::sfInt16, 2.0, bytes({0xFF, 0x7F})},
        {"int16 saturates low", TSampleFormat::sfInt16, -2.0, bytes({0x00, 0x80})},
        {"int16 NaN is silence", TSampleFormat::sfInt16, nan, bytes({0x00, 0x00})},
        {"int24 full scale", TSampleFormat::sfInt24, 1.0, bytes({0xFF, 0xFF, 0x7F})},
        {"int24 minus full scale, bit 7 set", TSampleFormat::sfInt24, -1.0, bytes({0x01, 0x00, 0x80})},
        {"int24 minus one step", TSampleFormat::sfInt24, -1.0 / 8388607.0, bytes({0xFF, 0xFF, 0xFF})},
        {"int24 half rounds to even", TSampleFormat::sfInt24, 0.5, bytes({0x00, 0x00, 0x40})},
        {"int24 saturates", TSampleFormat::sfInt24, -3.0, bytes({0x00, 0x00, 0x80})},
        {"int32 full scale", TSampleFormat::sfInt32, 1.0, bytes({0xFF, 0xFF, 0xFF, 0x7F})},
        {"int32 minus full scale", TSampleFormat::sfInt32, -1.0, bytes({0x01, 0x00, 0x00, 0x80})},
        {"int32 half rounds to even", TSampleFormat::sfInt32, 0.5, bytes({0x00, 0x00, 0x00, 0x40})},
        {"int32 saturates", TSampleFormat::sfInt32, 1.5, bytes({0xFF, 0xFF, 0xFF, 0x7F})},
        {"float32", TSampleFormat::sfFloat32, -0.375, bytesOf(-0.375f)},
        {"float64", TSampleFormat::sfFloat64, 1.25, bytesOf(1.25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer is prefilled with 0xAA, so any byte the writer leaves unwritten shows up as a
        // mismatch.
        std::vector<std::byte> out(c.expected.size(), std::byte{0xAA});
        writeSample(c.format, c.scaled, out.data());
        EXPECT_EQ(out, c.expected);
    }
    // Integer samples survive the way out and back in.
    for (int v : {-32767, -12345, -1, 0, 1, 777, 32767}) {
        std::byte out[2];
        // Each value v/32767 lies on the int16 grid, so writing and reading it back must return
        // exactly the same double.
        writeSample(TSampleFormat::sfInt16, v / 32767.0, out);
        EXPECT_EQ(readSample(TSampleFormat::sfInt16, out), v / 32767.0);
    }
}

class OutputBufferTest : public ::testing::Test {
protected:
    // kFrames frames per half: with int16 samples each half holds 8 bytes.
    static constexpr int kFrames = 4;
    OutputBuffer out;

    void SetUp() override {
        for (int i = 0; i < 10; ++i) {
            // The signal is the ten samples 0.1 to 1.0, played in a loop at gain 0.5 unless a test
            // changes it.
            out.OutSignal.push_back((i + 1) / 10.0);
        }
        out.setOutGain(0.5);
    }

    // The int16 samples of a stretch of the looped signal starting at `position`.
    std::vector<std::int16_t> expectedSignal(int position, int count, double gain) const {
        std::vector<std::int16_t> v;
        for (int i = 0; i < count; ++i) {
            // The index wraps modulo 10 because the signal loops. nearbyint in the default
            // rounding mode rounds ties to even, matching writeSample.
            v.push_back(static_cast<std::int16_t>(
                std::nearbyint(out.OutSignal[(position + i) % 10] * gain * 32767.0)));
        }
        return v;
    }

    std::vector<std::int16_t> playOnce() {
        // The device buffer is prefilled with 0x5555, so a sample that playHalf does not write
        // stands out.
        std::vector<std::int16_t> device(kFrames, 0x5555);
        out.playHalf(reinterpret_cast<std::byte*>(device.data()));
        return device;
    }
};

TEST_F(OutputBufferTest, DevicePlaysTheLoopedSignalWithoutGaps) {
    ASSERT_TRUE(out.open(TSampleFormat::sfInt16, kFrames));
    // 4 frames times 2 bytes per int16 sample.
    EXPECT_EQ(out.OutHalfBytes(), 8);
    EXPECT_EQ(out.OutPlayIndex(), 1);
    out.OutSignalOn = true;

    std::vector<std::int16_t> played;
    for (int buffer = 0; buffer < 12; ++buffer) {
        const int playing = out.OutPlayIndex();
        const auto device = playOnce();
        played.insert(played.end(), device.begin(), device.end());
        EXPECT_EQ(out.OutFreeIndex(), playing);
        EXPECT_EQ(out.OutPlayIndex(), playing ^ 1);
        // The play step freed the half it played, and one filler turn refills that half with the
        // signal that follows.
        ASSERT_TRUE(out.fillerTurn(1000));  // EvOutFill was set by the play step
    }
    // 12 plays of 4 frames must give signal positions 0 to 47 in order, with no repeat or gap.
    EXPECT_EQ(played, expectedSignal(0, 12 * kFrames, 0.5));
}

// While the signal is off the device hears zeros, but the filler still advances through the
// signal.
TEST_F(OutputBufferTest, SilentDeviceWhileTheHalvesKeepFilling) {
    ASSERT_TRUE(out.open(TSampleFormat::sfInt16, kFrames));
    for (int buffer = 0; buffer < 3; ++buffer) {
        EXPECT_EQ(playOnce(), std::vector<std::int16_t>(kFrames, 0));
        ASSERT_TRUE(out.fillerTurn(1000));
    }
    // The half filled last holds signal, not zeros.
    const int filled = out.OutFreeIndex();
    std::vector<std::int16_t> half(kFrames);
    std::memcpy(half.data(), out.OutHalf(filled), out.OutHalfBytes());
    // Open filled positions 0 to 7, and three turns filled 8, 12 and 16, so the last half starts
    // at 4*kFrames = 16, which wraps to 6.
    EXPECT_EQ(half, expectedSignal(4 * kFrames % 10, kFrames, 0.5));

    out.OutSignalOn = true;
    EXPECT_NE(playOnce(), std::vector<std::int16_t>(kFrames, 0));
}

TEST_F(OutputBufferTest, GainIsTakenAtEachFill) {
    ASSERT_TRUE(out.open(TSampleFormat::sfInt16, kFrames));
    out.OutSignalOn = true;
    // This play takes the half at position 0 and frees it. The refill after the gain change writes
    // positions 8 to 11 at 0.25, while the other half, filled at open with positions 4 to 7, keeps
    // 0.5.
    playOnce();
    out.setOutGain(0.25);
    ASSERT_TRUE(out.fillerTurn(1000));
    EXPECT_EQ(playOnce(), expectedSignal(kFrames, kFrames, 0.5));  // filled at open
    EXPECT_EQ(playOnce(), expectedSignal(2 * kFrames, kFrames, 0.25));
}

TEST_F(OutputBufferTest, EdgeCasesOfOpeningAndWaiting) {
    // A half of zero frames is refused and leaves the buffer closed.
    EXPECT_FALSE(out.open(TSampleFormat::sfInt16, 0));
    EXPECT_FALSE(out.isOpen());
    std::vector<std::int16_t> device(kFrames, 7);
    out.playHalf(reinterpret_cast<std::byte*>(device.data()));  // closed: untouched
    EXPECT_EQ(device, std::vector<std::int16_t>(kFrames, 7));

    // Nothing to fill: the filler times out.
    ASSERT_TRUE(out.open(TSampleFormat::sfInt24, kFrames));
    EXPECT_EQ(out.OutHalfBytes(), 12);
    // No half has been played, so there is nothing to refill and the turn returns false after its
    // short wait.
    EXPECT_FALSE(out.fillerTurn(1));

    // An empty signal gives silence instead of reading outside it.
    out.OutSignal.clear();
    // Opening with an empty signal fills both halves with zeros.
    ASSERT_TRUE(out.open(TSampleFormat::sfFloat32, kFrames));
    std::vector<float> half(kFrames, 1.0f);
    std::memcpy(half.data(), out.OutHalf(0), out.OutHalfBytes());
    EXPECT_EQ(half, std::vector<float>(kFrames, 0.0f));
    out.close();
    EXPECT_FALSE(out.isOpen());
}

TEST_F(OutputBufferTest, FillerThreadRefillsAndStops) {
    ASSERT_TRUE(out.open(TSampleFormat::sfInt16, kFrames));
    out.OutSignalOn = true;
    out.startFiller();
    std::vector<std::int16_t> played;
    for (int buffer = 0; buffer < 6; ++buffer) {
        // The filler thread counts its refills. Each play should raise the count by exactly one.
        const std::uint64_t target = out.fillCount() + 1;
        const auto device = playOnce();
        played.insert(played.end(), device.begin(), device.end());
        // Wait until the filler has refilled the freed half with the signal that follows.
        for (int i = 0; i < 2000 && out.fillCount() < target; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const bool refilled =
            out.fillCount() == target &&
            std::memcmp(out.OutHalf(out.OutFreeIndex()),
                        expectedSignal((buffer + 2) * kFrames, kFrames, 0.5).data(), out.OutHalfBytes()) == 0;
        ASSERT_TRUE(refilled) << buffer;
    }
    out.stopFiller();
    EXPECT_EQ(played, expectedSignal(0, 6 * kFrames, 0.5));
    out.close();
}

TEST_F(OutputBufferTest, InterleavedDeviceGetsTheSampleInEveryChannel) {
    ASSERT_TRUE(out.open(TSampleFormat::sfInt16, kFrames));
    std::vector<std::int16_t> device(2 * kFrames, 0x5555);
    // With two channels the device buffer holds 2*kFrames samples. While silent, all of its bytes
    // are zeroed.
    out.playHalf(reinterpret_cast<std::byte*>(device.data()), 2);  // silent: every byte zero
    EXPECT_EQ(device, std::vector<std::int16_t>(2 * kFrames, 0));
    ASSERT_TRUE(out.fillerTurn(1000));
    out.OutSignalOn = true;
    // The second play takes the half starting at kFrames and writes each frame's sample into both
    // channels.
    out.playHalf(reinterpret_cast<std::byte*>(device.data()), 2);
    const std::vector<std::int16_t> expected = expectedSignal(kFrames, kFrames, 0.5);
    for (int frame = 0; frame < kFrames; ++frame) {
        EXPECT_EQ(device[2 * frame], expected[frame]) << frame;
        EXPECT_EQ(device[2 * frame + 1], expected[frame]) << frame;
    }
}

TEST_F(OutputBufferTest, NextHalfIsReadyOnlyOnceThePlayedOneIsRefilled) {
    // A closed buffer never reports a half as ready.
    EXPECT_FALSE(out.nextHalfReady());  // closed
    ASSERT_TRUE(out.open(TSampleFormat::sfInt16, kFrames));
    out.OutSignalOn = true;
    EXPECT_TRUE(out.nextHalfReady());  // both halves pre-filled
    // A device that takes buffers as fast as they come plays only when ready: the signal goes
    // on without a repeat or a gap.
    std::vector<std::int16_t> played;
    for (int buffer = 0; buffer < 6; ++buffer) {
        ASSERT_TRUE(out.nextHalfReady()) << buffer;
        const auto device = playOnce();
        played.insert(played.end(), device.begin(), device.end());
        // After a play, the next half counts as ready only once the filler has refilled the half
        // just played.
        EXPECT_FALSE(out.nextHalfReady());  // the played half waits for the filler
        ASSERT_TRUE(out.fillerTurn(1000));
    }
    EXPECT_EQ(played, expectedSignal(0, 6 * kFrames, 0.5));

    // Two plays before the filler runs: it refills only the half freed last, so the other stays
    // stale and the device must not take it.
    playOnce();
    playOnce();
    ASSERT_TRUE(out.fillerTurn(1000));
    // The second play left its successor unrefilled, so one filler turn is not enough to report
    // the next half ready.
    EXPECT_FALSE(out.nextHalfReady());
}

// SetLevel rounds to whole decibels and clamps to the range -80 to 0. The gain follows the level
// kept: -12.6 dB becomes -13, giving 10^(-13/20) ≈ 0.2344, and -200 dB becomes -80, giving 0.0001.
TEST(OutputLevelTest, LevelIsRoundedAndClampedAndTheGainFollowsIt) {
    struct Case {
        double db;
        int levelDb;
        double gain;  // 10^(dB/20), values from a table of decibels
    };
    const Case cases[] = {
        {-60.0, -60, 0.001},          {-20.0, -20, 0.1},
        {-6.0, -6, 0.501187233627},   {0.0, 0, 1.0},
        {-80.0, -80, 0.0001},         {-80.5, -80, 0.0001},
        {-200.0, -80, 0.0001},        {3.0, 0, 1.0},
        {-12.4, -12, 0.239883291902}, {-12.6, -13, 0.234422881532},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        OutputBuffer out;
        out.SetLevel(c.db);
        EXPECT_EQ(out.outLevelDb(), c.levelDb);
        // The table gains have twelve significant digits, so they are compared within 1e-11.
        EXPECT_NEAR(out.outGain(), c.gain, 1e-11);
    }
}

}  // namespace
}  // namespace dezimo
