/*
 * Records a PulseAudio source into the input rings. `run` opens its own connection, refuses a mono
 * source when two inputs are wanted, and connects a stereo float record stream with 10 ms
 * fragments. It then polls every 10 ms until `afterBlock`, the frame limit or a failed stream or
 * server ends it. `onRead` and `onOverflow` run on the loop thread and reach the run's rings and
 * flags through the pointers `run` stores; `InputRunning` decides whether read data is kept.
 */
#include "audio/pulse/PulseInput.h"

#include <utility>

#include "audio/DeviceMessages.h"
#include "audio/pulse/PulseConnection.h"
#include "texts/TextTable.h"

namespace dezimo::audio {
namespace {

constexpr std::int64_t kLoopMs = 10;
constexpr int kTextMonoInput = 1177;  // "The selected audio input is mono and therefore ..."
// At 48000 frames/s of two 4-byte floats, `pa_usec_to_bytes` turns 10 ms into 480 frames, 3840
// bytes, and those 3840 bytes give `onRead` 480 frames.
constexpr pa_usec_t kFragmentUsec = 10000;
constexpr int kStreamChannels = 2;
constexpr pa_sample_spec kSpec{PA_SAMPLE_FLOAT32LE, kSampleRate, kStreamChannels};

void signalLoop(pa_stream*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

// The channels of `source` (null: the default source), 0 when it is not found. Runs with the
// loop's lock held.
int sourceChannels(const PulseConnection& connection, const char* source) {
    struct Query {
        pa_threaded_mainloop* loop;
        int channels = 0;
    } query{connection.loop()};
    // "@DEFAULT_SOURCE@" makes the server look up its default source. If the callback never gets
    // info, `channels` stays 0, and the mono check in `run` lets the source through.
    connection.waitFor(pa_context_get_source_info_by_name(
        connection.context(), source != nullptr ? source : "@DEFAULT_SOURCE@",
        [](pa_context*, const pa_source_info* info, int, void* data) {
            auto& q = *static_cast<Query*>(data);
            if (info != nullptr) {
                q.channels = info->sample_spec.channels;
            }
            pa_threaded_mainloop_signal(q.loop, 0);
        },
        &query));
    return query.channels;
}

}  // namespace

PulseInput::PulseInput(PulseSelection selection, int channels, std::function<void()> onVolumeChange)
    : m_selection(std::move(selection)), m_channels(channels), m_volume(std::move(onVolumeChange)) {}

std::string PulseInput::describe() const {
    // Prefers the device the stream actually recorded, which is kept after the run, then the
    // selected name, then "(the default)".
    const std::string& source = m_sourceName.empty() ? m_selection.source : m_sourceName;
    return "PulseAudio source " + (source.empty() ? std::string("(the default)") : source);
}

std::string PulseInput::warning() const {
    const std::uint64_t overflows = m_overflows.load();
    if (overflows == 0) {
        return {};
    }
    return "the PulseAudio server dropped recorded samples " + std::to_string(overflows) + " times";
}

// Counts events, not samples: three overflows give "... dropped recorded samples 3 times".
void PulseInput::onOverflow(pa_stream*, void* self) noexcept {
    static_cast<PulseInput*>(self)->m_overflows.fetch_add(1, std::memory_order_relaxed);
}

void PulseInput::onRead(pa_stream* stream, std::size_t, void* self) noexcept {
    auto& input = *static_cast<PulseInput*>(self);
    while (pa_stream_readable_size(stream) > 0) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        // A failed peek or an empty buffer ends the call without `pa_stream_drop`, which is made
        // only after a peek that returned data or a hole.
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) {
            return;
        }
        // A hole (no data) has nothing to store.
        if (data != nullptr && input.m_flags->test(InputRunning)) {
            const int frames = static_cast<int>(bytes / (sizeof(float) * kStreamChannels));
            // Picks which interleaved channel is the measuring input; the other one is the
            // reference.
            const int measuring = input.m_selection.measureFirst ? 0 : 1;
            StoreFrames(*input.m_rings,
                        interleavedLayout(data, TSampleFormat::sfFloat32, kStreamChannels, measuring),
                        TSampleFormat::sfFloat32, frames, false, input.m_flags->test(SecondInput));
        }
        pa_stream_drop(stream);
    }
}

Status PulseInput::run(SampleRings& rings, AudioFlags& flags, Clock& clock, std::int64_t frameLimit,
                       const std::function<bool()>& afterBlock) {
    m_framesFed = 0;
    // The overflow count and fed frames are per run. The rings and flags pointers must be set
    // before any callback can run.
    m_overflows = 0;
    m_rings = &rings;
    m_flags = &flags;
    Result<std::unique_ptr<PulseConnection>> opened = PulseConnection::open("Dezimo");
    if (!opened) {
        return Error{opened.error()};
    }
    const PulseConnection& connection = *opened.value();
    const char* source = m_selection.source.empty() ? nullptr : m_selection.source.c_str();
    pa_stream* stream = nullptr;
    {
        PulseConnection::Lock lock(connection);
        // A mono source would give both inputs the same microphone.
        if (m_channels == 2 && sourceChannels(connection, source) == 1) {
            return Error{GetText(kTextMonoInput)};
        }
        pa_channel_map map;
        pa_channel_map_init_stereo(&map);
        stream = pa_stream_new(connection.context(), "measurement", &kSpec, &map);
        if (stream == nullptr) {
            return Error{std::string("no PulseAudio stream: ") +
                         pa_strerror(pa_context_errno(connection.context()))};
        }
        pa_stream_set_state_callback(stream, &signalLoop, connection.loop());
        // Both callbacks get `this`, so this object must outlive the stream; `run` clears them
        // before it returns.
        pa_stream_set_read_callback(stream, &PulseInput::onRead, this);
        pa_stream_set_overflow_callback(stream, &PulseInput::onOverflow, this);
        pa_buffer_attr attributes{};
        // -1 leaves the maximum to the server; with PA_STREAM_ADJUST_LATENCY, the fragment size
        // sets the latency the server aims for.
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(kFragmentUsec, &kSpec));
        const auto streamFlags =
            static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        int result = pa_stream_connect_record(stream, source, &attributes, streamFlags);
        while (result >= 0 && pa_stream_get_state(stream) == PA_STREAM_CREATING) {
            pa_threaded_mainloop_wait(connection.loop());
        }
        if (result < 0 || pa_stream_get_state(stream) != PA_STREAM_READY) {
            const std::string reason = pa_strerror(pa_context_errno(connection.context()));
            pa_stream_set_read_callback(stream, nullptr, nullptr);
            pa_stream_unref(stream);
            return Error{"the PulseAudio source " +
                         std::string(source != nullptr ? source : "(the default)") +
                         " cannot be recorded: " + reason};
        }
        const char* device = pa_stream_get_device_name(stream);
        m_sourceName = device != nullptr ? device : "";
        m_volume.watch(connection.context(), pa_stream_get_device_index(stream));
        // Still under the lock: the first fragment cannot be read before this.
        flags.set(SecondInput, m_channels == 2);
        flags.set(InputRunning, true);
    }

    const std::uint64_t firstSample = rings.InWriteCount.load(std::memory_order_acquire);
    Status result;
    std::int64_t due = clock.utcMs();
    while (true) {
        m_framesFed =
            static_cast<std::int64_t>(rings.InWriteCount.load(std::memory_order_acquire) - firstSample);
        if (!afterBlock() || (frameLimit >= 0 && m_framesFed >= frameLimit)) {
            break;
        }
        bool recording = false;
        {
            PulseConnection::Lock lock(connection);
            // A failed or terminated context or stream counts as the device lost; everything
            // stored so far stays in the rings.
            recording = PA_CONTEXT_IS_GOOD(pa_context_get_state(connection.context())) &&
                        PA_STREAM_IS_GOOD(pa_stream_get_state(stream));
        }
        if (!recording) {
            result = Error{deviceLostMessage(describe(), true)};
            break;
        }
        due += kLoopMs;
        clock.sleepUntil(due);
    }
    // Cleared before the teardown, so reads still arriving are not stored.
    flags.clear();
    {
        PulseConnection::Lock lock(connection);
        m_volume.stop(connection.context());
        // Callbacks are removed before disconnecting, so none reaches this object after `run`; the
        // lock ends before `opened` destroys the connection at return.
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_overflow_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
    return result;
}

// Only the input volume is filled; the other facts keep their defaults.
DeviceFacts PulseInput::facts() const {
    DeviceFacts facts;
    facts.inputVolume = inputVolume();
    return facts;
}

}  // namespace dezimo::audio
