/*
 * Hands blocks from one producer to one consumer through two free-running unsigned 32-bit counts,
 * published and popped. Their difference is the fill level. It stays right across wrap-around,
 * because unsigned subtraction is modular and kBlocks divides 2^32, so count % kBlocks picks the
 * same slot on both sides. Each side raises its own plain count and then release-stores it, and
 * the other side acquire-loads it. Block data written before the store is therefore visible after
 * the load.
 */
#include "engine/WeightedBlockQueue.h"

namespace dezimo {

WeightedBlockQueue::WeightedBlockQueue(std::int32_t capacity) : m_capacity(capacity), m_slots(kBlocks) {
    const auto size = static_cast<std::size_t>(capacity);
    for (Slot& slot : m_slots) {
        // Each slot owns one vector split into six consecutive regions of capacity samples;
        // buffers and block point into it, so those pointers stay valid only while m_slots is not
        // resized.
        slot.samples.assign(6 * size, 0.0);
        double* base = slot.samples.data();
        slot.buffers = {base,           base + size, base + 2 * size, base + 3 * size, base + 4 * size,
                        base + 5 * size};
        slot.block.channel1 = {slot.buffers.z1, slot.buffers.a1, slot.buffers.c1};
        slot.block.channel2 = {slot.buffers.z2, slot.buffers.a2, slot.buffers.c2};
    }
}

const WeightingBuffers* WeightedBlockQueue::claim() {
    while (true) {
        // The state is read after the change count, so a change in between ends the wait at once.
        const std::uint32_t seen = m_changes.load(std::memory_order_acquire);
        if (cancelled()) {
            return nullptr;
        }
        // Fewer than kBlocks unpopped blocks means a free slot: for example, written 10 and popped
        // 3 gives 7, so slot 10 % 8 = 2 is claimed.
        if (m_written - m_popped.load(std::memory_order_acquire) < kBlocks) {
            return &m_slots[m_written % kBlocks].buffers;
        }
        // The wait returns once m_changes differs from seen, so a signal between the load and here
        // is not lost; spurious wakeups just loop.
        m_changes.wait(seen, std::memory_order_acquire);
    }
}

void WeightedBlockQueue::publish(std::int32_t count, bool last) {
    WeightedBlock& block = m_slots[m_written % kBlocks].block;
    block.count = count;
    block.last = last;
    // count and last are stored before this raise, so the release store below carries them to the
    // consumer.
    ++m_written;
    m_published.store(m_written, std::memory_order_release);
    signal();
}

const WeightedBlock* WeightedBlockQueue::front() {
    while (true) {
        const std::uint32_t seen = m_changes.load(std::memory_order_acquire);
        if (cancelled()) {
            return nullptr;
        }
        if (m_published.load(std::memory_order_acquire) != m_read) {
            return &m_slots[m_read % kBlocks].block;
        }
        m_changes.wait(seen, std::memory_order_acquire);
    }
}

void WeightedBlockQueue::pop() {
    ++m_read;
    m_popped.store(m_read, std::memory_order_release);
    signal();
}

void WeightedBlockQueue::cancel() {
    m_cancelled.store(true, std::memory_order_release);
    signal();
}

void WeightedBlockQueue::signal() {
    m_changes.fetch_add(1, std::memory_order_acq_rel);
    m_changes.notify_all();
}

}  // namespace dezimo
