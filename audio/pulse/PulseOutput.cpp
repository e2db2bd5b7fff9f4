/*
 * Plays the test signal from an `OutputBuffer` on a PulseAudio sink. `start` opens a connection,
 * starts the buffer's filler and connects a stereo float playback stream. From then on, the loop
 * thread calls `writeHalves` whenever the server has room, or from a retry timer when the filler
 * was behind. `stop`, also called by `start` and the destructor, removes the callbacks before it
 * releases the stream, timer, connection and buffer.
 */
#include "audio/pulse/PulseOutput.h"

#include "engine/SampleFormat.h"

namespace dezimo::audio {
namespace {

constexpr int kStreamChannels = 2;
constexpr pa_sample_spec kSpec{PA_SAMPLE_FLOAT32LE, kSampleRate, kStreamChannels};
// Each frame is two 4-byte floats, so a half of N frames is 8N bytes.
constexpr std::size_t kHalfBytes =
    static_cast<std::size_t>(kPulseOutHalfFrames) * kStreamChannels * sizeof(float);
// The server's buffer: four halves, asked for one half at a time, started with two.
constexpr std::uint32_t kTargetHalves = 4;
constexpr std::uint32_t kStartHalves = 2;
// The wait for the filler when the server has room but the next half is not refilled yet.
constexpr pa_usec_t kRetryUsec = 1000;

void signalLoop(pa_stream*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

}  // namespace

void PulseOutput::freeRetry(const PulseConnection& connection) {
    if (m_retry != nullptr) {
        pa_threaded_mainloop_get_api(connection.loop())->time_free(m_retry);
        m_retry = nullptr;
    }
}

PulseOutput::~PulseOutput() {
    stop();
}

void PulseOutput::onWrite(pa_stream*, std::size_t, void* self) noexcept {
    static_cast<PulseOutput*>(self)->writeHalves();
}

void PulseOutput::onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) noexcept {
    static_cast<PulseOutput*>(self)->writeHalves();
}

void PulseOutput::writeHalves() noexcept {
    pa_stream* stream = m_stream;
    // Writes only whole halves: with room for one and a half halves, one is written and the rest
    // waits for the next request.
    while (pa_stream_writable_size(stream) >= kHalfBytes) {
        // When the filler is behind, the retry timer is armed 1 ms ahead and the write resumes
        // from `onRetry`; the server's next write request can also resume it.
        if (!m_output->nextHalfReady()) {
            pa_context_rttime_restart(pa_stream_get_context(stream), m_retry, pa_rtclock_now() + kRetryUsec);
            return;
        }
        void* data = nullptr;
        std::size_t bytes = kHalfBytes;
        // The half is filled in the server's own buffer. A shorter buffer is given back unused,
        // and the next callback tries again.
        if (pa_stream_begin_write(stream, &data, &bytes) < 0 || data == nullptr) {
            return;
        }
        if (bytes < kHalfBytes) {
            pa_stream_cancel_write(stream);
            return;
        }
        m_output->playHalf(static_cast<std::byte*>(data), kStreamChannels);
        pa_stream_write(stream, data, kHalfBytes, nullptr, 0, PA_SEEK_RELATIVE);
    }
}

void PulseOutput::onUnderflow(pa_stream*, void* self) noexcept {
    static_cast<PulseOutput*>(self)->m_underflows.fetch_add(1, std::memory_order_relaxed);
}

Status PulseOutput::start(const std::string& sink, OutputBuffer& output, AudioFlags& flags) {
    // An earlier stream and its connection are released first.
    stop();
    Result<std::unique_ptr<PulseConnection>> opened = PulseConnection::open("Dezimo test signal");
    if (!opened) {
        return Error{opened.error()};
    }
    std::unique_ptr<PulseConnection> connection = std::move(opened.value());
    if (!output.open(TSampleFormat::sfFloat32, kPulseOutHalfFrames)) {
        return Error{"the test-signal output buffer cannot be opened"};
    }
    output.startFiller();
    const char* device = sink.empty() ? nullptr : sink.c_str();
    PulseConnection::Lock lock(*connection);
    pa_channel_map map;
    pa_channel_map_init_stereo(&map);
    pa_stream* stream = pa_stream_new(connection->context(), "test signal", &kSpec, &map);
    if (stream == nullptr) {
        output.close();
        return Error{std::string("no PulseAudio stream: ") +
                     pa_strerror(pa_context_errno(connection->context()))};
    }
    // Set before connecting because, once the wait below releases the lock, the write callback may
    // already call `writeHalves`, which needs `m_output`, `m_stream` and `m_retry`.
    m_output = &output;
    m_stream = stream;
    m_underflows = 0;
    // Disarmed until the filler is found behind.
    m_retry = pa_context_rttime_new(connection->context(), PA_USEC_INVALID, &PulseOutput::onRetry, this);
    pa_stream_set_state_callback(stream, &signalLoop, connection->loop());
    pa_stream_set_write_callback(stream, &PulseOutput::onWrite, this);
    pa_stream_set_underflow_callback(stream, &PulseOutput::onUnderflow, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    // The server keeps about four halves queued, starts playing once two are written and asks for
    // at least one half each time.
    attributes.tlength = static_cast<std::uint32_t>(kTargetHalves * kHalfBytes);
    attributes.prebuf = static_cast<std::uint32_t>(kStartHalves * kHalfBytes);
    attributes.minreq = static_cast<std::uint32_t>(kHalfBytes);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    const auto streamFlags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    int result = pa_stream_connect_playback(stream, device, &attributes, streamFlags, nullptr, nullptr);
    while (result >= 0 && pa_stream_get_state(stream) == PA_STREAM_CREATING) {
        pa_threaded_mainloop_wait(connection->loop());
    }
    // On failure, everything set up above is undone; the local connection closes on return, after
    // the lock is released.
    if (result < 0 || pa_stream_get_state(stream) != PA_STREAM_READY) {
        const std::string reason = pa_strerror(pa_context_errno(connection->context()));
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        freeRetry(*connection);
        m_stream = nullptr;
        output.close();
        m_output = nullptr;
        return Error{"the PulseAudio sink " + std::string(device != nullptr ? device : "(the default)") +
                     " cannot play the test signal: " + reason};
    }
    const char* name = pa_stream_get_device_name(stream);
    m_sinkName = name != nullptr ? name : "";
    m_flags = &flags;
    // Keeping the connection keeps its loop, and so the callbacks, running after `start` returns.
    m_connection = std::move(connection);
    flags.set(OutputRunning, true);
    return {};
}

// False when nothing plays; true once the context or the stream has failed or terminated.
bool PulseOutput::lost() const {
    if (m_stream == nullptr) {
        return false;
    }
    PulseConnection::Lock lock(*m_connection);
    return !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_connection->context())) ||
           !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream));
}

void PulseOutput::stop() {
    if (m_stream == nullptr) {
        return;
    }
    m_flags->set(OutputRunning, false);
    {
        // All of this runs under the lock, so `writeHalves` cannot run while the stream and the
        // timer are torn down.
        PulseConnection::Lock lock(*m_connection);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
        freeRetry(*m_connection);
    }
    // Reset after the lock's scope, because the lock's destructor unlocks the loop that destroying
    // the connection frees.
    m_connection.reset();
    // Closed last, when no callback can touch it any more.
    m_output->close();
    m_output = nullptr;
}

}  // namespace dezimo::audio
