#pragma once
// The audio configuration dialog without its window: what the back-ends offer now
// (`AudioDeviceOffer`), what the user chose in the dialog (`AudioDialogChoice`, filled from the
// settings when it opens), and how a confirmed or cancelled dialog changes the audio settings.
//
// The JACK ports are numbered as the server lists them (the ports to measure for the inputs,
// the ports that take a signal for the output), as `ASIOInputID`, `ASIOInputIDV` and
// `ASIOOutputID` store them; -1 is none.
//
// User-interface thread (gathering the offer talks to the servers briefly).

#include <optional>
#include <string>
#include <vector>

#include "audio/alsa/AlsaDeviceList.h"
#include "audio/jack/JackDeviceList.h"
#include "audio/pulse/PulseDeviceList.h"
#include "settings/DezimoSettings.h"

namespace dezimo {

struct AudioDeviceOffer {
    std::vector<audio::AlsaPcmInfo> alsa;
    std::optional<audio::JackServerInfo> jack;    // none: no server of the chosen name runs
    std::optional<audio::PulseServerInfo> pulse;  // none: no PulseAudio server
};

// Asks ALSA, the JACK server the settings name (else the default one) and the PulseAudio server.
AudioDeviceOffer gatherAudioDevices(const AudioSettings& audio);

struct AudioDialogChoice {
    int ioMode = 0;
    // ALSA: the PCMs, empty for none (the output: "no internal pink noise"), the measuring
    // microphone on the left channel.
    std::string alsaInput;
    std::string alsaOutput;
    bool kanal = false;
    // JACK
    std::string jackServer;
    int jackInput = -1;
    int jackInputV = -1;
    int jackOutput = -1;
    bool jack96 = false;
    // PulseAudio: source and sink names, empty for none; the measuring microphone on the first
    // channel.
    std::string pulseInput;
    std::string pulseOutput;
    bool wasKanal = false;
};

// The choice the dialog opens with: the settings' values where the offer has them.
AudioDialogChoice choiceFromSettings(const AudioSettings& audio, const AudioDeviceOffer& offer);

// Whether the confirm button may show for `choice` (`twoMics`: InputAssign 3).
bool choiceIsValid(const AudioDialogChoice& choice, bool twoMics, const AudioDeviceOffer& offer);

struct AudioDialogMessage {
    std::string text;
    int captionId = 0;
};

// The dialog closed, `confirmed` or cancelled: the settings take the choice (a cancelled dialog
// takes only the channel assignments, and a wave device when none is chosen). An incomplete JACK
// choice falls back to ALSA with its message; a cancelled dialog without any ALSA input says so.
std::optional<AudioDialogMessage> applyAudioChoice(const AudioDialogChoice& choice, bool confirmed,
                                                   bool twoMics, const AudioDeviceOffer& offer,
                                                   AudioSettings& audio);

}  // namespace dezimo
