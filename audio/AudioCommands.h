#pragma once
// The command codes a sound-device back-end posts to the program's command sink from its own
// threads, and their arguments. The numbers cross to the main window, which handles them.
//
// Thread affinity: none; constants.

namespace dezimo::audio {

// (new rate in samples/s) the device changed its sample rate: stop the audio device.
inline constexpr int kCmdStopAudio = 3;
// (kDeviceLostArg) the audio device no longer responds.
inline constexpr int kCmdAudioDeviceLost = 17;
inline constexpr int kDeviceLostArg = 2;
// (DriverRequest) the device asks to be reset or restarted; handled on the main thread by
// `JackHost::driverRequest`. The number is the offset of the driver-request window message of
// the desktop program, kept apart from every other command code.
inline constexpr int kCmdDriverRequest = 178;

// Requests of the device, the argument of kCmdDriverRequest. Further codes of other devices
// (5 re-synchronisation, 6 latencies changed, 16 the same rate reported again) are all answered
// with a restart.
enum class DriverRequest : int {
    Reset = 3,             // the device lost samples (an xrun) and asks for a reset
    BufferSizeChange = 4,  // the device's buffer length changed
};

}  // namespace dezimo::audio
