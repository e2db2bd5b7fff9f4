// StoreFrames: per-format conversion, halving, ring wrap, interleaved channel choice, and the
// audio flags that gate device conversion. RingReader: reading across the ring end, overruns.
#include "engine/SampleRings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace dezimo {
namespace {

// Each value is cut to its low byte by the cast; the int24 cases use this to lay out three bytes
// low byte first.
std::vector<std::byte> bytes(std::initializer_list<unsigned> values) {
    std::vector<std::byte> out;
    for (unsigned v : values) {
        out.push_back(static_cast<std::byte>(v));
    }
    return out;
}

template <typename T>
std::vector<std::byte> samplesOf(std::initializer_list<T> values) {
    // Copies the values' bytes in the host's byte order, so the int16, int32 and float cases hold
    // native samples.
    std::vector<std::byte> out(values.size() * sizeof(T));
    std::memcpy(out.data(), std::data(values), out.size());
    return out;
}

// Stores zeros until the write position is `index`.
void fillTo(SampleRings& rings, std::int32_t index) {
    // Distance from the write position forward to `index`, wrapping once. For example, with the
    // position at 5 and index 3 it is kRingLength - 2. If `index` is the position already, n is 0
    // and nothing is stored.
    std::int32_t n = index - rings.InWritePos.load();
    if (n < 0) {
        n += kRingLength;
    }
    // Value-initialised, so every stored sample is 0.0 and the ring keeps zeros up to `index`.
    const std::vector<double> zeros(n);
    StoreFrames(rings, planarLayout(zeros.data()), TSampleFormat::sfFloat64, n, false, false);
}

struct ConversionCase {
    const char* name;
    TSampleFormat format;
    std::vector<std::byte> sample;
    double expected;
};

// Integer formats are divided by their positive maximum, so each minimum lands just below -1. A
// 24-bit sample becomes the upper three bytes of an int32: 0x7FFFFF gives 0x7FFFFF00 = 2147483392,
// and 0xFFFFFF gives 0xFFFFFF00 = -256.
TEST(StoreFramesTest, ConvertsEachFormatToFullScaleDoubles) {
    const std::vector<ConversionCase> cases = {
        {"int16 max is exactly 1", TSampleFormat::sfInt16, samplesOf<std::int16_t>({32767}), 1.0},
        {"int16 min is below -1", TSampleFormat::sfInt16, samplesOf<std::int16_t>({-32768}),
         -32768.0 / 32767.0},
        {"int16 one step", TSampleFormat::sfInt16, samplesOf<std::int16_t>({1}), 1.0 / 32767.0},
        {"int24 max", TSampleFormat::sfInt24, bytes({0xFF, 0xFF, 0x7F}), 2147483392.0 / 2147483647.0},
        {"int24 min", TSampleFormat::sfInt24, bytes({0x00, 0x00, 0x80}), -2147483648.0 / 2147483647.0},
        {"int24 minus one", TSampleFormat::sfInt24, bytes({0xFF, 0xFF, 0xFF}), -256.0 / 2147483647.0},
        {"int24 low byte first", TSampleFormat::sfInt24, bytes({0x01, 0x02, 0x03}),
         0x03020100 / 2147483647.0},
        {"int32 max is exactly 1", TSampleFormat::sfInt32, samplesOf<std::int32_t>({2147483647}), 1.0},
        {"int32 min", TSampleFormat::sfInt32,
         samplesOf<std::int32_t>({std::numeric_limits<std::int32_t>::min()}), -2147483648.0 / 2147483647.0},
        {"float32", TSampleFormat::sfFloat32, samplesOf<float>({-0.375f}), -0.375},
        {"float32 over range kept", TSampleFormat::sfFloat32, samplesOf<float>({1.5f}), 1.5},
        {"float64", TSampleFormat::sfFloat64, samplesOf<double>({0.1}), 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleRings rings;
        // A fresh ring per case, so the single frame lands at index 0 and the position moves to 1.
        // readSample must give the same value as the stored one.
        EXPECT_EQ(StoreFrames(rings, planarLayout(c.sample.data()), c.format, 1, false, false), 1);
        EXPECT_DOUBLE_EQ(rings.InRing1[0], c.expected);
        EXPECT_EQ(rings.InWritePos.load(), 1);
        EXPECT_DOUBLE_EQ(readSample(c.format, c.sample.data()), c.expected);
    }
    // The exact cases must be exact, not merely close.
    SampleRings rings;
    const auto max16 = samplesOf<std::int16_t>({32767});
    StoreFrames(rings, planarLayout(max16.data()), TSampleFormat::sfInt16, 1, false, false);
    // EXPECT_EQ rather than EXPECT_DOUBLE_EQ, so a result even one ulp away from 1.0 fails.
    EXPECT_EQ(rings.InRing1[0], 1.0);
}

TEST(StoreFramesTest, HalvingAveragesPairsAndDropsAnOddLastFrame) {
    SampleRings rings;
    const auto in16 = samplesOf<std::int16_t>({1000, 3000, -32768, 32767, 7, 9, 12345});
    // Seven frames make three pairs: (1000 + 3000) / 2 = 2000, (-32768 + 32767) / 2 = -0.5, (7 +
    // 9) / 2 = 8. The seventh frame has no partner, so 3 is returned.
    EXPECT_EQ(StoreFrames(rings, planarLayout(in16.data()), TSampleFormat::sfInt16, 7, true, false), 3);
    EXPECT_EQ(rings.InWritePos.load(), 3);
    EXPECT_NEAR(rings.InRing1[0], 2000.0 / 32767.0, 1e-15);
    EXPECT_NEAR(rings.InRing1[1], -0.5 / 32767.0, 1e-15);
    EXPECT_NEAR(rings.InRing1[2], 8.0 / 32767.0, 1e-15);
    EXPECT_EQ(rings.InRing1[3], 0.0);  // the odd last frame is dropped

    const auto in32f = samplesOf<float>({0.25f, 0.75f, -1.0f, 0.0f});
    // The next call pairs from its own first frame: (0.25 + 0.75) / 2 = 0.5 and (-1 + 0) / 2 =
    // -0.5. These land at 3 and 4, so the dropped frame is not carried over.
    EXPECT_EQ(StoreFrames(rings, planarLayout(in32f.data()), TSampleFormat::sfFloat32, 4, true, false), 2);
    EXPECT_EQ(rings.InRing1[3], 0.5);
    EXPECT_EQ(rings.InRing1[4], -0.5);

    const auto in24 = bytes({0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80});
    // Two int24 maxima average to the maximum itself. The third frame, the minimum, has no
    // partner, so one frame is stored and the position goes from 5 to 6.
    EXPECT_EQ(StoreFrames(rings, planarLayout(in24.data()), TSampleFormat::sfInt24, 3, true, false), 1);
    EXPECT_NEAR(rings.InRing1[5], 2147483392.0 / 2147483647.0, 1e-15);
    EXPECT_EQ(rings.InWritePos.load(), 6);
}

TEST(StoreFramesTest, WrapsAtTheRingEnd) {
    SampleRings rings;
    std::vector<double> block(10);
    for (int i = 0; i < 10; ++i) {
        block[i] = i + 1;
    }
    // A block that ends exactly at the last index leaves the write position at 0.
    fillTo(rings, kRingLength - 10);
    // The ten frames fill the last ten slots. The position wraps to 0, while the count keeps the
    // running total of kRingLength.
    StoreFrames(rings, planarLayout(block.data()), TSampleFormat::sfFloat64, 10, false, false);
    EXPECT_EQ(rings.InWritePos.load(), 0);
    EXPECT_EQ(rings.InWriteCount.load(), std::uint64_t{kRingLength});
    EXPECT_EQ(rings.InRing1[kRingLength - 1], 10.0);
    // Only the block's first frame (1.0) is stored, at index 0.
    StoreFrames(rings, planarLayout(block.data()), TSampleFormat::sfFloat64, 1, false, false);
    EXPECT_EQ(rings.InRing1[0], 1.0);
    EXPECT_EQ(rings.InWritePos.load(), 1);

    // A block across the end continues at index 0, on both rings; the count goes on.
    std::vector<double> second(10, -2.0);
    // From position 1 this stores kRingLength - 5 zeros. The ten frames then put 1 to 4 in the
    // last four slots and 5 to 10 at 0 to 5, on both rings. The count becomes (kRingLength + 1) +
    // (kRingLength - 5) + 10 = 2 * kRingLength + 6.
    fillTo(rings, kRingLength - 4);
    StoreFrames(rings, planarLayout(block.data(), second.data()), TSampleFormat::sfFloat64, 10, false, true);
    EXPECT_EQ(rings.InRing1[kRingLength - 4], 1.0);
    EXPECT_EQ(rings.InRing1[kRingLength - 1], 4.0);
    EXPECT_EQ(rings.InRing1[0], 5.0);
    EXPECT_EQ(rings.InRing1[5], 10.0);
    EXPECT_EQ(rings.InRing2[5], -2.0);
    EXPECT_EQ(rings.InWritePos.load(), 6);
    EXPECT_EQ(rings.InWriteCount.load(), 2u * kRingLength + 6);
    // Once StoreFrames has returned, the claim equals the published count, meaning no block is in
    // progress.
    EXPECT_EQ(rings.InWriteClaim.load(), rings.InWriteCount.load());
}

TEST(StoreFramesTest, EmptyOrInvalidBlocksChangeNothing) {
    SampleRings rings;
    fillTo(rings, 17);
    const auto in = samplesOf<std::int16_t>({100, 200});
    // These are zero frames, a single frame with halving (no pair), and a null channel pointer.
    // Each returns 0 and must leave position, count, claim and ring contents as they were.
    EXPECT_EQ(StoreFrames(rings, planarLayout(in.data()), TSampleFormat::sfInt16, 0, false, false), 0);
    EXPECT_EQ(StoreFrames(rings, planarLayout(in.data()), TSampleFormat::sfInt16, 1, true, false), 0);
    EXPECT_EQ(StoreFrames(rings, planarLayout(nullptr), TSampleFormat::sfInt16, 2, false, false), 0);
    EXPECT_EQ(rings.InWritePos.load(), 17);
    EXPECT_EQ(rings.InWriteCount.load(), 17u);
    EXPECT_EQ(rings.InWriteClaim.load(), 17u);
    EXPECT_EQ(rings.InRing1[17], 0.0);
}

TEST(StoreFramesTest, InterleavedChannelChoice) {
    // Stereo int16 frames: left = 100 + i, right = -(100 + i).
    std::vector<std::int16_t> frames;
    for (int i = 0; i < 6; ++i) {
        frames.push_back(static_cast<std::int16_t>(100 + i));
        frames.push_back(static_cast<std::int16_t>(-(100 + i)));
    }
    struct Case {
        const char* name;
        int measuringChannel;
        bool twoInputs;
        double ring1First;
        double ring2First;
    };
    const Case cases[] = {
        {"one input, left", 0, false, 100.0, 0.0},
        {"one input, right", 1, false, -100.0, 0.0},
        {"two inputs, left measures", 0, true, 100.0, -100.0},
        {"two inputs, right measures", 1, true, -100.0, 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleRings rings;
        // The measuring channel goes to ring 1. With two inputs its partner goes to ring 2: 1 for
        // 0 and 0 for 1 here, and 3 for 2 in the four-channel case below.
        const auto layout = interleavedLayout(frames.data(), TSampleFormat::sfInt16, 2, c.measuringChannel);
        EXPECT_EQ(StoreFrames(rings, layout, TSampleFormat::sfInt16, 6, false, c.twoInputs), 6);
        // Multiplying by 32767 turns the stored value back into the int16 sample.
        EXPECT_DOUBLE_EQ(rings.InRing1[0] * 32767.0, c.ring1First);
        EXPECT_DOUBLE_EQ(rings.InRing2[0] * 32767.0, c.ring2First);
        // abs because the last frame reads -105 when the right channel measures.
        EXPECT_DOUBLE_EQ(std::abs(rings.InRing1[5] * 32767.0), 105.0);
    }

    // Four-channel frames: channel 2 measures, its stereo partner 3 is channel 2 of the engine.
    std::vector<float> quad = {0.0f, 0.1f, 0.2f, 0.3f, 1.0f, 1.1f, 1.2f, 1.3f};
    SampleRings rings;
    StoreFrames(rings, interleavedLayout(quad.data(), TSampleFormat::sfFloat32, 4, 2),
                TSampleFormat::sfFloat32, 2, false, true);
    // The second frame's channels 2 and 3. Float-to-double conversion is exact, so these compare
    // equal.
    EXPECT_EQ(rings.InRing1[1], 1.2f);
    EXPECT_EQ(rings.InRing2[1], 1.3f);

    // Mono frames have no channel 2; a channel outside the frame stores nothing.
    const auto mono = interleavedLayout(quad.data(), TSampleFormat::sfFloat32, 1, 0);
    EXPECT_EQ(mono.channel2, nullptr);
    // With two inputs requested but no channel 2 in the layout, all three frames are still stored
    // and counted.
    EXPECT_EQ(StoreFrames(rings, mono, TSampleFormat::sfFloat32, 3, false, true), 3);
    // In a two-channel frame, channel index 2 lies outside it, so the layout gets no channel 1 and
    // StoreFrames would store nothing.
    EXPECT_EQ(interleavedLayout(quad.data(), TSampleFormat::sfFloat32, 2, 2).channel1, nullptr);
}

// Stores `n` samples on channel 1, each holding its number (the write count before it).
void storeNumbered(SampleRings& rings, std::int32_t n) {
    std::vector<double> block(n);
    // Each value equals the write count at its slot, so a value read later shows which sample,
    // after any number of wraps, occupies that slot.
    const std::uint64_t first = rings.InWriteCount.load();
    for (std::int32_t i = 0; i < n; ++i) {
        block[i] = static_cast<double>(first + i);
    }
    StoreFrames(rings, planarLayout(block.data()), TSampleFormat::sfFloat64, n, false, false);
}

TEST(RingReaderTest, ReadsWhatWasWrittenAcrossTheRingEndChunkByChunk) {
    SampleRings rings;
    RingReader reader;
    storeNumbered(rings, kRingLength - 100);
    // The reader starts at the current write position, kRingLength - 100. Samples skipped this way
    // are counted in total() but not in lost().
    reader.skipStored(rings);
    EXPECT_EQ(reader.available(rings), 0);
    storeNumbered(rings, 250);

    ASSERT_EQ(reader.available(rings), 250);
    EXPECT_EQ(reader.pos(), kRingLength - 100);
    std::vector<double> out(250);
    // The 250 samples span the ring end: 100 before it and 150 from index 0.
    copyFromRing(rings.InRing1.get(), reader.pos(), 250, out.data());
    for (int i = 0; i < 250; ++i) {
        ASSERT_EQ(out[i], kRingLength - 100 + i) << i;
    }
    // advance returns how many of the passed samples were overwritten. The first 100 bring the
    // position to exactly 0.
    EXPECT_EQ(reader.advance(rings, 100), 0);
    EXPECT_EQ(reader.pos(), 0);
    EXPECT_EQ(reader.advance(rings, 150), 0);
    EXPECT_EQ(reader.pos(), 150);
    // (kRingLength - 100) skipped plus 250 read.
    EXPECT_EQ(reader.total(), std::uint64_t{kRingLength} + 150);
    EXPECT_EQ(reader.available(rings), 0);
    EXPECT_EQ(reader.lost(), 0u);  // skipped at the start, not lost
}

TEST(RingReaderTest, AReaderMoreThanARingBehindSkipsToTheOldestIntactSample) {
    struct Case {
        const char* name;
        std::int32_t written;     // while the reader at sample 0 did not read
        std::int32_t inProgress;  // samples of a block the producer is still writing
        std::int32_t lost;
    };
    const Case cases[] = {
        {"exactly a ring behind", kRingLength, 0, 0},
        {"one sample more", kRingLength + 1, 0, 1},
        {"several rings", 3 * kRingLength + 7, 0, 2 * kRingLength + 7},
        {"a block in progress overwrites the oldest", kRingLength, 500, 500},
        {"a ring behind and a block in progress", 2 * kRingLength, 500, kRingLength + 500},
        {"behind less than a ring", 1000, 500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleRings rings;
        RingReader reader;
        // Stores `written` in pieces of at most one ring, since storeNumbered takes one ring's
        // worth at a time.
        for (std::int32_t left = c.written; left > 0; left -= kRingLength) {
            storeNumbered(rings, std::min(left, kRingLength));
        }
        // A claim ahead of the count marks slots being overwritten, so those count as lost too.
        // The cases follow lost = written + inProgress - kRingLength, or 0 when that is negative:
        // kRingLength + 1 gives 1, and 1000 + 500 gives 0.
        rings.InWriteClaim.store(rings.InWriteCount.load() + c.inProgress);  // as between claim and publish

        EXPECT_EQ(reader.available(rings), c.written - c.lost);
        EXPECT_EQ(reader.lost(), std::uint64_t(c.lost));
        EXPECT_EQ(reader.total(), std::uint64_t(c.lost));
        // Because samples carry their own number, the value at the reader's position equals the
        // number of lost samples.
        EXPECT_EQ(loadSample(rings.InRing1.get(), reader.pos()), c.lost);  // the oldest sample kept
    }
}

TEST(RingReaderTest, SamplesOverwrittenWhileReadAreReportedAndLost) {
    SampleRings rings;
    RingReader reader;
    storeNumbered(rings, kRingLength);
    ASSERT_EQ(reader.available(rings), kRingLength);

    // The producer overwrites the first 300 samples of the pass before the reader gets to them.
    storeNumbered(rings, 300);
    std::vector<double> out(1000);
    copyFromRing(rings.InRing1.get(), reader.pos(), 1000, out.data());
    EXPECT_EQ(out[0], kRingLength);  // a newer sample in the place of sample 0
    EXPECT_EQ(out[300], 300.0);
    // The 1000 copied values include the 300 replaced ones. advance reports them by comparing with
    // the counts, not with the data.
    EXPECT_EQ(reader.advance(rings, 1000), 300);
    EXPECT_EQ(reader.lost(), 300u);

    EXPECT_EQ(reader.advance(rings, kRingLength - 1000), 0);
    // The 300 newer samples are still ahead of the reader once it finishes the pass.
    EXPECT_EQ(reader.available(rings), 300);
    EXPECT_EQ(reader.lost(), 300u);
}

TEST(RingReaderTest, NeverMovesPastThePublishedSamples) {
    SampleRings rings;
    RingReader reader;
    storeNumbered(rings, 10);
    ASSERT_EQ(reader.available(rings), 10);
#ifdef NDEBUG
    testing::internal::CaptureStderr();
    // Asking for more than is available breaks an assertion. In release builds it is only reported
    // on stderr, and the reader stops at the published count.
    reader.advance(rings, 11);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("assertion failed"), std::string::npos);
    EXPECT_EQ(reader.total(), 10u);
#else
    EXPECT_DEATH(reader.advance(rings, 11), "assertion failed");
#endif
}

TEST(ConvertInputBufferTest, FollowsTheAudioFlags) {
    SampleRings rings;
    AudioFlags flags;
    const auto ch1 = samplesOf<std::int32_t>({2147483647, 0});
    const auto ch2 = samplesOf<std::int32_t>({-2147483647, 0});
    const auto layout = planarLayout(ch1.data(), ch2.data());

    // Nothing is converted until InputRunning is set.
    EXPECT_EQ(ConvertInputBuffer(rings, flags, layout, TSampleFormat::sfInt32, 2, false), 0);
    EXPECT_EQ(rings.InWritePos.load(), 0);

    flags.set(InputRunning, true);
    EXPECT_EQ(ConvertInputBuffer(rings, flags, layout, TSampleFormat::sfInt32, 2, false), 2);
    EXPECT_EQ(rings.InRing1[0], 1.0);
    EXPECT_EQ(rings.InRing2[0], 0.0);  // channel 2 only with SecondInput

    flags.set(SecondInput, true);
    // Halving two frames gives one: (2147483647 + 0) / 2 / 2147483647 = 0.5 on channel 1, and -0.5
    // on channel 2 now that SecondInput is set.
    EXPECT_EQ(ConvertInputBuffer(rings, flags, layout, TSampleFormat::sfInt32, 2, true), 1);
    EXPECT_EQ(rings.InRing1[2], 0.5);
    EXPECT_EQ(rings.InRing2[2], -0.5);

    flags.clear();
    EXPECT_EQ(ConvertInputBuffer(rings, flags, layout, TSampleFormat::sfInt32, 2, false), 0);
    // The earlier calls stored 2 and then 1 frames, and the cleared flags stop any more.
    EXPECT_EQ(rings.InWritePos.load(), 3);
}

TEST(AudioFlagsTest, InputStartedListenerFiresOnlyWhenInputStarts) {
    AudioFlags flags;
    int started = 0;
    // The listener counts false-to-true changes of InputRunning only.
    flags.setInputStartedListener([&] { ++started; });
    flags.set(OutputRunning, true);
    flags.set(SecondInput, true);
    EXPECT_EQ(started, 0);
    flags.set(InputRunning, true);
    // Setting a flag that is already on does not fire again.
    flags.set(InputRunning, true);
    EXPECT_EQ(started, 1);
    // bits() is the OR of the set flags.
    EXPECT_EQ(flags.bits(), InputRunning | OutputRunning | SecondInput);
    flags.set(InputRunning, false);
    EXPECT_FALSE(flags.test(InputRunning));
    EXPECT_TRUE(flags.test(OutputRunning));
    flags.set(InputRunning, true);
    EXPECT_EQ(started, 2);
    flags.clear();
    EXPECT_EQ(flags.bits(), 0u);
}

TEST(SampleFormatTest, AsioTypeCodes) {
    EXPECT_EQ(sampleFormatFromAsioType(16), TSampleFormat::sfInt16);
    EXPECT_EQ(sampleFormatFromAsioType(17), TSampleFormat::sfInt24);
    EXPECT_EQ(sampleFormatFromAsioType(18), TSampleFormat::sfInt32);
    EXPECT_EQ(sampleFormatFromAsioType(19), TSampleFormat::sfFloat32);
    EXPECT_EQ(sampleFormatFromAsioType(20), TSampleFormat::sfFloat64);
    // Any code outside 16 to 20, including 0 and -1, yields an empty optional.
    for (int bigEndianOrOther : {0, 1, 2, 3, 4, 8, 21, -1}) {
        EXPECT_FALSE(sampleFormatFromAsioType(bigEndianOrOther).has_value()) << bigEndianOrOther;
    }
}

}  // namespace
}  // namespace dezimo
