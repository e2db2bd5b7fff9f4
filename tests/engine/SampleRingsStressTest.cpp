// The input rings under two threads: a producer appending blocks of varying size through
// StoreFrames and a reader reading them the way the level calculator does (load the write count
// once per pass, copy it chunk by chunk, move on). Every sample carries its own number (channel
// 1 n, channel 2 -n), so a lost, repeated, torn or stale sample shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "engine/SampleRings.h"

namespace dezimo {
namespace {

// Samples each test sends through the rings (more than eight rings); float32 holds every
// integer below 2^24 exactly.
constexpr std::uint64_t kSamples = 6'000'000;
constexpr int kMaxBlock = 3000;
constexpr std::int32_t kChunk = 2048;  // the reader's chunk, as the calculator's
static_assert(kSamples < (1u << 24));

// Appends samples 0..kSamples-1 as interleaved stereo float32 frames in blocks of 1..kMaxBlock
// frames, then sets `done`. `mayWrite(end)` is asked before each block that would reach the write
// count `end`; the producer waits while it says no.
template <typename MayWrite>
void produce(SampleRings& rings, std::atomic<bool>& done, MayWrite mayWrite) {
    std::minstd_rand random(7);
    std::uniform_int_distribution<int> blockSize(1, kMaxBlock);
    std::vector<float> frames(2 * kMaxBlock);
    std::uint64_t next = 0;
    while (next < kSamples) {
        const int n = static_cast<int>(std::min<std::uint64_t>(blockSize(random), kSamples - next));
        for (int i = 0; i < n; ++i) {
            frames[2 * i] = static_cast<float>(next + i);
            frames[2 * i + 1] = -static_cast<float>(next + i);
        }
        while (!mayWrite(next + n)) {
            std::this_thread::yield();
        }
        const FrameLayout layout = interleavedLayout(frames.data(), TSampleFormat::sfFloat32, 2, 0);
        EXPECT_EQ(StoreFrames(rings, layout, TSampleFormat::sfFloat32, n, false, true), n);
        next += n;
    }
    done.store(true, std::memory_order_release);
}

// What the reader saw.
struct ReadLog {
    std::uint64_t delivered = 0;  // samples read and not suspect
    std::uint64_t suspect = 0;    // samples the reader reported as overwritten while read
    std::uint64_t wrong = 0;      // delivered samples whose value was not their number
    std::uint64_t passes = 0;
};

// One reader pass: everything available, chunk by chunk: copy, move on, and check the samples
// not reported as suspect against their numbers. `beforeCopy(first)` runs between loading the
// count and the first copy, with the number of the pass's first sample. Returns the samples of
// the pass.
template <typename BeforeCopy>
std::int32_t readPass(const SampleRings& rings, RingReader& reader, ReadLog& log, BeforeCopy beforeCopy) {
    const std::int32_t n = reader.available(rings);
    beforeCopy(reader.total());
    std::vector<double> one(kChunk), two(kChunk);
    std::int32_t remaining = n;
    while (remaining > 0) {
        const std::int32_t count = std::min(remaining, kChunk);
        copyFromRing(rings.InRing1.get(), reader.pos(), count, one.data());
        copyFromRing(rings.InRing2.get(), reader.pos(), count, two.data());
        const std::uint64_t first = reader.total();
        const std::int32_t suspect = reader.advance(rings, count);
        for (std::int32_t i = suspect; i < count; ++i) {
            const auto expected = static_cast<double>(first + i);
            if (one[i] != expected || two[i] != -expected) {
                ++log.wrong;
            }
        }
        log.delivered += count - suspect;
        log.suspect += suspect;
        remaining -= count;
    }
    ++log.passes;
    return n;
}

TEST(SampleRingsStressTest, EverySampleArrivesOnceAndInOrder) {
    SampleRings rings;
    RingReader reader;
    std::atomic<std::uint64_t> consumed{0};
    std::atomic<bool> done{false};
    ReadLog log;

    // The producer stays less than a ring ahead of what the reader has finished with.
    std::thread producer([&] {
        produce(rings, done, [&](std::uint64_t end) {
            return end - consumed.load(std::memory_order_acquire) <= kRingLength;
        });
    });
    for (;;) {
        const bool last = done.load(std::memory_order_acquire);
        if (readPass(rings, reader, log, [](std::uint64_t) {}) == 0) {
            if (last) {
                break;
            }
            std::this_thread::yield();
        }
        consumed.store(reader.total(), std::memory_order_release);
    }
    producer.join();

    EXPECT_EQ(log.wrong, 0u);
    EXPECT_EQ(log.delivered, kSamples);
    EXPECT_EQ(reader.lost(), 0u);
    EXPECT_EQ(rings.InWriteCount.load(), kSamples);
    EXPECT_EQ(rings.InWritePos.load(), ringIndex(kSamples));
}

TEST(SampleRingsStressTest, AReaderMoreThanARingBehindCountsWhatItLost) {
    SampleRings rings;
    RingReader reader;
    std::atomic<bool> done{false};
    ReadLog log;

    // The producer runs free. Every fourth pass the reader first stalls until it is more than a
    // ring behind, and after loading the count it lets the producer overwrite the first sample
    // of the pass before it copies, as a reader preempted in the middle of its pass.
    const auto waitFor = [&](std::uint64_t count) {
        while (rings.InWriteCount.load(std::memory_order_acquire) < count &&
               !done.load(std::memory_order_acquire)) {
            std::this_thread::yield();
        }
    };
    std::thread producer([&] { produce(rings, done, [](std::uint64_t) { return true; }); });
    for (;;) {
        const bool stall = log.passes % 4 == 0;
        if (stall) {
            waitFor(reader.total() + kRingLength + kMaxBlock);
        }
        const bool last = done.load(std::memory_order_acquire);
        const std::int32_t n = readPass(rings, reader, log, [&](std::uint64_t first) {
            if (stall) {
                waitFor(first + kRingLength + 1);
            }
        });
        if (n == 0 && last) {
            break;
        }
    }
    producer.join();

    EXPECT_EQ(log.wrong, 0u);
    EXPECT_GT(log.suspect, 0u);
    EXPECT_GT(reader.lost(), log.suspect);
    EXPECT_EQ(log.delivered + reader.lost(), kSamples);
}

}  // namespace
}  // namespace dezimo
