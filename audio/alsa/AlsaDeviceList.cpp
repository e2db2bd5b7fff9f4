/*
 * Builds the list of ALSA PCMs from the device-name hints, skipping unnamed entries and "null",
 * and marks each for capture or playback by opening it in the back-end's format unless its IOID
 * rules that direction out.
 */
#include "audio/alsa/AlsaDeviceList.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

#include "audio/alsa/AlsaPcm.h"

namespace dezimo::audio {
namespace {

// A hint's value, or empty; the value ALSA hands out is freed here.
std::string hintValue(const void* hint, const char* id) {
    char* value = snd_device_name_get_hint(hint, id);
    if (value == nullptr) {
        return {};
    }
    std::string text(value);
    // ALSA hands out a malloc'd copy, so it is freed once copied into the string.
    std::free(value);
    return text;
}

// Multi-line descriptions ("card, device\nuse") on one line.
std::string oneLine(std::string text) {
    // The search resumes at the replaced position, so a description "USB Audio" newline "Front"
    // becomes "USB Audio, Front".
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
        text.replace(at, 1, ", ");
    }
    return text;
}

}  // namespace

std::vector<AlsaPcmInfo> listAlsaPcms(bool highRes) {
    std::vector<AlsaPcmInfo> list;
    void** hints = nullptr;
    // Card -1 asks for the hints of every card; on failure the list comes back empty.
    if (snd_device_name_hint(-1, "pcm", &hints) < 0) {
        return list;
    }
    for (void** hint = hints; *hint != nullptr; ++hint) {
        AlsaPcmInfo info;
        info.name = hintValue(*hint, "NAME");
        if (info.name.empty() || info.name == "null") {
            continue;
        }
        info.description = oneLine(hintValue(*hint, "DESC"));
        // IOID: "Input", "Output" or none (both directions).
        const std::string direction = hintValue(*hint, "IOID");
        info.capture = direction != "Output" && alsaPcmAccepts(info.name, SND_PCM_STREAM_CAPTURE, highRes);
        info.playback = direction != "Input" && alsaPcmAccepts(info.name, SND_PCM_STREAM_PLAYBACK, highRes);
        list.push_back(std::move(info));
    }
    // Every value was already copied into strings, so the hint array can go.
    snd_device_name_free_hint(hints);
    return list;
}

std::vector<std::string> usablePcmNames(const std::vector<AlsaPcmInfo>& list, bool capture) {
    std::vector<std::string> names;
    for (const AlsaPcmInfo& info : list) {
        if (capture ? info.capture : info.playback) {
            names.push_back(info.name);
        }
    }
    return names;
}

}  // namespace dezimo::audio
