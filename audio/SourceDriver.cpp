#include "audio/SourceDriver.h"

#include <algorithm>

namespace dezimo::audio {
namespace {

// Milliseconds of audio in `frames` frames, rounded to the nearest millisecond.
std::int64_t framesToMs(std::int64_t frames) {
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
    m_heldFrame.assign(bytes, bytes + static_cast<std::size_t>(b.frameStride) * bytesPerSample(b.format));
    m_held = SourceBlock{m_heldFrame.data(), b.format, b.frameStride, 1};
    return false;
}

Status SourceDriver::runOffline(VirtualClock& clock, TCalcer& calcer,
                                const std::function<bool()>& afterTick) {
    startInput();
    const std::int64_t startMs = clock.utcMs();
    calcer.RunPass(startMs);  // the pending reset
    bool goOn = afterTick();
    Status status;
    while (goOn) {
        const Result<int> fed = feed(kOfflineTickFrames);
        bool ended = !fed || fed.value() < kOfflineTickFrames;
        if (!fed) {
            status = Error{fed.error()};
        } else if (!ended) {
            const Result<bool> end = atEnd();
            ended = !end || end.value();
            if (!end) {
                status = Error{end.error()};
            }
        }
        if (ended) {
            calcer.StopIt();
        }
        clock.setUtcMs(startMs + framesToMs(m_framesFed));
        calcer.RunPass(clock.utcMs());
        goOn = afterTick() && !ended;
        if (!goOn && !ended) {
            // Stopped by the caller: one more tick, without new samples, closes the measurement.
            calcer.StopIt();
            calcer.RunPass(clock.utcMs());
            afterTick();
        }
    }
    m_flags.clear();
    return status;
}

Status SourceDriver::runRealtime(Clock& clock, const std::function<bool()>& afterBlock) {
    startInput();
    const std::int64_t startMs = clock.utcMs();
    Status status;
    while (true) {
        const Result<int> fed = feed(kRealtimeBlockFrames);
        if (!fed) {
            status = Error{fed.error()};
            break;
        }
        if (fed.value() == 0 || !afterBlock()) {
            break;
        }
        clock.sleepUntil(startMs + framesToMs(m_framesFed));
    }
    m_flags.clear();
    return status;
}

}  // namespace dezimo::audio
