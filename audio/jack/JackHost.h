#pragma once
// The JACK client in the role of the audio driver host: opens a client on the selected server,
// settles the sample rate (48000, or 96000 halved to 48000 in the `asio96` mode), registers the
// measuring input port, with two inputs the reference input port and, with output, the
// test-signal output port, connects them to the selected ports and activates the client.
//
// The process callback (JACK's real-time thread) plays the output double buffer and converts the
// input buffers into the input rings through `StoreFrames`; it never allocates, locks, logs or
// blocks. The server's notifications (an xrun, a new buffer size or sample rate, the server's
// shutdown) only raise flags; a request thread of the host turns them into command codes on the
// command sink (audio/AudioCommands.h), and the main thread reacts: `driverRequest` for
// kCmdDriverRequest, a stop for kCmdStopAudio (with `rateChangeMessage`), the device-lost
// question for kCmdAudioDeviceLost.
//
// Thread affinity: every member function on the main thread; `start` and `stop` are the only
// producers' hand-over points of the rings.

#include <jack/jack.h>
#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "audio/AudioCommands.h"
#include "audio/jack/JackSelection.h"
#include "common/CommandSink.h"
#include "common/Result.h"
#include "common/UserInterfacePort.h"
#include "engine/OutputBuffer.h"
#include "engine/SampleRings.h"

namespace dezimo::audio {

// The lowest rate at which a running server still counts as responding.
inline constexpr int kLowestRespondingRate = 42000;

// What the main thread does for a driver request.
enum class RequestAction {
    None,               // nothing more (the event, if any, is recorded)
    Restart,            // restart the audio device without output
    RestartWithOutput,  // restart it and keep the output
    DeviceLost,         // the server no longer responds: kCmdAudioDeviceLost was posted
};

struct RequestOutcome {
    RequestAction action = RequestAction::None;
    std::string event;  // the special event to record, or empty
};

class JackHost {
public:
    // `sink` gets the command codes; `ui` shows the start messages. All outlive the host.
    JackHost(SampleRings& rings, AudioFlags& flags, CommandSink& sink, UserInterfacePort& ui);
    ~JackHost();  // stop()
    JackHost(const JackHost&) = delete;
    JackHost& operator=(const JackHost&) = delete;

    // Opens and starts the selected server. `output` (the test signal, its `OutSignal` filled)
    // is played on the output port when given; `twoInputs` opens the reference input, too.
    // Sets `InputRunning`, `SecondInput` with two inputs and `OutputRunning` with output. A
    // refused start (no such server, a rate other than 48000 and 96000, a missing port) closes
    // everything again, leaves the audio flags clear and returns the message for the user. The
    // one message of a successful start, that the server runs at the other rate, goes to `ui`.
    Status start(const JackSelection& selection, bool twoInputs, OutputBuffer* output);
    // Deactivates and closes the client, stops the output filler and clears the audio flags.
    void stop();

    // The main thread's handling of a kCmdDriverRequest code. `arar`: record every reset
    // request as an event; `measuring`: a measurement runs.
    RequestOutcome driverRequest(int code, bool measuring, bool arar);

    // Valid while open.
    int sampleRate() const { return m_sampleRate; }
    bool asio96() const { return m_asio96; }
    const std::string& serverName() const { return m_server; }
    // The ports feeding the measuring and the reference input, or our own port's name when
    // nothing is connected to it.
    const std::string& inputLabel() const { return m_inputLabel; }
    const std::string& referenceLabel() const { return m_referenceLabel; }
    // The record's sound card: server, ", Input (Mic): " and the measuring port, " (JACK)".
    std::string soundCard() const;
    // Xruns reported by the server since the start.
    std::uint64_t xruns() const { return m_xruns.load(std::memory_order_relaxed); }

private:
    enum Raised : unsigned {
        kXrun = 1u << 0,
        kBufferSize = 1u << 1,
        kRateChange = 1u << 2,
        kShutdown = 1u << 3,
    };

    static int onProcess(jack_nframes_t frames, void* self) noexcept;
    static int onXrun(void* self) noexcept;
    static int onBufferSize(jack_nframes_t frames, void* self) noexcept;
    static int onSampleRate(jack_nframes_t rate, void* self) noexcept;
    static void onShutdown(jack_status_t status, const char* reason, void* self) noexcept;
    void raise(Raised what) noexcept;
    void forwardRequests();

    Status open(const JackSelection& selection, bool twoInputs, OutputBuffer* output);
    Status connectPorts(const JackSelection& selection, bool twoInputs);

    SampleRings& m_rings;
    AudioFlags& m_flags;
    CommandSink& m_sink;
    UserInterfacePort& m_ui;

    jack_client_t* m_client = nullptr;
    jack_port_t* m_measurePort = nullptr;
    jack_port_t* m_referencePort = nullptr;
    jack_port_t* m_outputPort = nullptr;
    OutputBuffer* m_output = nullptr;
    std::string m_server;
    std::string m_inputLabel;
    std::string m_referenceLabel;
    int m_sampleRate = 0;
    int m_bufferLength = 0;
    bool m_asio96 = false;
    std::atomic<bool> m_active{false};  // between activation and deactivation
    std::atomic<bool> m_serverGone{false};
    std::atomic<std::uint32_t> m_newRate{0};
    std::atomic<std::uint64_t> m_xruns{0};

    // The notifications' hand-over to the request thread: flags plus a semaphore (lock-free to
    // post, so any JACK thread may raise).
    std::atomic<unsigned> m_raised{0};
    std::atomic<bool> m_requestsEnd{false};
    sem_t m_requestWake;
    std::thread m_requestThread;
};

}  // namespace dezimo::audio
