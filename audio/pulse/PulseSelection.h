#pragma once
// The PulseAudio back-end's selection: the source, and which of its two channels is the measuring
// input (the other one is the reference input). In the settings: `wasIn` and `WasKanal`.
//
// Text form (dezimo-cli --device): "pulse" (the server's default source) or "pulse:SOURCE"
// (a source name as 'dezimo-cli devices' lists it, e.g. "test_sink.monitor").
//
// Thread affinity: none; values and pure functions.

#include <string>
#include <string_view>

#include "common/Result.h"

namespace dezimo::audio {

inline constexpr std::string_view kPulseDevicePrefix = "pulse";

struct PulseSelection {
    std::string source;        // empty = the server's default source
    bool measureFirst = true;  // the measuring input on the first channel, else on the second
};

// Parses the text form above; the error says what is wrong.
Result<PulseSelection> parsePulseDevice(std::string_view text);

}  // namespace dezimo::audio
