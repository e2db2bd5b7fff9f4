/*
 * Connects the audio settings with the sound card dialog. It asks ALSA, the named JACK server and
 * PulseAudio what they offer, then opens the dialog with each stored choice kept only where the
 * offer still has it. It also decides when a choice may be confirmed and writes the closed dialog
 * back into the settings. Missing devices are replaced by the first usable ALSA capture device,
 * the PulseAudio default or first source, or -1 and an empty name for none. A JACK choice that
 * cannot be used falls back to ALSA with a message, and a PulseAudio mode without a source leaves
 * no mode set.
 */
#include "app/startup/AudioChoice.h"

#include <algorithm>

#include "app/control/Readiness.h"
#include "audio/jack/JackSelection.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr int kTextJackCannotOpen = 46;
constexpr int kTextAlsaDefaultChosen = 47;
constexpr int kTextNoSoundCardFound = 48;
constexpr int kTextSoundCardSelection = 49;

// Empty when ALSA lists no usable capture device, which makes a cancelled dialog report that no
// sound card was found.
std::string firstAlsaInput(const AudioDeviceOffer& offer) {
    const std::vector<std::string> inputs = audio::usablePcmNames(offer.alsa, true);
    return inputs.empty() ? std::string() : inputs.front();
}

bool offersAlsa(const AudioDeviceOffer& offer, const std::string& name, bool capture) {
    const std::vector<std::string> names = audio::usablePcmNames(offer.alsa, capture);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Without a JACK server the count is 0, so every stored port id of 0 or more becomes -1, while
// negative ids pass the comparisons unchanged.
int jackPortCount(const AudioDeviceOffer& offer, bool sources) {
    if (!offer.jack) {
        return 0;
    }
    return static_cast<int>(sources ? offer.jack->sources.size() : offer.jack->sinks.size());
}

}  // namespace

AudioDeviceOffer gatherAudioDevices(const AudioSettings& audio) {
    AudioDeviceOffer offer;
    offer.alsa = audio::listAlsaPcms(true);
    audio::JackSelection jack;
    jack.server = audio.asioDeviceName;
    // A server that cannot be listed leaves the offer without JACK instead of failing the
    // gathering.
    if (Result<audio::JackServerInfo> server = audio::listJackServer(audio::jackServerName(jack))) {
        offer.jack = std::move(server).value();
    }
    if (Result<audio::PulseServerInfo> server = audio::listPulseServer()) {
        offer.pulse = std::move(server).value();
    }
    return offer;
}

AudioDialogChoice choiceFromSettings(const AudioSettings& a, const AudioDeviceOffer& offer) {
    AudioDialogChoice c;
    // A stored mode outside the ALSA to PulseAudio range, such as -1, opens the dialog in ALSA
    // mode.
    c.ioMode = a.ioMode >= kIoModeAlsa && a.ioMode <= kIoModePulse ? a.ioMode : kIoModeAlsa;
    c.alsaInput = offersAlsa(offer, a.waveInName, true) ? a.waveInName : firstAlsaInput(offer);
    c.alsaOutput = offersAlsa(offer, a.waveOutName, false) ? a.waveOutName : std::string();
    c.kanal = a.kanal;
    c.jackServer = offer.jack ? offer.jack->server : a.asioDeviceName;
    const int sources = jackPortCount(offer, true);
    // Example: with 4 JACK sources, a stored input 3 is kept and a stored input 4 becomes -1.
    c.jackInput = a.asioInputId < sources ? a.asioInputId : -1;
    c.jackInputV = a.asioInputIdV < sources ? a.asioInputIdV : -1;
    c.jackOutput = a.asioOutputId < jackPortCount(offer, false) ? a.asioOutputId : -1;
    c.jack96 = a.asio96;
    if (offer.pulse) {
        const auto& sources = offer.pulse->sources;
        const auto has = [&](const std::string& name) {
            return std::any_of(sources.begin(), sources.end(), [&](const auto& s) { return s.name == name; });
        };
        // Fallback order: the stored source, the server's default source, the first listed source,
        // then empty.
        c.pulseInput = has(a.wasIn)                      ? a.wasIn
                       : has(offer.pulse->defaultSource) ? offer.pulse->defaultSource
                       : sources.empty()                 ? std::string()
                                                         : sources.front().name;
        const auto& sinks = offer.pulse->sinks;
        c.pulseOutput =
            std::any_of(sinks.begin(), sinks.end(), [&](const auto& s) { return s.name == a.wasOut; })
                ? a.wasOut
                : std::string();
    }
    c.wasKanal = a.wasKanal;
    return c;
}

bool choiceIsValid(const AudioDialogChoice& c, bool twoMics, const AudioDeviceOffer& offer) {
    switch (c.ioMode) {
        case kIoModeAlsa:
            return !c.alsaInput.empty();
        case kIoModeJack:
            // JACK needs a server in the offer and a first input. With two microphones, the second
            // input must also be set and differ from the first.
            return offer.jack && c.jackInput >= 0 &&
                   (!twoMics || (c.jackInputV >= 0 && c.jackInputV != c.jackInput));
        case kIoModePulse:
            return !c.pulseInput.empty();
        default:
            return false;
    }
}

std::optional<AudioDialogMessage> applyAudioChoice(const AudioDialogChoice& c, bool confirmed, bool twoMics,
                                                   const AudioDeviceOffer& offer, AudioSettings& a) {
    std::optional<AudioDialogMessage> message;
    if (confirmed) {
        a.ioMode = c.ioMode;
        // A confirmed dialog sets both flags whatever mode was chosen. An empty ALSA input is
        // filled with the first offered one.
        a.highRes = true;
        a.soundExt = true;
        a.waveInName = c.alsaInput.empty() ? firstAlsaInput(offer) : c.alsaInput;
        a.waveOutName = c.alsaOutput;
        if (c.ioMode == kIoModeJack) {
            if (choiceIsValid(c, twoMics, offer) && !c.jackServer.empty()) {
                a.asioInputId = c.jackInput;
                // With one microphone, the stored second input is left as it is.
                a.asioInputIdV = twoMics ? c.jackInputV : a.asioInputIdV;
                a.asioOutputId = c.jackOutput;
                a.asioDeviceName = c.jackServer;
                a.asioGuid = c.jackServer;
                a.asio96 = c.jack96;
            } else {
                // The JACK settings are cleared and ALSA with its first input takes over;
                // asioInputIdV is left unchanged.
                a.asioInputId = -1;
                a.asioDeviceName.clear();
                a.asioGuid.clear();
                a.asioOutputId = -1;
                a.asio96 = false;
                a.ioMode = kIoModeAlsa;
                a.waveInName = firstAlsaInput(offer);
                message = AudioDialogMessage{
                    GetText(kTextJackCannotOpen) + "\r\n\r\n" + GetText(kTextAlsaDefaultChosen),
                    kTextSoundCardSelection};
            }
        }
    } else if (!offersAlsa(offer, a.waveInName, true)) {
        // A cancelled dialog changes the ALSA input only when the stored one is no longer offered,
        // and warns only if no replacement exists.
        a.waveInName = firstAlsaInput(offer);
        if (a.waveInName.empty()) {
            message = AudioDialogMessage{GetText(kTextNoSoundCardFound), kTextSoundCardSelection};
        }
    }
    // The channel assignments come from the dialog whether it was confirmed or cancelled.
    a.kanal = c.kanal;
    a.wasKanal = c.wasKanal;
    if (a.ioMode == kIoModePulse) {
        if (c.pulseInput.empty()) {
            a.wasIn.clear();
            a.wasOut.clear();
            // -1 matches no mode, so the next choiceFromSettings opens the dialog in ALSA mode.
            a.ioMode = -1;
        } else {
            a.wasIn = c.pulseInput;
            a.wasOut = c.pulseOutput;
        }
    }
    return message;
}

}  // namespace dezimo
