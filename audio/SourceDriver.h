#pragma once
// Feeds a sample source into the input rings through `StoreFrames`, the way a sound device
// would, either as fast as possible (offline measurement of a file) or paced in real time.
//
// Offline: every 25 ms of samples (1200 frames) the driver advances a virtual clock by 25 ms and
// runs one calculator tick at that time, so an hour of audio is measured in well under a second
// and the results depend only on the samples and the start time. The first tick, at the
// clock's start time, performs the calculator's pending reset. When the source ends, the
// frame limit is reached or the caller stops, the last tick runs with `StopIt` requested, so the
// current fixed block is closed and the last value record emitted, as when a measurement stops.
// That tick also carries the source's last samples, so the stop does not add an empty interval.
//
// Real time: blocks of 10 ms, each appended when its first sample is due on the clock
// (`Clock::sleepUntil`); the calculator and the meter run on their own threads meanwhile.
//
// Both set `InputRunning` (and `SecondInput` for a two-channel source) while feeding and clear
// the audio flags at the end. Thread affinity: the calling thread is the only producer.

#include <cstdint>
#include <functional>
#include <vector>

#include "audio/SampleSource.h"
#include "common/Clock.h"
#include "common/Result.h"
#include "engine/Calcer.h"
#include "engine/SampleRings.h"

namespace dezimo::audio {

// Frames per calculator tick offline (25 ms) and per real-time block (10 ms).
inline constexpr int kOfflineTickFrames = kSampleRate / 40;
inline constexpr int kRealtimeBlockFrames = kSampleRate / 100;

class SourceDriver {
public:
    // `frameLimit`: stop after this many frames; -1 = until the source ends.
    SourceDriver(SampleSource& source, SampleRings& rings, AudioFlags& flags, std::int64_t frameLimit = -1);

    // `afterTick` runs after every calculator tick (records can be fetched there); returning
    // false ends the measurement early (with the final stop tick). A read error of the source
    // also ends it with the stop tick and is then returned.
    Status runOffline(VirtualClock& clock, TCalcer& calcer, const std::function<bool()>& afterTick);

    // `afterBlock` runs after every block; returning false stops. Returns when the source has
    // ended, the limit is reached, the caller stopped, or on a read error.
    Status runRealtime(Clock& clock, const std::function<bool()>& afterBlock);

    std::int64_t framesFed() const { return m_framesFed; }

private:
    // Appends up to `frames` frames; returns the frames appended (fewer at the end).
    Result<int> feed(int frames);
    // True when no frame is left. Reads one frame ahead and keeps it for the next `feed`, so the
    // last tick of a measurement can carry both the last samples and the stop.
    Result<bool> atEnd();
    void startInput();

    SampleSource& m_source;
    SampleRings& m_rings;
    AudioFlags& m_flags;
    std::int64_t m_frameLimit;
    std::int64_t m_framesFed = 0;
    // The frame read ahead by atEnd(), in its block's layout.
    std::vector<std::byte> m_heldFrame;
    SourceBlock m_held;  // frameCount 1 while a frame is held
};

}  // namespace dezimo::audio
