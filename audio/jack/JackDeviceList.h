#pragma once
// What a JACK server offers as audio devices: its rate and buffer length and its audio ports,
// the ones that can feed an input (capture ports and other clients' outputs) and the ones that
// can take the test-signal output. Found through a short-lived client.
//
// Thread affinity: any thread; no state.

#include <string>
#include <vector>

#include "common/Result.h"

namespace dezimo::audio {

struct JackPortInfo {
    std::string name;  // "system:capture_1"
    bool physical = false;
};

struct JackServerInfo {
    std::string server;
    int sampleRate = 0;
    int bufferLength = 0;
    std::vector<JackPortInfo> sources;  // output ports: what can be measured
    std::vector<JackPortInfo> sinks;    // input ports: where the test signal can go
};

// The server `server` (as `jackServerName` resolves it); an error when none of that name runs.
Result<JackServerInfo> listJackServer(const std::string& server);

}  // namespace dezimo::audio
