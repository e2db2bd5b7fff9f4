#include "audio/SourceDriver.h"

#include <algorithm>

namespace dezimo::audio {
namespace {

// Milliseconds of audio in `frames` frames, rounded to the nearest millisecond.
std::int64_t framesToMs(std::int64_t frames) { return (frames * 1000 + kSampleRate / 2) / kSampleRate; }

}  // namespace

SourceDriver::SourceDriver(SampleSource& source, SampleRings& rings, AudioFlags& flags, std::int64_t frameLimit)
    : m_source(source), m_rings(rings), m_flags(flags), m_frameLimit(frameLimit) {}

void SourceDriver::startInput() {
    m_flags.set(SecondInput, m_source.channelCount() == 2);
    m_flags.set(InputRunning, true);
}

Result<int> SourceDriver::feed(int frames) {
    int done = 0;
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

Status SourceDriver::runOffline(VirtualClock& clock, TCalcer& calcer, const std::function<bool()>& afterTick) {
    startInput();
    const std::int64_t startMs = clock.utcMs();
    calcer.RunPass(startMs);  // the pending reset
    bool goOn = afterTick();
    Status status;
    while (goOn) {
        const Result<int> fed = feed(kOfflineTickFrames);
        if (!fed) {
            status = Error{fed.error()};
        }
        const bool ended = !fed || fed.value() < kOfflineTickFrames;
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
