#pragma once
// The program's audio back-end after the audio settings: `IOMode` 0 an ALSA PCM (`WaveInName`,
// `HighRes`, `Kanal`), 1 a JACK server (`ASIODeviceName`, its ports by the numbers
// `ASIOInputID` and `ASIOInputIDV`, `ASIO96`), 2 a PulseAudio source (`wasIn`, `WasKanal`).
// `StartAudio` starts the chosen device as the only producer of the input rings, one or two
// microphones as `InputAssign` says; `StopAudio` stops whatever runs.
//
// No device chosen (IOMode 0 without a PCM name, as on a fresh installation or after the
// settings were reset) measures the development input instead: the file or generator signal of
// `InputSourceFile` / `InputSignal` (InputSource.h), so that the program shows live values on
// any machine. A device that is chosen but fails is never replaced by it: the input stays
// stopped and the device's message reaches the main window (LiveInput's command 17).
//
// `IOStart` brackets every device start in the settings file (written at once): a value found
// set at the next program start marks a start that hung or crashed; the program then starts
// without a device (IOMode 0, no PCM) and asks for the audio configuration.
//
// An ALSA PCM that does not open any more (a USB interface unplugged) is replaced for this start
// by the first PCM that records in the stream format; the stored name stays, so the interface is
// used again once it is back.
//
// User-interface thread.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/startup/LiveInput.h"
#include "audio/DeviceInput.h"
#include "engine/OutputBuffer.h"
#include "settings/DezimoSettings.h"
#include "settings/SettingsStore.h"

namespace dezimo {

// (1) the input volume of the recorded PulseAudio source changed: the calibration no longer holds.
inline constexpr int kCmdInputVolume = 259;
inline constexpr int kInputVolumeChanged = 1;

// How long StartAudio waits for a device to deliver before it leaves it starting.
inline constexpr int kAudioStartWaitMs = 5000;

struct AudioStartOutcome {
    std::string userMessage;  // for the message window (the development file did not open)
    std::string logMessage;   // why the settings were not followed; empty when they were
};

// True when the settings choose a device (see above).
bool ChoosesDevice(const AudioSettings& audio);

// The device the settings choose, for one (`channels` 1) or two microphones; null when they
// choose none. `notices` gets the device's notices; `sink` (if any) command 259 with 1 when the
// volume of a PulseAudio source changes; `output` (if any) is played on the JACK client's output
// port, which the same client opens with the input. Looks at what ALSA and JACK offer now.
std::unique_ptr<audio::DeviceInput> OpenChosenDevice(const AudioSettings& audio, int channels,
                                                     UserInterfacePort& notices, CommandSink* sink,
                                                     OutputBuffer* output = nullptr);

class AudioControl {
public:
    // `audio` and `store` outlive this object. A set `IOStart` in `audio` (a start that never
    // finished) is handled here, see above.
    AudioControl(Clock& clock, SampleRings& rings, AudioFlags& flags, CommandSink* sink, SettingsStore& store,
                 AudioSettings& audio);

    // The previous program run left a device start unfinished.
    bool startHung() const { return m_startHung; }

    // Stops what runs, then starts the input the settings choose with one (`inputAssign` 1) or
    // two microphones (3), and waits up to kAudioStartWaitMs until a device delivers. A JACK
    // server plays `output` (if given) on its output port together with the input.
    AudioStartOutcome StartAudio(int inputAssign, OutputBuffer* output = nullptr);
    // Stops whatever runs and tells the stop listener (also when StartAudio stops first).
    void StopAudio();
    // Called by every StopAudio: the main window ends the recorder of loud moments there when no
    // measurement runs.
    void SetStopListener(std::function<void()> listener) { m_stopListener = std::move(listener); }

    const LiveInput& input() const { return m_input; }
    LiveInput& input() { return m_input; }
    // The back-end running now: an IOMode, or -1 for the development input or none.
    int runningMode() const { return m_runningMode; }
    // The audio label of the input (also the record's sound card): what runs (for an ALSA PCM its
    // name, the measuring channel and ", 32Bit" with 32 bits).
    std::string soundLabel() const;

private:
    void markStart(bool starting);

    SettingsStore& m_store;
    AudioSettings& m_audio;
    CommandSink* m_sink;
    LiveInput m_input;
    int m_runningMode = -1;
    bool m_startHung = false;
    std::function<void()> m_stopListener;
};

}  // namespace dezimo
