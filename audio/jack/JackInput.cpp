/*
 * Runs a JACK measurement on the caller's thread: `run` starts a `JackHost`, then every 10 ms
 * records how far the input count has grown, asks `afterBlock` whether to go on, and answers the
 * commands the host queued. A lost device or a changed rate ends the run with its error. Xruns and
 * the sound card are kept for `warning` and `describe`.
 */
#include "audio/jack/JackInput.h"

#include <utility>

#include "audio/AudioCommands.h"
#include "audio/DeviceMessages.h"
#include "audio/jack/JackHost.h"
#include "common/CommandSink.h"

namespace dezimo::audio {
namespace {

// Period of the control loop: requests are answered and `afterBlock` called this often.
constexpr std::int64_t kLoopMs = 10;

}  // namespace

JackInput::JackInput(JackSelection selection, int channels, UserInterfacePort& ui,
                     std::function<void(const std::string& event)> onEvent, OutputBuffer* output)
    : m_selection(std::move(selection)),
      m_channels(channels),
      m_ui(ui),
      m_onEvent(std::move(onEvent)),
      m_output(output) {}

// Until a start succeeds, the text comes from the selection, e.g. "JACK server default, physical
// capture ports" for plain "jack" with JACK_DEFAULT_SERVER unset.
std::string JackInput::describe() const {
    if (!m_soundCard.empty()) {
        return m_soundCard;
    }
    const std::string source = m_selection.source.empty() ? "physical capture ports" : m_selection.source;
    return "JACK server " + jackServerName(m_selection) + ", " + source;
}

std::string JackInput::warning() const {
    if (m_xruns == 0) {
        return {};
    }
    return "the JACK server reported " + std::to_string(m_xruns) + " xruns: samples were lost";
}

// Restart clears the run's `output`, so this and every later restart in the same run plays
// nothing. RestartWithOutput restarts with whatever `output` holds then. Any other action leaves
// the host running and returns success.
Status JackInput::answerRequest(JackHost& host, int code, OutputBuffer*& output) {
    const RequestOutcome outcome = host.driverRequest(code, true, false);
    if (!outcome.event.empty() && m_onEvent) {
        m_onEvent(outcome.event);
    }
    if (outcome.action != RequestAction::Restart && outcome.action != RequestAction::RestartWithOutput) {
        return {};
    }
    if (outcome.action == RequestAction::Restart) {
        output = nullptr;
    }
    return host.start(m_selection, m_channels == 2, output);
}

Status JackInput::run(SampleRings& rings, AudioFlags& flags, Clock& clock, std::int64_t frameLimit,
                      const std::function<bool()>& afterBlock) {
    m_framesFed = 0;
    CommandQueue requests;
    JackHost host(rings, flags, requests, m_ui);
    OutputBuffer* output = m_output;
    if (Status started = host.start(m_selection, m_channels == 2, output); !started) {
        return started;
    }
    m_soundCard = host.soundCard();
    // Counting from the value at start makes `framesFed` cover only this run; the unsigned
    // difference is taken before the cast.
    const std::uint64_t firstSample = rings.InWriteCount.load(std::memory_order_acquire);
    const auto fed = [&] {
        return static_cast<std::int64_t>(rings.InWriteCount.load(std::memory_order_acquire) - firstSample);
    };

    Status result;
    // `due` advances a fixed 10 ms at a time, so time spent in a pass does not push later wakes
    // back: started at 1000 ms, the loop wakes at 1010, 1020 and so on.
    std::int64_t due = clock.utcMs();
    while (true) {
        m_framesFed = fed();
        if (!afterBlock() || (frameLimit >= 0 && m_framesFed >= frameLimit)) {
            break;
        }
        // The drain stops at the first failing command, and the commands after it in that batch
        // are not handled.
        for (const Command& request : requests.drain()) {
            if (request.code == kCmdAudioDeviceLost) {
                result = Error{deviceLostMessage(host.serverName(), true)};
            } else if (request.code == kCmdStopAudio) {
                result = Error{rateChangeMessage(static_cast<int>(request.arg))};
            } else if (request.code == kCmdDriverRequest) {
                result = answerRequest(host, static_cast<int>(request.arg), output);
            }
            if (!result) {
                break;
            }
        }
        if (!result) {
            break;
        }
        due += kLoopMs;
        clock.sleepUntil(due);
    }
    // Xruns are read before `stop` and the fed count once more after it, so the final count
    // includes input written up to the stop.
    m_xruns = host.xruns();
    host.stop();
    m_framesFed = fed();
    return result;
}

}  // namespace dezimo::audio
