#pragma once
// The input rings: every sample the engine measures passes through `InRing1` (channel 1, the
// measuring microphone) and `InRing2` (channel 2, the reference microphone), 720000 doubles
// each (15 s at 48000 samples/s), with one shared write position `InWritePos`.
//
// Exactly one producer at a time appends through `StoreFrames`: it writes the ring elements
// without a lock and then publishes the new write position with an atomic exchange. Readers
// keep a private read position r, load `InWritePos` into p once per pass, and read
// newSampleCount(r, p) samples from r onward, wrapping at kRingLength. A reader that falls more
// than a whole ring behind loses data silently; there is no overrun flag.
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
    // Index of the next sample to be written, 0..kRingLength-1; the same for both rings.
    std::atomic<std::int32_t> InWritePos{0};
};

// Samples written since a reader's position `readPos`, given the loaded write position:
// writePos - readPos, plus kRingLength when negative.
constexpr std::int32_t newSampleCount(std::int32_t readPos, std::int32_t writePos) {
    const std::int32_t n = writePos - readPos;
    return n < 0 ? n + kRingLength : n;
}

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
int StoreFrames(SampleRings& rings, const FrameLayout& source, TSampleFormat format, int frames,
                bool halve, bool storeChannel2) noexcept;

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
