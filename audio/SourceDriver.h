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
#include "engine/WeightedBlockQueue.h"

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

    // The same in a pipeline of two threads: a thread of its own reads the source, appends its
    // samples to the input rings and weighs them (ChannelWeighting), tick by tick, while the
    // calling thread runs the calculator's sums and end of pass on the weighted ticks
    // (TCalcer::RunPassWeighted) and then `afterTick`. The values and records are those of
    // runOffline, bit for bit. A read error ends the measurement with the stop tick after the
    // samples before it and is returned; a stop by `afterTick` ends the first stage, too.
    Status runOfflinePipelined(VirtualClock& clock, TCalcer& calcer, const std::function<bool()>& afterTick);

    // `afterBlock` runs after every block; returning false stops. Returns when the source has
    // ended, the limit is reached, the caller stopped, or on a read error.
    Status runRealtime(Clock& clock, const std::function<bool()>& afterBlock);

    // Frames handed to the calculator so far, on the thread that runs the driver.
    std::int64_t framesFed() const { return m_framesMeasured; }

private:
    // One offline tick's input: up to kOfflineTickFrames frames appended; `ended` when no frame
    // follows (the source or the frame limit ended, or the source failed: `status`).
    struct TickInput {
        bool ended = false;
        Status status;
    };
    TickInput feedTick();
    // The first stage of runOfflinePipelined, on its own thread.
    Status weighTicks(WeightedBlockQueue& queue, bool measureSecond, bool twoChannels) noexcept;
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
    std::int64_t m_framesFed = 0;       // appended to the rings (the first stage's count)
    std::int64_t m_framesMeasured = 0;  // handed to the calculator
    // The frame read ahead by atEnd(), in its block's layout.
    std::vector<std::byte> m_heldFrame;
    SourceBlock m_held;  // frameCount 1 while a frame is held
};

}  // namespace dezimo::audio
