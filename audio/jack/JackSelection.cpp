/*
 * Parses the device text into a `JackSelection` and names the server a selection uses; the text
 * only ever sets the source and the reference port.
 */
#include "audio/jack/JackSelection.h"

#include <cstdlib>

namespace dezimo::audio {

Result<JackSelection> parseJackDevice(std::string_view text) {
    const Error wrong{"'" + std::string(text) + "' is not jack, jack:SOURCE or jack:SOURCE,REFERENCE"};
    // Texts shorter than the prefix fail here, and the match is case sensitive; "jackd" passes
    // this check but fails the ':' test below.
    if (text.substr(0, kJackDevicePrefix.size()) != kJackDevicePrefix) {
        return wrong;
    }
    std::string_view rest = text.substr(kJackDevicePrefix.size());
    JackSelection selection;
    if (rest.empty()) {
        return selection;
    }
    if (rest.front() != ':' || rest.size() == 1) {
        return wrong;
    }
    rest.remove_prefix(1);
    // "jack:system:capture_1,system:capture_2" gives both ports; "jack:a," and "jack:a,b,c" fail
    // on the reference, "jack:,b" on the empty source.
    const std::size_t comma = rest.find(',');
    selection.source = std::string(rest.substr(0, comma));
    if (comma != std::string_view::npos) {
        selection.referencePort = std::string(rest.substr(comma + 1));
        if (selection.referencePort.empty() || selection.referencePort.find(',') != std::string::npos) {
            return wrong;
        }
    }
    if (selection.source.empty()) {
        return wrong;
    }
    return selection;
}

std::string jackServerName(const JackSelection& selection) {
    if (!selection.server.empty()) {
        return selection.server;
    }
    // An empty variable counts as unset.
    const char* fromEnvironment = std::getenv("JACK_DEFAULT_SERVER");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "default";
}

}  // namespace dezimo::audio
