#pragma once
// What the PulseAudio server offers as audio devices: its sources (what can be measured; a
// sink's monitor among them) with the default source, and its sinks. Found through a short
// connection.
//
// Thread affinity: any thread; no state.

#include <string>
#include <vector>

#include "common/Result.h"

namespace dezimo::audio {

struct PulseDeviceInfo {
    std::string name;         // "alsa_input.usb-...", "test_sink.monitor"
    std::string description;  // for people
    int channels = 0;
    int rate = 0;
};

struct PulseServerInfo {
    std::string server;  // the server's name and version
    std::string defaultSource;
    std::vector<PulseDeviceInfo> sources;
    std::vector<PulseDeviceInfo> sinks;
};

// An error when no server runs.
Result<PulseServerInfo> listPulseServer();

}  // namespace dezimo::audio
