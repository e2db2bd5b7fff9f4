/*
 * Wraps a source block in an interleaved frame layout and passes it to StoreFrames with the
 * block's frame count and the channel-2 choice.
 */
#include "audio/SampleSource.h"

namespace dezimo::audio {

int storeSourceBlock(SampleRings& rings, const SourceBlock& block, bool storeChannel2) noexcept {
    const FrameLayout layout = interleavedLayout(block.frames, block.format, block.frameStride, 0);
    return StoreFrames(rings, layout, block.format, block.frameCount, false, storeChannel2);
}

}  // namespace dezimo::audio
