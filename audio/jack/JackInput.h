#pragma once
// A JACK server as the measured input of a headless measurement: runs a `JackHost` and plays
// the main thread's part for it. Driver requests are answered as the desktop program answers
// them (an xrun is counted, a new buffer length restarts the client, each with its event); a
// changed sample rate or a server that shuts down ends the run with its message, keeping
// everything measured until then.
//
// Thread affinity: one owner thread (the one that calls `run`).

#include <cstdint>
#include <functional>
#include <string>

#include "audio/DeviceInput.h"
#include "audio/jack/JackSelection.h"
#include "common/UserInterfacePort.h"
#include "engine/OutputBuffer.h"

namespace dezimo::audio {

class JackHost;

class JackInput final : public DeviceInput {
public:
    // `channels` 1 or 2. `onEvent` gets the special events of driver requests (one text each).
    // `output`, when given, is played on the output port (its `OutSignal` filled by the caller)
    // until a restart without output.
    JackInput(JackSelection selection, int channels, UserInterfacePort& ui,
              std::function<void(const std::string& event)> onEvent, OutputBuffer* output = nullptr);

    int channelCount() const override { return m_channels; }
    std::string describe() const override;
    Status run(SampleRings& rings, AudioFlags& flags, Clock& clock, std::int64_t frameLimit,
               const std::function<bool()>& afterBlock) override;
    std::int64_t framesFed() const override { return m_framesFed; }
    // The xruns (lost samples) the server reported during the last `run`, if any.
    std::string warning() const override;

private:
    // The main thread's answer to a driver request: its event, and a restart when it asks for
    // one (without output from then on, unless it keeps it).
    Status answerRequest(JackHost& host, int code, OutputBuffer*& output);

    JackSelection m_selection;
    int m_channels;
    UserInterfacePort& m_ui;
    std::function<void(const std::string&)> m_onEvent;
    OutputBuffer* m_output;
    std::string m_soundCard;  // of the running client, for describe()
    std::int64_t m_framesFed = 0;
    std::uint64_t m_xruns = 0;
};

}  // namespace dezimo::audio
