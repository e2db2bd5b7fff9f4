#pragma once
// `WeightedBlockQueue`: the hand-over of weighted sample blocks from the first stage of the
// offline pipeline (source, StoreFrames, weighting filters) to the second (the level
// calculator's sums): a ring of preallocated blocks with one producer and one consumer, without
// locks and without allocation per block. A side that finds the ring full (producer) or empty
// (consumer) sleeps until the other side moves on (std::atomic wait and notify).
//
// Either side may cancel, which wakes the other: the producer's `claim` and the consumer's
// `front` then return null, so neither waits for a partner that has stopped. The producer ends
// a normal run by publishing a block marked `last`.
//
// Thread affinity: `claim` and `publish` on the producer's thread, `front` and `pop` on the
// consumer's, `cancel` on either.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/ChannelWeighting.h"

namespace dezimo {

// Samples of one tick weighted for the calculator: channel 1 (Z, A and C) and, with two
// microphones, channel 2.
struct WeightedBlock {
    WeightedChannel channel1{};
    WeightedChannel channel2{};
    std::int32_t count = 0;
    bool last = false;  // the stage before has ended: no block follows
};

class WeightedBlockQueue {
public:
    // Blocks in the ring.
    static constexpr std::uint32_t kBlocks = 8;

    // Allocates every block with room for `capacity` samples per channel and weighting.
    explicit WeightedBlockQueue(std::int32_t capacity);

    WeightedBlockQueue(const WeightedBlockQueue&) = delete;
    WeightedBlockQueue& operator=(const WeightedBlockQueue&) = delete;

    std::int32_t capacity() const { return m_capacity; }

    // Producer: the buffers of the next free block, waiting while every block is full; null
    // once cancelled.
    const WeightingBuffers* claim();
    // Producer: hands the claimed block on with `count` samples.
    void publish(std::int32_t count, bool last);

    // Consumer: the oldest published block, waiting while there is none; null once cancelled.
    const WeightedBlock* front();
    // Consumer: gives the block returned by `front` back to the producer.
    void pop();

    // Either side: ends the hand-over and wakes the other side.
    void cancel();
    bool cancelled() const { return m_cancelled.load(std::memory_order_acquire); }

private:
    struct Slot {
        std::vector<double> samples;  // six buffers of `capacity` samples
        WeightingBuffers buffers{};
        WeightedBlock block;
    };

    // Wakes a side that waits; every change of the ring's state goes through here.
    void signal();

    std::int32_t m_capacity;
    std::vector<Slot> m_slots;
    std::uint32_t m_written = 0;                // producer's own count of published blocks
    std::uint32_t m_read = 0;                   // consumer's own count of popped blocks
    std::atomic<std::uint32_t> m_published{0};  // blocks published so far (release by the producer)
    std::atomic<std::uint32_t> m_popped{0};     // blocks popped so far (release by the consumer)
    std::atomic<bool> m_cancelled{false};
    std::atomic<std::uint32_t> m_changes{0};  // counts signals; what a waiting side waits on
};

}  // namespace dezimo
