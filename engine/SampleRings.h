#pragma once
// The input rings: every sample the engine measures passes through `InRing1` (channel 1, the
// measuring microphone) and `InRing2` (channel 2, the reference microphone), 720000 doubles
// each (15 s at 48000 samples/s), with one shared write count `InWriteCount` and the write
// position `InWritePos` derived from it.
//
// Exactly one producer at a time appends through `StoreFrames`; the hand-over from one producer
// thread to the next must be synchronised (a thread join or a lock). Readers (the level
// calculator, the meter) each keep their own read position, best in a `RingReader`. There is no
// back-pressure: a reader more than a ring behind loses the samples the producer overwrote, and
// its `RingReader` counts them.
//
// Memory ordering. One block of the producer, in this order:
//   1. `InWriteClaim` = the count the block will reach (relaxed), then a release fence: no
//      sample of the block can become visible before the claim.
//   2. The samples, each a relaxed atomic store (`std::atomic_ref`): a lagging reader may read
//      a slot while it is overwritten, and gets the old or the new value, never a torn one.
//   3. `InWriteCount` and then `InWritePos`, both release stores: they publish the samples.
// A reader pass:
//   1. `InWriteCount` with an acquire load: every sample below it is visible with its value.
//      (`InWritePos` loaded with acquire publishes the same, for readers that need only the
//      index.)
//   2. The samples, relaxed atomic loads (`loadSample`, `copyFromRing`).
//   3. An acquire fence, then `InWriteClaim` (relaxed): a sample read in step 2 may hold a newer
//      value only if its number is below the claim seen here minus kRingLength (the fences pair
//      up through the slot that was read), so those samples are known to be suspect.
// On x86-64 and AArch64 the relaxed sample accesses are plain loads and stores, and on x86-64
// the fences cost nothing at run time.
//
// Thread affinity: `StoreFrames` runs on the producer's thread (an audio callback, a capture
// thread or a file/generator source) and never allocates, locks, logs or blocks.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/SampleFormat.h"

namespace dezimo {

// The engine's fixed sample rate per channel; every window and time constant counts samples
// at this rate.
inline constexpr int kSampleRate = 48000;
// Length of each input ring in samples.
inline constexpr std::int32_t kRingLength = 720000;

struct SampleRings {
    SampleRings();  // allocates both rings once, filled with zeros; never resized

    std::unique_ptr<double[]> InRing1;
    std::unique_ptr<double[]> InRing2;
    // Samples written to each ring since the rings were created. 64 bits never wrap.
    std::atomic<std::uint64_t> InWriteCount{0};
    // Index of the next sample to be written, 0..kRingLength-1, the same for both rings: always
    // ringIndex(InWriteCount).
    std::atomic<std::int32_t> InWritePos{0};
    // The count the block being written will reach; equal to InWriteCount between blocks.
    std::atomic<std::uint64_t> InWriteClaim{0};
};

// The ring index of the sample with the number `sampleNumber` (counted from 0 since the rings
// were created).
constexpr std::int32_t ringIndex(std::uint64_t sampleNumber) {
    return static_cast<std::int32_t>(sampleNumber % kRingLength);
}

static_assert(std::atomic_ref<double>::is_always_lock_free);

// The sample at `index` of `ring`, read while the producer may write (see the memory ordering
// above).
inline double loadSample(const double* ring, std::int32_t index) noexcept {
    // atomic_ref needs a non-const object; the load does not write.
    return std::atomic_ref<double>(const_cast<double&>(ring[index])).load(std::memory_order_relaxed);
}

// Copies `count` samples of `ring` from index `from` on to `out`, wrapping at kRingLength, each
// read as `loadSample` does.
void copyFromRing(const double* ring, std::int32_t from, std::int32_t count, double* out) noexcept;

// One reader's place in the rings. Once per pass the reader asks how many samples are ready
// (`available`), reads them from `pos()` on with `loadSample` or `copyFromRing`, wrapping at
// kRingLength, and moves on past them (`advance`), all at once or chunk by chunk.
//
// Overruns: a reader more than a ring behind has lost the samples the producer overwrote.
// `available` then moves it to the oldest sample the producer is not overwriting yet and counts
// the skipped ones in `lost()`. Right after that, the producer may overwrite some samples at the
// start of the pass while they are being read: `advance` finds them and says how many were
// suspect (0 in normal operation), and counts them as lost, too. A reader that copies before it
// processes drops them; one that processes in place can only know.
//
// Thread affinity: the reader's own thread.
class RingReader {
public:
    // Skips every sample stored so far (not counted as lost): the next pass begins with the
    // samples written from now on.
    void skipStored(const SampleRings& rings);
    // Samples ready to read from pos() on, at most kRingLength.
    std::int32_t available(const SampleRings& rings);
    // Moves on past the `count` samples read from pos() on, out of the last `available`.
    // Returns how many of them, from the first on, the producer may have overwritten while they
    // were read.
    std::int32_t advance(const SampleRings& rings, std::int32_t count);

    // Ring index of the next sample to read.
    std::int32_t pos() const { return ringIndex(m_total); }
    // Number of the next sample to read: the samples read, skipped or lost so far.
    std::uint64_t total() const { return m_total; }
    // Samples overwritten before or while this reader read them, since it was created.
    std::uint64_t lost() const { return m_lost; }

private:
    std::uint64_t m_total = 0;
    std::uint64_t m_lost = 0;
    std::int32_t m_available = 0;  // of the last `available`, not yet passed by `advance`
};

// Where the samples of one device block are. Consecutive samples of one channel are
// `frameStride` samples apart: 1 for separate channel buffers (ASIO, JACK), the number of
// channels per frame for interleaved frames (PulseAudio, ALSA, files).
struct FrameLayout {
    const void* channel1 = nullptr;  // first sample of the measuring channel
    const void* channel2 = nullptr;  // first sample of channel 2, or null
    int frameStride = 1;
};

// Separate channel buffers: channel 1 and (optionally) channel 2.
FrameLayout planarLayout(const void* channel1, const void* channel2 = nullptr);

// Interleaved frames of `channelsPerFrame` samples. The measuring channel (0-based) goes to
// `InRing1`; channel 2 is the other channel of its stereo pair (0 <-> 1, 2 <-> 3, ...), or none
// when the frame has no such channel. A measuring channel outside the frame gives a layout
// without channel 1, which `StoreFrames` ignores.
FrameLayout interleavedLayout(const void* frames, TSampleFormat format, int channelsPerFrame,
                              int measuringChannel);

// Appends one device block of `frames` frames to the rings and publishes the new write
// position. With `halve` (the 96000 samples/s mode) two consecutive device samples are averaged
// into one ring sample and an odd last frame is dropped: integer formats as
// first x scale/2 + second x scale/2, float formats as (first + second) x 0.5. `InRing2` is
// written only when `storeChannel2` is set and the layout has a channel 2. Returns the number of
// ring samples written. Frames <= 0 or a layout without channel 1 leave everything untouched.
int StoreFrames(SampleRings& rings, const FrameLayout& source, TSampleFormat format, int frames, bool halve,
                bool storeChannel2) noexcept;

// The audio state bits read by every producer and by the display.
enum AudioFlag : unsigned {
    InputRunning = 1u << 0,
    OutputRunning = 1u << 1,
    SecondInput = 1u << 2,  // channel 2 is being delivered
};

// `AudioFlags`: a small atomic bit set. Setting `InputRunning` (from clear to set) calls the
// input-started listener, which the main window uses to re-evaluate its readiness; clearing the
// whole set stops every producer from writing.
class AudioFlags {
public:
    bool test(AudioFlag flag) const { return (m_bits.load() & flag) != 0; }
    unsigned bits() const { return m_bits.load(); }
    void set(AudioFlag flag, bool on);
    void clear() { m_bits.store(0); }

    // Called on the thread that sets `InputRunning`; install before audio starts.
    void setInputStartedListener(std::function<void()> listener);

private:
    std::atomic<unsigned> m_bits{0};
    std::mutex m_listenerMutex;
    std::function<void()> m_inputStarted;
};

// Conversion of one block from a device that delivers separate channel buffers: does nothing
// unless `InputRunning` is set; stores channel 2 when `SecondInput` is set; halves with `asio96`.
// Returns the number of ring samples written.
int ConvertInputBuffer(SampleRings& rings, const AudioFlags& flags, const FrameLayout& source,
                       TSampleFormat format, int frames, bool asio96) noexcept;

}  // namespace dezimo
