/*
 * Builds the text of the audio information window from one snapshot of facts. It holds the input's
 * label (or the stopped text and its end reason), the back-end lines, and the device's rate,
 * buffer and xruns only when a rate was reported. Then come the lost samples, a hint on changing
 * the settings, and a calibration code when one is set. Lines are joined with CR LF.
 */
#include "app/startup/AudioInfo.h"

#include <cstdio>

#include "app/control/Readiness.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr const char* kNewLine = "\r\n";
constexpr int kTextResolution32 = 9;   // "Auflösung 32 Bit / Sample"
constexpr int kTextResolution16 = 10;  // "Auflösung 16 Bit / Sample"
constexpr int kTextClickAudioSettings = 13;
constexpr int kTextChangeOnlyWhileStopped = 14;
constexpr int kTextPulseAudio = 851;

}  // namespace

std::string audioInfoText(const AudioInfoFacts& f) {
    // The end reason follows only a stopped input; a running one shows its label alone.
    std::string text = f.running ? f.soundLabel : GetText(kTextAudioInputStopped);
    if (!f.running && !f.endReason.empty()) {
        text += kNewLine + f.endReason;
    }
    text += kNewLine;
    // The back-end and its device, one fact a line.
    switch (f.ioMode) {
        case kIoModeAlsa:
            text += kNewLine + std::string("ALSA") + kNewLine +
                    GetText(f.highRes ? kTextResolution32 : kTextResolution16);
            break;
        case kIoModeJack:
            text += kNewLine + std::string("JACK: ") + f.jackServer;
            break;
        case kIoModePulse:
            text += kNewLine + GetText(kTextPulseAudio);
            break;
        default:
            break;
    }
    // A rate of 0 means the input reported no device figures, so the rate, buffer and xruns lines
    // are all left out; 44100 prints as "44.1 kSamples/s".
    if (f.device.sampleRate > 0) {
        char rate[32];
        std::snprintf(rate, sizeof rate, "%g", f.device.sampleRate / 1000.0);
        text += kNewLine + std::string("Samplerate: ") + rate + " kSamples/s" + kNewLine +
                "Buffer: " + std::to_string(f.device.bufferFrames) + " Samples" + kNewLine +
                "Xruns: " + std::to_string(f.device.xruns);
    }
    text += kNewLine + std::string("Lost samples: ") + std::to_string(f.lostSamples);
    text += kNewLine;
    text += kNewLine;
    // While a measurement runs one text replaces the two lines on how to change the settings.
    text += f.measuring ? GetText(kTextNoChangeWhileMeasuring)
                        : GetText(kTextClickAudioSettings) + kNewLine + GetText(kTextChangeOnlyWhileStopped);
    if (f.noCalReason > 0) {
        char code[8];
        // Masked to 16 bits so exactly four hex digits fit the buffer; a reason of 26 prints
        // "NCID: 001A".
        std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(f.noCalReason) & 0xFFFFu);
        text += kNewLine + std::string("NCID: ") + code;
    }
    return text;
}

}  // namespace dezimo
