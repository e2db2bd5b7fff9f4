/*
 * Turns "pulse" or "pulse:NAME" into a selection; anything else gets the same error, which quotes
 * the text.
 */
#include "audio/pulse/PulseSelection.h"

namespace dezimo::audio {

Result<PulseSelection> parsePulseDevice(std::string_view text) {
    const Error wrong{"'" + std::string(text) + "' is not pulse or pulse:SOURCE"};
    if (text.substr(0, kPulseDevicePrefix.size()) != kPulseDevicePrefix) {
        return wrong;
    }
    const std::string_view rest = text.substr(kPulseDevicePrefix.size());
    if (rest.empty()) {
        return PulseSelection{};
    }
    // Rejects "pulses" and a bare "pulse:"; "pulse:mon" yields source "mon".
    if (rest.front() != ':' || rest.size() == 1) {
        return wrong;
    }
    return PulseSelection{std::string(rest.substr(1))};
}

}  // namespace dezimo::audio
