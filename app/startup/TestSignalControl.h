#pragma once
// The test signal on the audio interface (pink noise for the loudest-place search and the
// correction factors): owns the output double buffer with the generated signal and opens the
// output of the chosen back-end. `StartPinkNoise` opens it silent: an ALSA PCM (`WaveOutName`)
// or a PulseAudio sink (`wasOut`) is opened on its own; a JACK server plays the signal on the
// output port of the client that also takes the input, so the input is restarted with it
// (`ASIOOutputID`). `SwitchSignal` (command 18) makes it audible or silent, `SetLevel`
// (command 19) sets its level and posts code 16, so that the displays show it; `StopAudioOut`
// closes it again (for JACK: the input restarts without the output when it ran before).
//
// No output device chosen for the back-end in use (the role of `waveOutID` -1) makes
// `StartPinkNoise` do nothing.
//
// Thread affinity: the user-interface thread; the output paths read the level and the switch
// through the buffer's lock and atomic (engine/OutputBuffer.h).

#include "app/startup/AudioControl.h"
#include "audio/alsa/AlsaOutput.h"
#include "audio/pulse/PulseOutput.h"
#include "common/CommandSink.h"
#include "common/Result.h"
#include "engine/OutputBuffer.h"
#include "engine/SampleRings.h"
#include "settings/DezimoSettings.h"

namespace dezimo {

// The level the program starts with, in dB.
inline constexpr int kTestSignalStartLevelDb = -60;
// (1 or 0) switch the test signal on or off. Sent by the main display's controls, the correction
// dialog and the web interface.
inline constexpr int kCmdTestSignalSwitch = 18;
// (level in dB) set the test signal's level.
inline constexpr int kCmdTestSignalLevel = 19;

class TestSignalControl {
public:
    // All arguments outlive this object. Generates the signal and sets the start level. `sink`
    // gets code 16 after every level change.
    TestSignalControl(AudioControl& audio, AudioFlags& flags, const AudioSettings& settings,
                      CommandSink& sink);
    ~TestSignalControl();  // closes a running output
    TestSignalControl(const TestSignalControl&) = delete;
    TestSignalControl& operator=(const TestSignalControl&) = delete;

    // Whether the settings choose an output device for their back-end.
    bool OutputChosen() const;
    // Opens the output silent (see above). An error when the device refused: the caller records
    // it as the special event "Ausgangssignal kann nicht gestartet werden".
    Status StartPinkNoise();
    // Closes the output when it runs; the signal is silent afterwards.
    void StopAudioOut();
    bool OutputRunning() const { return m_flags.test(dezimo::OutputRunning); }

    // Command 18: audible only while the output runs. Returns whether it is audible now.
    bool SwitchSignal(bool on);
    bool SignalOn() const { return m_buffer.OutSignalOn.load(); }
    // Command 19: the level in dB, rounded and clamped to -80 ... 0; then code 16 (repaint).
    void SetLevel(double db);
    int LevelDb() { return m_buffer.outLevelDb(); }

private:
    AudioControl& m_audio;
    AudioFlags& m_flags;
    const AudioSettings& m_settings;
    CommandSink& m_sink;
    OutputBuffer m_buffer;
    audio::AlsaOutput m_alsa;
    audio::PulseOutput m_pulse;
    int m_openMode = -1;  // the IOMode of the open output, -1 none
    bool m_inputRanBefore = false;
};

}  // namespace dezimo
