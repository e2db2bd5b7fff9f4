#pragma once
// A source of audio at the engine's rate of 48000 frames per second: a file or the signal
// generator. The measurement driver pulls blocks from it and appends them to the input rings
// through `StoreFrames`; a source never touches the rings itself.
//
// Thread affinity: one owner thread; the returned block stays valid until the next `read`.

#include <cstdint>
#include <string>

#include "common/Result.h"
#include "engine/SampleFormat.h"
#include "engine/SampleRings.h"

namespace dezimo::audio {

// Largest block a source hands out in one `read` (100 ms at 48000 frames/s).
inline constexpr int kMaxBlockFrames = 4800;

// Interleaved frames in one of the device formats. Channel 1 is the first sample of each frame,
// channel 2 (when the source delivers two channels) the second. Frames may carry further
// channels, which the driver ignores.
struct SourceBlock {
    const void* frames = nullptr;
    TSampleFormat format = TSampleFormat::sfFloat64;
    int frameStride = 1;  // samples per frame
    int frameCount = 0;   // 0 = the source has ended
};

class SampleSource {
public:
    virtual ~SampleSource() = default;

    // Channels delivered to the engine: 1 (measuring microphone only) or 2 (measuring and
    // reference microphone).
    virtual int channelCount() const = 0;
    // Frames at 48000 frames/s this source delivers in total, or -1 when it has no end.
    virtual std::int64_t totalFrames() const = 0;
    // One line for the user: what is being measured.
    virtual std::string describe() const = 0;
    // What the user should know although the source can be measured (a file that ends before
    // its header says, for example); empty when there is nothing.
    virtual std::string warning() const { return {}; }
    // Up to `maxFrames` (at most kMaxBlockFrames) next frames. A block of 0 frames marks the
    // end; an error means the source cannot go on (the samples before it were good).
    virtual Result<SourceBlock> read(int maxFrames) = 0;
};

// Appends one block to the input rings through `StoreFrames`: the block's channel 1 to
// `InRing1` and, with `storeChannel2`, its channel 2 to `InRing2`. Returns the samples written.
// Runs on the producing thread; no allocation, no lock.
int storeSourceBlock(SampleRings& rings, const SourceBlock& block, bool storeChannel2) noexcept;

}  // namespace dezimo::audio
