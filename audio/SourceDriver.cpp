/*
 * Moves samples from a SampleSource into the input rings and drives the calculator in one of three
 * ways: offline ticks on a virtual clock, a two-thread pipeline with weighing on a thread of its
 * own, or real-time blocks paced by a clock. feed and atEnd share a one-frame look-ahead kept in
 * m_held, so the tick that ends a measurement also carries the last samples. m_framesFed counts
 * frames stored in the rings. m_framesMeasured counts frames handed to the calculator and sets
 * each tick's time.
 */
#include "audio/SourceDriver.h"

#include <algorithm>
#include <exception>
#include <string>
#include <thread>

#include "engine/ChannelWeighting.h"

namespace dezimo::audio {
namespace {

// Milliseconds of audio in `frames` frames, rounded to the nearest millisecond.
std::int64_t framesToMs(std::int64_t frames) {
    // For example, 1200 frames give (1200000 + 24000) / 48000 = 25 ms, and 36 frames (0.75 ms)
    // give 1 ms.
    return (frames * 1000 + kSampleRate / 2) / kSampleRate;
}

}  // namespace

SourceDriver::SourceDriver(SampleSource& source, SampleRings& rings, AudioFlags& flags,
                           std::int64_t frameLimit)
    : m_source(source), m_rings(rings), m_flags(flags), m_frameLimit(frameLimit) {}

void SourceDriver::startInput() {
    m_flags.set(SecondInput, m_source.channelCount() == 2);
    m_flags.set(InputRunning, true);
}

Result<int> SourceDriver::feed(int frames) {
    int done = 0;
    // The frame read ahead by atEnd goes in first and counts toward both the request and the frame
    // limit, so no sample is lost or reordered.
    if (m_held.frameCount > 0 && frames > 0) {
        storeSourceBlock(m_rings, m_held, m_source.channelCount() == 2);
        m_held.frameCount = 0;
        done = 1;
        ++m_framesFed;
    }
    while (done < frames) {
        int want = std::min(frames - done, kMaxBlockFrames);
        if (m_frameLimit >= 0) {
            want = static_cast<int>(std::min<std::int64_t>(want, m_frameLimit - m_framesFed));
        }
        if (want <= 0) {
            break;
        }
        const Result<SourceBlock> block = m_source.read(want);
        if (!block) {
            return Error{block.error()};
        }
        // A block of 0 frames means the source has ended; the frames stored so far are returned as
        // a short count.
        if (block.value().frameCount == 0) {
            break;
        }
        storeSourceBlock(m_rings, block.value(), m_source.channelCount() == 2);
        done += block.value().frameCount;
        m_framesFed += block.value().frameCount;
    }
    return done;
}

Result<bool> SourceDriver::atEnd() {
    if (m_held.frameCount > 0) {
        return false;
    }
    if (m_frameLimit >= 0 && m_framesFed >= m_frameLimit) {
        return true;
    }
    const Result<SourceBlock> block = m_source.read(1);
    if (!block) {
        return Error{block.error()};
    }
    if (block.value().frameCount == 0) {
        return true;
    }
    const SourceBlock& b = block.value();
    const auto* bytes = static_cast<const std::byte*>(b.frames);
    // The frame is copied out because the source's block becomes invalid at its next read.
    m_heldFrame.assign(bytes, bytes + static_cast<std::size_t>(b.frameStride) * bytesPerSample(b.format));
    m_held = SourceBlock{m_heldFrame.data(), b.format, b.frameStride, 1};
    return false;
}

SourceDriver::TickInput SourceDriver::feedTick() {
    TickInput tick;
    const Result<int> fed = feed(kOfflineTickFrames);
    // A short feed already proves the end. Only a full tick needs the one-frame look-ahead.
    tick.ended = !fed || fed.value() < kOfflineTickFrames;
    if (!fed) {
        tick.status = Error{fed.error()};
    } else if (!tick.ended) {
        // For example, with a 2400-frame source, tick 1 feeds 1200 frames and atEnd holds frame
        // 1201. Tick 2 feeds that frame plus 1199 more, then atEnd reads 0 frames, so tick 2 both
        // carries the last samples and ends the measurement.
        const Result<bool> end = atEnd();
        tick.ended = !end || end.value();
        if (!end) {
            tick.status = Error{end.error()};
        }
    }
    return tick;
}

Status SourceDriver::runOffline(VirtualClock& clock, TCalcer& calcer,
                                const std::function<bool()>& afterTick) {
    startInput();
    const std::int64_t startMs = clock.utcMs();
    calcer.RunPass(startMs);  // the pending reset
    bool goOn = afterTick();
    Status status;
    while (goOn) {
        const TickInput tick = feedTick();
        if (!tick.status) {
            status = tick.status;
        }
        if (tick.ended) {
            calcer.StopIt();
        }
        // The time comes from the total frames fed, not the tick count, so rounding never
        // accumulates. A short last tick advances the clock by its own length.
        m_framesMeasured = m_framesFed;
        clock.setUtcMs(startMs + framesToMs(m_framesMeasured));
        calcer.RunPass(clock.utcMs());
        goOn = afterTick() && !tick.ended;
        if (!goOn && !tick.ended) {
            // Stopped by the caller: one more tick, without new samples, closes the measurement.
            calcer.StopIt();
            calcer.RunPass(clock.utcMs());
            afterTick();
        }
    }
    m_flags.clear();
    return status;
}

Status SourceDriver::runOfflinePipelined(VirtualClock& clock, TCalcer& calcer,
                                         const std::function<bool()>& afterTick) {
    startInput();
    const std::int64_t startMs = clock.utcMs();
    calcer.RunPass(startMs);  // the pending reset, which settles the channels to weigh
    bool goOn = afterTick();
    WeightedBlockQueue queue(kOfflineTickFrames);
    Status status;
    // These are read after the reset pass above, because that pass settles which channels are
    // weighed.
    const bool measureSecond = calcer.MeasuresSecondInput();
    const bool twoChannels = calcer.MeasuresTwoChannels();
    // The lambda writes status on the weighing thread; the join below orders that write before the
    // return reads it.
    std::thread weighing([&] { status = weighTicks(queue, measureSecond, twoChannels); });
    while (goOn) {
        const WeightedBlock* block = queue.front();
        if (block == nullptr) {
            // The first stage failed before its last block: the measurement is closed as far as
            // it went.
            calcer.StopIt();
            calcer.RunPassWeighted(clock.utcMs(), WeightedBlock{});
            afterTick();
            break;
        }
        // Only weighted frames count here. m_framesFed is advanced on the other thread and is not
        // read on this one.
        m_framesMeasured += block->count;
        const bool ended = block->last;
        if (ended) {
            calcer.StopIt();
        }
        clock.setUtcMs(startMs + framesToMs(m_framesMeasured));
        calcer.RunPassWeighted(clock.utcMs(), *block);
        queue.pop();
        goOn = afterTick() && !ended;
        if (!goOn && !ended) {
            // Stopped by the caller: the closing tick has no samples (the rings, which the
            // first stage fills, are not the calculator's input here).
            calcer.StopIt();
            calcer.RunPassWeighted(clock.utcMs(), WeightedBlock{});
            afterTick();
        }
    }
    // The queue is cancelled before the join so that a stop by afterTick also ends the first
    // stage, as the header states.
    queue.cancel();
    weighing.join();
    m_flags.clear();
    return status;
}

// The first stage of the pipeline: reads, stores and weighs tick after tick into `queue` until
// the source ends (the last block says so) or the queue is cancelled.
Status SourceDriver::weighTicks(WeightedBlockQueue& queue, bool measureSecond, bool twoChannels) noexcept {
    try {
        ChannelWeighting weighting;
        RingReader reader;
        reader.skipStored(m_rings);
        // When the second input is measured, InRing2 is weighed as the first channel. Ring 2 is
        // weighed as a second channel only with twoChannels.
        const double* ring1 = measureSecond ? m_rings.InRing2.get() : m_rings.InRing1.get();
        while (const WeightingBuffers* buffers = queue.claim()) {
            const TickInput tick = feedTick();
            const std::int32_t count = reader.available(m_rings);
            // A copy is taken because the output pointers are advanced per piece below, and the
            // queue's own buffers must stay unchanged.
            WeightingBuffers out = *buffers;
            std::int32_t pos = reader.pos();
            std::int32_t remaining = count;
            while (remaining > 0) {
                // A tick can wrap the end of the ring. For example, if 200 samples remain before
                // the ring's end and count is 1200, the first piece is 200 and the second 1000
                // from position 0. All six outputs advance by each piece, so the second piece
                // writes after the first.
                const std::int32_t piece = std::min(remaining, kRingLength - pos);
                weighting.weigh(ring1 + pos, twoChannels ? m_rings.InRing2.get() + pos : nullptr, piece, true,
                                out);
                for (double** buffer : {&out.z1, &out.a1, &out.c1, &out.z2, &out.a2, &out.c2}) {
                    *buffer += piece;
                }
                pos = (pos + piece) % kRingLength;
                remaining -= piece;
            }
            reader.advance(m_rings, count);
            queue.publish(count, tick.ended);
            if (tick.ended) {
                return tick.status;
            }
        }
        return {};
    } catch (const std::exception& e) {
        // Cancelling lets the calculator thread see a null front() and close the measurement
        // instead of waiting for a block that never comes.
        queue.cancel();
        return Error{std::string("measuring stopped: ") + e.what()};
    } catch (...) {
        queue.cancel();
        return Error{"measuring stopped on an unknown error"};
    }
}

Status SourceDriver::runRealtime(Clock& clock, const std::function<bool()>& afterBlock) {
    startInput();
    const std::int64_t startMs = clock.utcMs();
    Status status;
    while (true) {
        // There is no look-ahead here: a source that ends on a block boundary stops on the next
        // loop, when feed returns 0.
        const Result<int> fed = feed(kRealtimeBlockFrames);
        m_framesMeasured = m_framesFed;
        if (!fed) {
            status = Error{fed.error()};
            break;
        }
        if (fed.value() == 0 || !afterBlock()) {
            break;
        }
        // The sleep waits until the time of the next block's first sample, so the first block is
        // appended at once and each later one 10 ms after the one before.
        clock.sleepUntil(startMs + framesToMs(m_framesMeasured));
    }
    m_flags.clear();
    return status;
}

}  // namespace dezimo::audio
