// The main window's test signal: pink noise on the audio interface for the loudest-place search
// and the correction factors, opened and closed on request and switched and levelled by
// commands 18 and 19 (app/startup/TestSignalControl.h).

#include "app/control/RunController.h"
#include "app/startup/TestSignalControl.h"
#include "app/ui/TDZProMaster.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {

TestSignalControl* TDZProMaster::testSignal() {
    if (!m_testSignal && m_audio) {
        m_testSignal = std::make_unique<TestSignalControl>(*m_audio, *m_audioFlags, m_settings.audio);
    }
    return m_testSignal.get();
}

void TDZProMaster::StartPinkNoise() {
    TestSignalControl* signal = testSignal();
    if (signal == nullptr) {
        return;  // no audio back-end yet
    }
    const Status started = signal->StartPinkNoise();
    if (!started) {
        logProblem(started.error());
        m_run->SpecialEvent(GetText(kTextOutputCannotStart), true, true);
    }
    refreshInputLine();
}

void TDZProMaster::StopAudioOut() {
    if (m_testSignal && m_testSignal->OutputRunning()) {
        m_testSignal->StopAudioOut();
        refreshInputLine();
    }
}

void TDZProMaster::handleTestSignalCommand(int code, std::int64_t arg) {
    TestSignalControl* signal = testSignal();
    if (signal == nullptr) {
        return;
    }
    if (code == kCmdTestSignalSwitch) {
        signal->SwitchSignal(arg == 1);
    } else {
        signal->SetLevel(static_cast<double>(arg));
    }
    refreshMeter();
}

}  // namespace dezimo
