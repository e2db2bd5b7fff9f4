#pragma once
// The test signal played on an ALSA PCM: two channels at 48000 samples/s in 32 or 16 bits, both
// channels carrying the signal, in two periods of 4096 frames (the output buffers of the
// wave-device back-end). The output double buffer (engine/OutputBuffer.h) is opened on the
// granted period; a device thread of its own waits until the PCM has room for a period and plays
// the next half into it, the buffer's filler thread refills the half played. An underrun is
// recovered and counted; a device that goes away ends the playing (`lost`).
//
// The device thread never allocates, locks or logs; it waits only on the PCM and on the stop
// request, and on the filler only for a device that takes periods faster than real time.
//
// Thread affinity: `start` and `stop` on one owner thread; the counters from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "common/Result.h"
#include "engine/OutputBuffer.h"
#include "engine/SampleRings.h"

namespace dezimo::audio {

// Frames of one output buffer (an ALSA period) and the number of buffers.
inline constexpr int kAlsaOutPeriodFrames = 4096;
inline constexpr int kAlsaOutPeriods = 2;

class AlsaOutput {
public:
    AlsaOutput();
    ~AlsaOutput();  // stop()
    AlsaOutput(const AlsaOutput&) = delete;
    AlsaOutput& operator=(const AlsaOutput&) = delete;

    // Opens `pcm` for playing, opens `output` (its `OutSignal` filled by the caller) on the
    // granted period, starts its filler and the device thread and sets `OutputRunning` in
    // `flags`. A PCM that does not open in the stream format leaves everything closed and
    // returns ALSA's reason ("Open Wave Out: ...").
    Status start(const std::string& pcm, bool highRes, OutputBuffer& output, AudioFlags& flags);
    // Stops the device thread, drops what the PCM still holds, closes the PCM and the output
    // buffer and clears `OutputRunning`. Nothing when not started.
    void stop();

    bool running() const { return m_play != nullptr; }
    // The PCM failed while playing (gone, or an error that cannot be recovered).
    bool lost() const { return m_lost.load(); }
    std::uint64_t underruns() const { return m_underruns.load(std::memory_order_relaxed); }

private:
    struct Play;
    void play(Play& p) noexcept;

    std::unique_ptr<Play> m_play;
    AudioFlags* m_flags = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_lost{false};
    std::atomic<std::uint64_t> m_underruns{0};
};

}  // namespace dezimo::audio
