#pragma once
// The test signal played into a PulseAudio sink: a playback stream at 48000 frames/s in 32-bit
// floats, two channels carrying the signal, fed from the output double buffer
// (engine/OutputBuffer.h) in halves of 10 ms; the server holds about 40 ms. The stream's write
// callback runs on the connection's main-loop thread: it plays every refilled half the server
// has room for into the server's memory block and never allocates, locks (beyond the loop lock
// it is called with) or logs; the buffer's filler thread refills the halves played. When the
// server has room but the filler has not caught up yet (it refills one half after each play), a
// timer of the loop tries again 1 ms later.
//
// Thread affinity: `start`, `stop` and `lost` on one owner thread; `underflows` from any thread.

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/pulse/PulseConnection.h"
#include "common/Result.h"
#include "engine/OutputBuffer.h"
#include "engine/SampleRings.h"

namespace dezimo::audio {

// Frames of one half of the output double buffer.
inline constexpr int kPulseOutHalfFrames = 480;

class PulseOutput {
public:
    PulseOutput() = default;
    ~PulseOutput();  // stop()
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Connects to the server, opens `output` (its `OutSignal` filled by the caller), starts its
    // filler and plays it into `sink` (empty: the server's default sink); sets `OutputRunning`
    // in `flags`. A server or sink that is not there leaves everything closed and says why.
    Status start(const std::string& sink, OutputBuffer& output, AudioFlags& flags);
    // Disconnects the stream and the server and closes the output buffer; clears
    // `OutputRunning`. Nothing when not started.
    void stop();

    bool running() const { return m_stream != nullptr; }
    // The stream or the server went away while playing.
    bool lost() const;
    // The sink's name as the server reports it (valid while running).
    const std::string& sinkName() const { return m_sinkName; }
    // Times the server ran out of samples to play.
    std::uint64_t underflows() const { return m_underflows.load(std::memory_order_relaxed); }

private:
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self) noexcept;
    static void onRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when,
                        void* self) noexcept;
    // Plays every refilled half the server has room for; on the loop's thread.
    void writeHalves() noexcept;
    // Frees the retry timer; with the loop's lock held.
    void freeRetry(const PulseConnection& connection);
    static void onUnderflow(pa_stream* stream, void* self) noexcept;

    std::unique_ptr<PulseConnection> m_connection;
    pa_stream* m_stream = nullptr;
    pa_time_event* m_retry = nullptr;
    OutputBuffer* m_output = nullptr;
    AudioFlags* m_flags = nullptr;
    std::string m_sinkName;
    std::atomic<std::uint64_t> m_underflows{0};
};

}  // namespace dezimo::audio
