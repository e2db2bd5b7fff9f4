/*
 * Passes on the wrapped source's blocks unchanged and, for each successful read, adds the number
 * of channel-1 samples whose square exceeds kClipSquareThreshold to m_overRange. A switch on the
 * block's format picks a template instance that reads each sample in its own format.
 */
#include "audio/OverRangeCounter.h"

#include "engine/SampleFormat.h"
#include "engine/VuThread.h"

namespace dezimo::audio {
namespace {

template <TSampleFormat F>
std::int64_t countOverRange(const SourceBlock& block) {
    const auto* bytes = static_cast<const std::byte*>(block.frames);
    const std::size_t frameBytes = static_cast<std::size_t>(block.frameStride) * bytesPerSample(F);
    // Integer formats are multiplied by integerInputScale<F>(1.0) before squaring; float formats
    // are compared as stored.
    const double scale = kIsIntegerFormat<F> ? integerInputScale<F>(1.0) : 1.0;
    std::int64_t count = 0;
    for (int i = 0; i < block.frameCount; ++i) {
        // Only the first sample of each frame is read, stepping frameStride samples per frame, so
        // further channels never add to the count.
        const double x = rawSampleValue<F>(bytes + static_cast<std::size_t>(i) * frameBytes) * scale;
        count += x * x > kClipSquareThreshold ? 1 : 0;
    }
    return count;
}

std::int64_t countOverRangeSamples(const SourceBlock& block) {
    switch (block.format) {
        case TSampleFormat::sfInt16:
            return countOverRange<TSampleFormat::sfInt16>(block);
        case TSampleFormat::sfInt24:
            return countOverRange<TSampleFormat::sfInt24>(block);
        case TSampleFormat::sfInt32:
            return countOverRange<TSampleFormat::sfInt32>(block);
        case TSampleFormat::sfFloat32:
            return countOverRange<TSampleFormat::sfFloat32>(block);
        case TSampleFormat::sfFloat64:
            return countOverRange<TSampleFormat::sfFloat64>(block);
    }
    return 0;
}

}  // namespace

Result<SourceBlock> OverRangeCounter::read(int maxFrames) {
    Result<SourceBlock> block = m_source.read(maxFrames);
    if (block) {
        // Failed reads add nothing, and neither does an end block, because its frameCount of 0
        // skips the loop.
        m_overRange += countOverRangeSamples(block.value());
    }
    return block;
}

}  // namespace dezimo::audio
