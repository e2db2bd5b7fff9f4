/*
 * Runs the measurement on a JACK server. start calls open (client, rate check, port registration,
 * output buffer, callbacks, activation) and then connectPorts, and a second stop undoes any
 * partial start. Once active, onProcess on JACK's real-time thread plays the output halves and
 * passes the input buffers to ConvertInputBuffer. The notification callbacks only store atomics
 * and set bits in m_raised; the request thread started by the constructor wakes on the semaphore
 * and posts commands to the sink. The main thread then calls driverRequest, which decides whether
 * to carry on, restart or report the device lost.
 */
#include "audio/jack/JackHost.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "audio/DeviceMessages.h"
#include "audio/jack/JackClient.h"
#include "texts/TextFill.h"
#include "texts/TextTable.h"

namespace dezimo::audio {
namespace {

// JACK may rename the client when this name is taken, so full port names are always read back with
// jack_port_name rather than built from these constants.
constexpr const char* kClientName = "dezimo";
constexpr const char* kMeasurePortName = "measure";
constexpr const char* kReferencePortName = "reference";
constexpr const char* kOutputPortName = "signal_out";
constexpr int kOkButton = 1054;

// Texts of the start and run-time messages.
constexpr int kTextRatePrefers = 1141;   // "JACK server %s prefers %d kSamples/s"
constexpr int kCaptionRateCheck = 1142;  // "JACK sample rate check"
constexpr int kTextMicInput = 4;         // ", Input (Mic): "
constexpr int kTextJack = 332;           // "JACK"

// The port names of a jack_get_ports answer, freed at once.
std::vector<std::string> takePortNames(const char** names) {
    // A null answer (no matching port) gives an empty list; otherwise the names are copied before
    // jack_free releases the array.
    std::vector<std::string> result;
    if (names != nullptr) {
        for (const char** name = names; *name != nullptr; ++name) {
            result.emplace_back(*name);
        }
        jack_free(names);
    }
    return result;
}

// The ports a selection's source names, in the server's order: the measuring input first and
// the candidate for the reference after it. A port is followed by the further output ports of
// its client; a client gives all its output ports; no source gives the physical capture ports.
std::vector<std::string> sourcePorts(jack_client_t* client, const std::string& source) {
    const unsigned long outputs = JackPortIsOutput;
    // No source selected: only physical output ports, i.e. the hardware capture channels.
    if (source.empty()) {
        return takePortNames(
            jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, outputs | JackPortIsPhysical));
    }
    const bool isPort = jack_port_by_name(client, source.c_str()) != nullptr;
    // The prefix keeps its colon, so "system:capture_2" and "system" both give "system:", and
    // ports of a client named "system2" never match.
    const std::string prefix = (isPort ? source.substr(0, source.find(':')) : source) + ":";
    std::vector<std::string> ports;
    for (std::string& name :
         takePortNames(jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, outputs))) {
        if (name.compare(0, prefix.size(), prefix) == 0) {
            ports.push_back(std::move(name));
        }
    }
    if (isPort) {
        // Ports in front of the selected one are dropped so it comes first: selecting
        // "system:capture_2" out of capture_1..capture_4 leaves capture_2, capture_3, capture_4,
        // and capture_3 becomes the reference candidate. When find reaches the end, erase empties
        // the list.
        const auto selected = std::find(ports.begin(), ports.end(), source);
        ports.erase(ports.begin(), selected);  // an input port as source is not in the list
        if (ports.empty()) {
            ports.push_back(source);  // jack_connect says what is wrong with it
        }
    }
    return ports;
}

std::string withRate(std::string text, int value) {
    // Only the first "%d" is replaced; a text without one comes back unchanged. With 96 the text
    // ends "prefers 96 kSamples/s".
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(value));
    }
    return text;
}

}  // namespace

JackHost::JackHost(SampleRings& rings, AudioFlags& flags, CommandSink& sink, UserInterfacePort& ui)
    : m_rings(rings), m_flags(flags), m_sink(sink), m_ui(ui) {
    // Initialised at zero before the thread starts, because the thread waits on it at once and
    // blocks until a raise or the destructor posts.
    sem_init(&m_requestWake, 0, 0);
    m_requestThread = std::thread([this] { forwardRequests(); });
}

JackHost::~JackHost() {
    // The client is closed first, so its callbacks stop raising. The end flag is stored before the
    // post, so the woken thread sees it and returns before join.
    stop();
    m_requestsEnd.store(true);
    sem_post(&m_requestWake);
    m_requestThread.join();
    sem_destroy(&m_requestWake);
}

Status JackHost::start(const JackSelection& selection, bool twoInputs, OutputBuffer* output) {
    // A running client is replaced; after a refused open, stop releases whatever open had reached
    // (client, ports, output filler, flags).
    stop();
    const Status opened = open(selection, twoInputs, output);
    if (!opened) {
        stop();
        return opened;
    }
    // Set only after the connections succeeded; driverRequest ignores requests while it is clear.
    m_flags.set(InputRunning, true);
    return {};
}

Status JackHost::open(const JackSelection& selection, bool twoInputs, OutputBuffer* output) {
    m_server = jackServerName(selection);
    Result<jack_client_t*> opened = openJackClient(kClientName, m_server);
    if (!opened) {
        return Error{opened.error()};
    }
    m_client = opened.value();

    // The server's rate is fixed by whoever started it: take it when it is the one asked for or
    // the other of 48000 and 96000 (and say so), refuse any other.
    const int rate = static_cast<int>(jack_get_sample_rate(m_client));
    const int preferred = selection.asio96 ? 96000 : 48000;
    m_asio96 = selection.asio96;
    // E.g. asked for 48000 while the server runs at 96000: other is 96000, the user is told the
    // server prefers 96 kSamples/s, and m_asio96 becomes true. At 44100 neither rate matches and
    // the start is refused.
    if (rate != preferred) {
        const int other = preferred == 96000 ? 48000 : 96000;
        const std::string text = withRate(FillText(GetText(kTextRatePrefers), m_server), other / 1000);
        if (rate != other) {
            return Error{text + "\r\n" + rateChangeMessage(rate)};
        }
        m_ui.ShowMyMessage(text, kCaptionRateCheck, kOkButton, 0, 0);
        m_asio96 = other == 96000;
    }
    m_sampleRate = rate;
    // The server sets the buffer length for all its clients.
    m_bufferLength = static_cast<int>(jack_get_buffer_size(m_client));

    m_measurePort =
        jack_port_register(m_client, kMeasurePortName, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (twoInputs) {
        m_referencePort =
            jack_port_register(m_client, kReferencePortName, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    if (output != nullptr) {
        m_outputPort =
            jack_port_register(m_client, kOutputPortName, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    }
    // One missing port refuses the whole start; ports already registered go with the client in
    // stop.
    if (m_measurePort == nullptr || (twoInputs && m_referencePort == nullptr) ||
        (output != nullptr && m_outputPort == nullptr)) {
        return Error{"the JACK server " + m_server + " refused to register the ports of " + kClientName};
    }

    if (output != nullptr) {
        // The output halves take the server's buffer length, which onProcess compares against each
        // cycle's frame count.
        if (!output->open(TSampleFormat::sfFloat32, m_bufferLength)) {
            return Error{"the JACK server " + m_server + " reports no buffer length"};
        }
        m_output = output;
        m_output->startFiller();
        // Set before activation, so the process callback plays from its first cycle.
        m_flags.set(OutputRunning, true);
    }
    if (twoInputs) {
        m_flags.set(SecondInput, true);
    }

    // All callbacks are installed before jack_activate, because JACK accepts them only on an
    // inactive client.
    jack_set_process_callback(m_client, &JackHost::onProcess, this);
    jack_set_xrun_callback(m_client, &JackHost::onXrun, this);
    jack_set_buffer_size_callback(m_client, &JackHost::onBufferSize, this);
    jack_set_sample_rate_callback(m_client, &JackHost::onSampleRate, this);
    jack_on_info_shutdown(m_client, &JackHost::onShutdown, this);
    if (jack_activate(m_client) != 0) {
        return Error{"the JACK server " + m_server + " refused to activate " + kClientName};
    }
    // Stored only after activation succeeded; the buffer-size and rate callbacks act only while it
    // is set, and stop deactivates only when exchange finds it set.
    m_active.store(true);
    // Connections are made after activation because JACK connects ports only of an active client.
    return connectPorts(selection, twoInputs);
}

Status JackHost::connectPorts(const JackSelection& selection, bool twoInputs) {
    const std::vector<std::string> sources = sourcePorts(m_client, selection.source);
    // A named source that matches no port is an error; an empty source with no physical ports
    // leaves the input unconnected and labelled with its own port name.
    if (!selection.source.empty() && sources.empty()) {
        return Error{"no JACK port or client '" + selection.source + "' on the server " + m_server};
    }
    const auto connect = [&](const std::string& from, jack_port_t* to, std::string& label) -> Status {
        if (from.empty()) {
            label = jack_port_name(to);  // nothing to connect: ports may be connected from outside
            return {};
        }
        const int result = jack_connect(m_client, from.c_str(), jack_port_name(to));
        // EEXIST means the connection is already there, which counts as made.
        if (result != 0 && result != EEXIST) {
            return Error{"cannot connect the JACK port '" + from + "' to " + jack_port_name(to)};
        }
        label = from;
        return {};
    };
    if (Status measuring = connect(sources.empty() ? "" : sources[0], m_measurePort, m_inputLabel);
        !measuring) {
        return measuring;
    }
    if (twoInputs) {
        std::string reference = selection.referencePort;
        // An explicit reference port wins; otherwise the second port of the source list; otherwise
        // the reference input stays unconnected.
        if (reference.empty() && sources.size() > 1) {
            reference = sources[1];
        }
        if (Status referenced = connect(reference, m_referencePort, m_referenceLabel); !referenced) {
            return referenced;
        }
    }
    if (m_outputPort != nullptr && !selection.outputPort.empty()) {
        if (jack_connect(m_client, jack_port_name(m_outputPort), selection.outputPort.c_str()) != 0) {
            return Error{"cannot connect the test-signal output to the JACK port '" + selection.outputPort +
                         "'"};
        }
    }
    return {};
}

void JackHost::stop() {
    // Clears every audio flag, not only the ones start set.
    m_flags.clear();
    if (m_client != nullptr) {
        // A server that has shut down is not asked to deactivate, but the client is still closed
        // to free it.
        if (m_active.exchange(false) && !m_serverGone.load()) {
            jack_deactivate(m_client);
        }
        jack_client_close(m_client);
        m_client = nullptr;
    }
    m_measurePort = m_referencePort = m_outputPort = nullptr;
    if (m_output != nullptr) {
        m_output->close();
        m_output = nullptr;
    }
    m_inputLabel.clear();
    m_referenceLabel.clear();
    // Reset so the next start sees a live server.
    m_serverGone.store(false);
}

int JackHost::onProcess(jack_nframes_t frames, void* self) noexcept {
    auto& host = *static_cast<JackHost*>(self);
    const int n = static_cast<int>(frames);
    // The output step runs before the input conversion.
    if (host.m_outputPort != nullptr && host.m_flags.test(OutputRunning)) {
        auto* out = static_cast<std::byte*>(jack_port_get_buffer(host.m_outputPort, frames));
        if (n == host.m_bufferLength) {
            host.m_output->playHalf(out);
        } else {
            // The halves have the old length until the restart the new length asks for.
            std::memset(out, 0, frames * sizeof(float));
        }
    }
    const void* measuring = jack_port_get_buffer(host.m_measurePort, frames);
    const void* reference =
        host.m_referencePort != nullptr ? jack_port_get_buffer(host.m_referencePort, frames) : nullptr;
    // The reference buffer is null with one input; m_asio96 is the mode the rate check settled on.
    ConvertInputBuffer(host.m_rings, host.m_flags, planarLayout(measuring, reference),
                       TSampleFormat::sfFloat32, n, host.m_asio96);
    return 0;
}

int JackHost::onXrun(void* self) noexcept {
    auto& host = *static_cast<JackHost*>(self);
    // Relaxed is enough: the count is only read as a statistic.
    host.m_xruns.fetch_add(1, std::memory_order_relaxed);
    host.raise(kXrun);
    return 0;
}

int JackHost::onBufferSize(jack_nframes_t frames, void* self) noexcept {
    auto& host = *static_cast<JackHost*>(self);
    // The server also reports the length in force when the client activates.
    if (host.m_active.load() && static_cast<int>(frames) != host.m_bufferLength) {
        host.raise(kBufferSize);
    }
    return 0;
}

int JackHost::onSampleRate(jack_nframes_t rate, void* self) noexcept {
    auto& host = *static_cast<JackHost*>(self);
    // The server reports its rate when the callback is installed; only a change counts.
    if (host.m_active.load() && static_cast<int>(rate) != host.m_sampleRate) {
        // Stored before raising, so the request thread finds the new rate once the raise has woken
        // it.
        host.m_newRate.store(rate);
        host.raise(kRateChange);
    }
    return 0;
}

void JackHost::onShutdown(jack_status_t, const char*, void* self) noexcept {
    auto& host = *static_cast<JackHost*>(self);
    // Stored before raising; stop and driverRequest read it to keep away from the server that
    // went.
    host.m_serverGone.store(true);
    host.raise(kShutdown);
}

void JackHost::raise(Raised what) noexcept {
    // fetch_or returns the bits before the call, so only the first raise of a kind posts: three
    // xruns before the thread runs give one post and one Reset command.
    if ((m_raised.fetch_or(what) & what) == 0) {
        sem_post(&m_requestWake);
    }
}

void JackHost::forwardRequests() {
    while (true) {
        // sem_wait fails when interrupted by a signal, so it is retried until it really takes a
        // post.
        while (sem_wait(&m_requestWake) != 0) {
        }
        // The end flag is checked before the bits, so requests still pending at destruction are
        // dropped.
        if (m_requestsEnd.load()) {
            return;
        }
        // Takes all pending bits at once; a later wake whose bits an earlier wake already took
        // finds zero and posts nothing.
        const unsigned raised = m_raised.exchange(0);
        if ((raised & kShutdown) != 0) {
            m_sink.PostCommand(kCmdAudioDeviceLost, kDeviceLostArg);
            continue;  // nothing else matters once the server is gone
        }
        if ((raised & kRateChange) != 0) {
            // The command carries the new rate for the main thread's stop message.
            m_sink.PostCommand(kCmdStopAudio, m_newRate.load());
        }
        if ((raised & kBufferSize) != 0) {
            m_sink.PostCommand(kCmdDriverRequest, static_cast<int>(DriverRequest::BufferSizeChange));
        }
        if ((raised & kXrun) != 0) {
            m_sink.PostCommand(kCmdDriverRequest, static_cast<int>(DriverRequest::Reset));
        }
    }
}

RequestOutcome JackHost::driverRequest(int code, bool measuring, bool arar) {
    // Without a client there is nothing to decide.
    if (m_client == nullptr) {
        return {};
    }
    // A gone server, or one reporting a rate no higher than kLowestRespondingRate, counts as lost.
    const bool responding =
        !m_serverGone.load() && static_cast<int>(jack_get_sample_rate(m_client)) > kLowestRespondingRate;
    if (!responding) {
        m_sink.PostCommand(kCmdAudioDeviceLost, kDeviceLostArg);
        return {RequestAction::DeviceLost, {}};
    }
    if (!m_flags.test(InputRunning)) {
        return {};
    }
    if (code == static_cast<int>(DriverRequest::Reset)) {
        const int length = static_cast<int>(jack_get_buffer_size(m_client));
        // Same length: the xrun alone, so carry on and record an event only with arar; a changed
        // length restarts, keeping the output when it is running.
        if (length == m_bufferLength) {
            // An xrun is over when it is reported; restarting the client would only lose the
            // connections, so the client goes on.
            return {RequestAction::None,
                    arar ? m_server + "\r\nJACK Reset Request " + std::to_string(code) : ""};
        }
        return {m_flags.test(OutputRunning) ? RequestAction::RestartWithOutput : RequestAction::Restart,
                "JACK Buffer Size Changed to: " + std::to_string(length)};
    }
    // Any other code restarts without output; the event is recorded only during a measurement.
    return {RequestAction::Restart, measuring ? "JACK Reset by Driver " + std::to_string(code) : ""};
}

std::string JackHost::soundCard() const {
    // E.g. server "default" and input "system:capture_1" give "default, Input (Mic):
    // system:capture_1 (JACK)".
    return m_server + GetText(kTextMicInput) + m_inputLabel + " (" + GetText(kTextJack) + ")";
}

}  // namespace dezimo::audio
