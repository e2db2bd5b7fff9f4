#pragma once
// An open ALSA PCM in the stream format of the wave-device back-end: interleaved frames of two
// channels at 48000 samples/s, signed 32 bits (`highRes`) or 16 bits, little-endian, in periods
// of a given length. The handle closes the PCM when it goes.
//
// Failures come back as the message of the failing step: its label (the operation, e.g.
// "Open Wave In"), then ALSA's text for the error and the PCM's name.
//
// Thread affinity: open and close on the owner's thread; the PCM itself is then used by one
// thread at a time.

#include <alsa/asoundlib.h>

#include <memory>
#include <string>

#include "common/Result.h"
#include "engine/SampleFormat.h"

namespace dezimo::audio {

inline constexpr int kAlsaChannels = 2;

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const noexcept { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

struct AlsaStreamFormat {
    bool highRes = true;   // S32_LE, else S16_LE
    int periodFrames = 0;  // frames per period (the device buffer of the back-end)
    int periods = 2;       // periods in the ALSA buffer
};

// The sample format of the stream.
constexpr TSampleFormat alsaSampleFormat(bool highRes) {
    return highRes ? TSampleFormat::sfInt32 : TSampleFormat::sfInt16;
}
constexpr int alsaFrameBytes(bool highRes) {
    return kAlsaChannels * bytesPerSample(alsaSampleFormat(highRes));
}

// The message of a failing step: "LABEL: ALSA's text (PCM)".
std::string alsaFailure(const char* label, int error, const std::string& pcm);

// An open PCM and what ALSA granted: the period is as close to the asked one as the device
// allows.
struct OpenPcm {
    PcmHandle pcm;
    int periodFrames = 0;
    int bufferFrames = 0;
};

// Opens `name` for recording (`capture`) or playing, non-blocking, in `format`. `openLabel` names
// the open step in the failure message.
Result<OpenPcm> openAlsaPcm(const std::string& name, snd_pcm_stream_t stream, const AlsaStreamFormat& format,
                            const char* openLabel);

// Whether `name` opens for `stream` in the stream format (two channels, 48000 samples/s, 32 or
// 16 bits): the format query of the device list. Opens and closes the PCM.
bool alsaPcmAccepts(const std::string& name, snd_pcm_stream_t stream, bool highRes);

}  // namespace dezimo::audio
