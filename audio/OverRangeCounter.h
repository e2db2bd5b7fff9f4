#pragma once
// A source that hands on the blocks of another one and counts the over-range samples of its
// measuring channel (channel 1) by the input meter's rule: a sample whose square exceeds
// kClipSquareThreshold (|x| above about 0.99 of full scale). Levels measured from such samples
// are not to be trusted (the signal was clipped, or a float file holds values beyond full
// scale), so a measurement reports how many there were. Counts in every channel mode; the
// meter itself counts only with one input.
//
// Thread affinity: one owner thread, like the source it wraps.

#include <cstdint>
#include <string>

#include "audio/SampleSource.h"

namespace dezimo::audio {

class OverRangeCounter final : public SampleSource {
public:
    explicit OverRangeCounter(SampleSource& source) : m_source(source) {}

    int channelCount() const override { return m_source.channelCount(); }
    std::int64_t totalFrames() const override { return m_source.totalFrames(); }
    std::string describe() const override { return m_source.describe(); }
    std::string warning() const override { return m_source.warning(); }
    Result<SourceBlock> read(int maxFrames) override;

    // Over-range samples of channel 1 in the blocks read so far.
    std::int64_t overRangeSamples() const { return m_overRange; }

private:
    SampleSource& m_source;
    std::int64_t m_overRange = 0;
};

}  // namespace dezimo::audio
