/*
 * Opens an ALSA PCM non-blocking and installs the back-end's stream format on it, turning the
 * first failing step into a labelled message through alsaFailure. Hardware parameters come first
 * (access, sample format, channels, rate, then period and period count when a period is asked
 * for), then the software wake-up threshold. The period and buffer the device granted are read
 * back into the OpenPcm. The format probe runs the same path with no period request and drops the
 * PCM at once.
 */
#include "audio/alsa/AlsaPcm.h"

#include "engine/SampleRings.h"

namespace dezimo::audio {
namespace {

// Applies the stream format; the first failing step's message, or success.
Status configure(snd_pcm_t* pcm, const std::string& name, const AlsaStreamFormat& format,
                 snd_pcm_uframes_t& period, snd_pcm_uframes_t& buffer) {
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    int result = snd_pcm_hw_params_any(pcm, hw);
    if (result < 0) {
        return Error{alsaFailure("Hardware parameters", result, name)};
    }
    // Every setter runs while the array is built, in this order; the loop then reports only the
    // first negative result, so a later step's failure shows only when all earlier steps
    // succeeded.
    const struct {
        const char* label;
        int result;
    } steps[] = {
        {"Access", snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)},
        {format.highRes ? "Format 32 Bit" : "Format 16 Bit",
         snd_pcm_hw_params_set_format(pcm, hw,
                                      format.highRes ? SND_PCM_FORMAT_S32_LE : SND_PCM_FORMAT_S16_LE)},
        {"Channels", snd_pcm_hw_params_set_channels(pcm, hw, kAlsaChannels)},
        {"Samplerate", snd_pcm_hw_params_set_rate(pcm, hw, kSampleRate, 0)},
    };
    for (const auto& step : steps) {
        if (step.result < 0) {
            return Error{alsaFailure(step.label, step.result, name)};
        }
    }
    // With zero frames the device keeps its own period and buffer; otherwise the _near setters
    // take the nearest length the device allows instead of failing on an exact one.
    if (format.periodFrames > 0) {
        period = static_cast<snd_pcm_uframes_t>(format.periodFrames);
        unsigned periods = static_cast<unsigned>(format.periods);
        int dir = 0;
        if ((result = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, &dir)) < 0 ||
            (result = snd_pcm_hw_params_set_periods_near(pcm, hw, &periods, &dir)) < 0) {
            return Error{alsaFailure("Buffer", result, name)};
        }
    }
    if ((result = snd_pcm_hw_params(pcm, hw)) < 0) {
        return Error{alsaFailure("Hardware parameters", result, name)};
    }
    // Read only after the parameters are installed, so the caller gets the granted lengths, not
    // the asked ones.
    snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
    snd_pcm_hw_params_get_buffer_size(hw, &buffer);
    // Wake the reader or writer once per period; the stream is started explicitly.
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    if ((result = snd_pcm_sw_params_current(pcm, sw)) < 0 ||
        (result = snd_pcm_sw_params_set_avail_min(pcm, sw, period)) < 0 ||
        (result = snd_pcm_sw_params(pcm, sw)) < 0) {
        return Error{alsaFailure("Software parameters", result, name)};
    }
    return {};
}

}  // namespace

std::string alsaFailure(const char* label, int error, const std::string& pcm) {
    // E.g. label "Channels", error -EINVAL and PCM "hw:1,0" give "Channels: Invalid argument
    // (hw:1,0)".
    return std::string(label) + ": " + snd_strerror(error) + " (" + pcm + ")";
}

Result<OpenPcm> openAlsaPcm(const std::string& name, snd_pcm_stream_t stream, const AlsaStreamFormat& format,
                            const char* openLabel) {
    snd_pcm_t* raw = nullptr;
    if (const int result = snd_pcm_open(&raw, name.c_str(), stream, SND_PCM_NONBLOCK); result < 0) {
        return Error{alsaFailure(openLabel, result, name)};
    }
    // The handle owns the PCM from here, so a failing configure returns and PcmCloser closes the
    // PCM.
    OpenPcm open{PcmHandle(raw)};
    snd_pcm_uframes_t period = 0;
    snd_pcm_uframes_t buffer = 0;
    if (const Status configured = configure(raw, name, format, period, buffer); !configured) {
        return Error{configured.error()};
    }
    open.periodFrames = static_cast<int>(period);
    open.bufferFrames = static_cast<int>(buffer);
    return open;
}

bool alsaPcmAccepts(const std::string& name, snd_pcm_stream_t stream, bool highRes) {
    return openAlsaPcm(name, stream, AlsaStreamFormat{highRes, 0, 2}, "Open").ok();
}

}  // namespace dezimo::audio
