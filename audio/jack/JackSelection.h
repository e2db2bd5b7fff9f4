#pragma once
// The JACK back-end's selection: which server, which ports are the measuring and the reference
// input, where the test-signal output goes, and the rate option. In the settings these are the
// driver-host values (`ASIODeviceName` the server, the input and output ids the ports,
// `asio96`). The buffer length is the server's, for all its clients alike.
//
// Text form (dezimo-cli --device): "jack", "jack:SOURCE" or "jack:SOURCE,REFERENCE". SOURCE is
// a port ("system:capture_1") or a client ("system"), whose first and second output ports are
// the measuring and the reference input. Without a SOURCE the first two physical capture ports
// are used. The server is JACK_DEFAULT_SERVER, else "default".
//
// Thread affinity: none; values and pure functions.

#include <string>
#include <string_view>

#include "common/Result.h"

namespace dezimo::audio {

inline constexpr std::string_view kJackDevicePrefix = "jack";

struct JackSelection {
    std::string server;         // empty = JACK_DEFAULT_SERVER, else "default"
    std::string source;         // a port or a client; empty = the physical capture ports
    std::string referencePort;  // empty = the port after the measuring one of the same client
    std::string outputPort;     // the port the test-signal output feeds; empty = not connected
    bool asio96 = false;        // run at 96000 samples/s, halved to 48000
};

// Parses the text form above; the error says what is wrong.
Result<JackSelection> parseJackDevice(std::string_view text);

// The server a selection names: its own, else JACK_DEFAULT_SERVER, else "default".
std::string jackServerName(const JackSelection& selection);

}  // namespace dezimo::audio
