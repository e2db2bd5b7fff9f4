#pragma once
// What ALSA offers as wave devices: the PCMs its configuration names (its device hints, the
// user's ~/.asoundrc included), each with whether it records and whether it plays in the stream
// format of the back-end (two channels, 48000 samples/s, 32 or 16 bits). Checking a PCM opens it
// briefly; a PCM that another program holds open does not count as usable.
//
// Thread affinity: any thread; no state.

#include <string>
#include <vector>

namespace dezimo::audio {

struct AlsaPcmInfo {
    std::string name;         // "default", "hw:CARD=USB,DEV=0", "plughw:CARD=USB,DEV=0"
    std::string description;  // for people, on one line
    bool capture = false;     // records in the stream format
    bool playback = false;    // plays in the stream format
};

// Every hinted PCM but "null", in ALSA's order, each checked for `highRes` (32 bits) or 16 bits.
std::vector<AlsaPcmInfo> listAlsaPcms(bool highRes);

// The names of the PCMs of `list` that record (`capture`) or play.
std::vector<std::string> usablePcmNames(const std::vector<AlsaPcmInfo>& list, bool capture);

}  // namespace dezimo::audio
