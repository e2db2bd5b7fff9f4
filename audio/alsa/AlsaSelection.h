#pragma once
// The ALSA back-end's selection: the PCM device to record, the sample width and which of its
// two channels carries the measuring microphone (the other one carries the reference). In the
// settings these are the wave-device values (`WaveInName` the PCM, `HighRes`, `Kanal`).
//
// Text form (dezimo-cli --device): "alsa" (the PCM "default") or "alsa:PCM" with an ALSA PCM name
// as 'dezimo-cli devices' lists it ("hw:CARD=USB,DEV=0", "plughw:1,0", "default"); everything
// after the first colon is the name. The CLI measures the left channel, 32-bit samples.
//
// Thread affinity: none; values and pure functions.

#include <string>
#include <string_view>

#include "common/Result.h"

namespace dezimo::audio {

inline constexpr std::string_view kAlsaDevicePrefix = "alsa";
inline constexpr const char* kAlsaDefaultPcm = "default";

struct AlsaSelection {
    std::string pcm = kAlsaDefaultPcm;
    bool highRes = true;      // 32-bit samples; false = 16 bit
    bool measureLeft = true;  // the measuring microphone on the left channel, else on the right
};

// Parses the text form above; the error says what is wrong.
Result<AlsaSelection> parseAlsaDevice(std::string_view text);

}  // namespace dezimo::audio
