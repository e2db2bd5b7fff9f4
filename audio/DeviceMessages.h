#pragma once
// The messages of a sound device that stops delivering, for every back-end.
//
// Thread affinity: any thread (they read the text table).

#include <string>

namespace dezimo::audio {

// The device runs at `rate` samples/s, which Dezimo cannot measure at (the box of a changed
// rate, kCmdStopAudio).
std::string rateChangeMessage(int rate);
// The device `deviceName` no longer responds; `measurementStopped` adds that the measurement was
// stopped.
std::string deviceLostMessage(const std::string& deviceName, bool measurementStopped);

}  // namespace dezimo::audio
