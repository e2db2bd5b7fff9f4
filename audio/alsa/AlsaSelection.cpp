/*
 * Accepts exactly "alsa" (the default PCM) or "alsa:" plus a non-empty name taken as it stands,
 * further colons included: "alsa:hw:1,0" gives "hw:1,0", while "alsa:", "alsax" and "ALSA" are
 * refused.
 */
#include "audio/alsa/AlsaSelection.h"

namespace dezimo::audio {

Result<AlsaSelection> parseAlsaDevice(std::string_view text) {
    const Error wrong{"'" + std::string(text) + "' is not alsa or alsa:PCM"};
    if (text.substr(0, kAlsaDevicePrefix.size()) != kAlsaDevicePrefix) {
        return wrong;
    }
    const std::string_view rest = text.substr(kAlsaDevicePrefix.size());
    if (rest.empty()) {
        return AlsaSelection{};
    }
    if (rest.front() != ':' || rest.size() == 1) {
        return wrong;
    }
    AlsaSelection selection;
    selection.pcm = std::string(rest.substr(1));
    return selection;
}

}  // namespace dezimo::audio
