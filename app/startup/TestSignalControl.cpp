/*
 * Holds the output buffer and remembers in `m_openMode` which back-end opened the output, so
 * `StopAudioOut` closes exactly that one. For JACK the input is stopped and restarted around the
 * output.
 */
#include "app/startup/TestSignalControl.h"

#include <utility>

#include "app/control/CommandCodes.h"
#include "app/control/Readiness.h"
#include "audio/TestSignal.h"
#include "display/TestSignalLevel.h"

namespace dezimo {

// Compile-time check that the buffer clamps the level to the same range the controls offer.
static_assert(OutputBuffer::kOutLevelMinDb == kTestSignalMinDb &&
                  OutputBuffer::kOutLevelMaxDb == kTestSignalMaxDb,
              "the operator controls show the range the output plays");

TestSignalControl::TestSignalControl(AudioControl& audio, AudioFlags& flags, const AudioSettings& settings,
                                     CommandSink& sink)
    : m_audio(audio), m_flags(flags), m_settings(settings), m_sink(sink) {
    m_buffer.OutSignal = audio::GenerateTestSignal();
    m_buffer.OutSignalPos = 0;
    m_buffer.SetLevel(kTestSignalStartLevelDb);
}

TestSignalControl::~TestSignalControl() {
    m_alsa.stop();
    m_pulse.stop();
}

bool TestSignalControl::OutputChosen() const {
    switch (m_settings.ioMode) {
        case kIoModeAlsa:
            return !m_settings.waveOutName.empty();
        case kIoModeJack:
            return m_settings.asioOutputId >= 0;
        case kIoModePulse:
            return !m_settings.wasOut.empty();
        default:
            return false;
    }
}

Status TestSignalControl::StartPinkNoise() {
    m_buffer.OutSignalOn = false;
    // With no output chosen, or fewer than two generated samples, nothing opens and the default
    // status reports no error.
    if (!OutputChosen() || m_buffer.OutSignal.size() < 2) {
        return {};
    }
    // Any output still open from an earlier start is closed first, so only one is held at a time.
    StopAudioOut();
    Status started;
    switch (m_settings.ioMode) {
        case kIoModeAlsa:
            started = m_alsa.start(m_settings.waveOutName, m_settings.highRes, m_buffer, m_flags);
            break;
        case kIoModeJack:
            // Whether the input ran is kept so that `StopAudioOut` restarts it only in that case.
            // The start's own result is ignored, and success is judged by the OutputRunning flag.
            m_inputRanBefore = m_audio.input().IsRunning();
            m_audio.StopAudio();
            (void)m_audio.StartAudio(m_settings.inputAssign, &m_buffer);
            if (!OutputRunning()) {
                started = Error{"the JACK server did not open the test-signal output"};
            }
            break;
        // OutputChosen is false for unknown modes, so only PulseAudio reaches this branch.
        default:
            started = m_pulse.start(m_settings.wasOut, m_buffer, m_flags);
            break;
    }
    // Recorded only on success, so a failed start leaves nothing for StopAudioOut to close.
    m_openMode = started ? m_settings.ioMode : -1;
    return started;
}

void TestSignalControl::StopAudioOut() {
    m_buffer.OutSignalOn = false;
    // Exchanging with -1 makes a second call do nothing.
    const int mode = std::exchange(m_openMode, -1);
    switch (mode) {
        case kIoModeAlsa:
            m_alsa.stop();
            break;
        case kIoModeJack:
            m_audio.StopAudio();
            if (m_inputRanBefore) {
                (void)m_audio.StartAudio(m_settings.inputAssign);
            }
            break;
        case kIoModePulse:
            m_pulse.stop();
            break;
        default:
            break;
    }
}

bool TestSignalControl::SwitchSignal(bool on) {
    // A request to switch on while no output runs leaves the signal silent and returns false.
    m_buffer.OutSignalOn = on && OutputRunning();
    return m_buffer.OutSignalOn.load();
}

void TestSignalControl::SetLevel(double db) {
    m_buffer.SetLevel(db);
    m_sink.PostCommand(kCmdMeterRepaint, kMeterRepaintArg);
}

}  // namespace dezimo
