#pragma once
// The text of the audio information window (Info menu "Audio Input"): the input's label, the
// back-end with what it reports (ALSA: the sample width; JACK: the server; PulseAudio: the
// source), the device's rate, buffer and overruns, the samples the level calculator lost, and
// how the settings can be changed; with a reason for an invalid calibration its code.
//
// Thread affinity: none; a pure function of its facts (it reads the text table).

#include <cstdint>
#include <string>

#include "audio/DeviceInput.h"

namespace dezimo {

struct AudioInfoFacts {
    std::string soundLabel;  // the input's label (the record's sound card)
    int ioMode = -1;         // the back-end running, -1 the development input or none
    bool running = false;
    std::string endReason;  // why a stopped input ended, if it did by itself
    bool highRes = true;    // ALSA: 32 bits
    std::string jackServer;
    audio::DeviceFacts device;
    std::uint64_t lostSamples = 0;  // by the level calculator since the program started
    bool measuring = false;
    int noCalReason = 0;
};

// Lines separated by CR LF.
std::string audioInfoText(const AudioInfoFacts& facts);

}  // namespace dezimo
