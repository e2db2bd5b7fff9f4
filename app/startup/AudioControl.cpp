#include "app/startup/AudioControl.h"

#include <algorithm>

#include "app/control/Readiness.h"
#include "app/startup/InputSource.h"
#include "audio/alsa/AlsaDeviceList.h"
#include "audio/alsa/AlsaInput.h"
#include "audio/alsa/AlsaPcm.h"
#include "audio/jack/JackDeviceList.h"
#include "audio/jack/JackInput.h"
#include "audio/pulse/PulseInput.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// A device name that stands for none: empty, or the "no sound card selected" text that a reset of
// the settings writes, in either language.
bool namesNoDevice(const std::string& name) {
    return name.empty() || name == GetTextLang(kTextNoSoundCard, kLangGerman) ||
           name == GetTextLang(kTextNoSoundCard, kLangEnglish);
}

// The chosen PCM when it opens, else the first PCM that records in the stream format, else the
// chosen one (whose start then reports why it fails).
std::string availablePcm(const std::string& chosen, bool highRes) {
    if (audio::alsaPcmAccepts(chosen, SND_PCM_STREAM_CAPTURE, highRes)) {
        return chosen;
    }
    const std::vector<std::string> usable = audio::usablePcmNames(audio::listAlsaPcms(highRes), true);
    return usable.empty() ? chosen : usable.front();
}

// The ports of the numbers in the settings, among the ports the server offers to measure now.
audio::JackSelection jackSelection(const AudioSettings& a) {
    audio::JackSelection selection;
    selection.server = namesNoDevice(a.asioDeviceName) ? std::string() : a.asioDeviceName;
    selection.asio96 = a.asio96;
    const Result<audio::JackServerInfo> server = audio::listJackServer(audio::jackServerName(selection));
    if (server) {
        const std::vector<audio::JackPortInfo>& ports = server.value().sources;
        const auto port = [&](int id) {
            return id >= 0 && id < static_cast<int>(ports.size()) ? ports[static_cast<std::size_t>(id)].name
                                                                  : std::string();
        };
        selection.source = port(a.asioInputId);
        selection.referencePort = port(a.asioInputIdV);
        const std::vector<audio::JackPortInfo>& sinks = server.value().sinks;
        if (a.asioOutputId >= 0 && a.asioOutputId < static_cast<int>(sinks.size())) {
            selection.outputPort = sinks[static_cast<std::size_t>(a.asioOutputId)].name;
        }
    }
    return selection;
}

}  // namespace

bool ChoosesDevice(const AudioSettings& audio) {
    switch (audio.ioMode) {
        case kIoModeAlsa:
            return !namesNoDevice(audio.waveInName);
        case kIoModeJack:
        case kIoModePulse:
            return true;
        default:
            return false;
    }
}

std::unique_ptr<audio::DeviceInput> OpenChosenDevice(const AudioSettings& a, int channels,
                                                     UserInterfacePort& notices, CommandSink* sink,
                                                     OutputBuffer* output) {
    if (!ChoosesDevice(a)) {
        return nullptr;
    }
    switch (a.ioMode) {
        case kIoModeAlsa:
            return std::make_unique<audio::AlsaInput>(
                audio::AlsaSelection{availablePcm(a.waveInName, a.highRes), a.highRes, a.kanal}, channels);
        case kIoModeJack:
            return std::make_unique<audio::JackInput>(
                jackSelection(a), channels, notices,
                [&notices](const std::string& event) {
                    notices.ShowMyMessage(event, kTextAudioInputMenu, 0, 0, 0);
                },
                output);
        default:
            return std::make_unique<audio::PulseInput>(
                audio::PulseSelection{a.wasIn, a.wasKanal}, channels, [sink] {
                    if (sink != nullptr) {
                        sink->PostCommand(kCmdInputVolume, kInputVolumeChanged);
                    }
                });
    }
}

AudioControl::AudioControl(Clock& clock, SampleRings& rings, AudioFlags& flags, CommandSink* sink,
                           SettingsStore& store, AudioSettings& audio)
    : m_store(store), m_audio(audio), m_sink(sink), m_input(clock, rings, flags, sink) {
    if (m_audio.ioStart) {
        m_startHung = true;
        m_audio.ioMode = kIoModeAlsa;
        m_audio.waveInName.clear();
        markStart(false);
    }
}

void AudioControl::markStart(bool starting) {
    m_audio.ioStart = starting;
    m_store.writeBool("IOStart", starting);
    (void)m_store.save();  // a settings file that cannot be written loses only this mark
}

AudioStartOutcome AudioControl::StartAudio(int inputAssign, OutputBuffer* output) {
    StopAudio();
    const int channels = inputAssign == 3 ? 2 : 1;
    if (!ChoosesDevice(m_audio)) {
        OpenedInput opened = openInputSource(readInputSourceChoice(m_store), channels);
        m_input.Start(std::move(opened.source));
        return {opened.userMessage, opened.logMessage};
    }
    // From the first look at the device on: a hang or a crash in there leaves the mark set.
    markStart(true);
    std::unique_ptr<audio::DeviceInput> device =
        OpenChosenDevice(m_audio, channels, m_input.deviceNotices(), m_sink, output);
    m_runningMode = m_audio.ioMode;
    m_input.Start(std::move(device));
    (void)m_input.WaitForStart(kAudioStartWaitMs);
    markStart(false);
    return {};
}

void AudioControl::StopAudio() {
    m_input.Stop();
    m_runningMode = -1;
    if (m_stopListener) {
        m_stopListener();
    }
}

std::string AudioControl::soundLabel() const {
    return m_input.Describe();
}

}  // namespace dezimo
