#pragma once
// The steps of a run that the desktop program provides itself. User-interface thread.

#include <functional>
#include <optional>
#include <string>

#include "app/control/RunSteps.h"
#include "app/ui/LogindSession.h"
#include "app/ui/PreStartDialogs.h"
#include "app/ui/TDZProMaster.h"
#include "calibration/CalibrationRun.h"
#include "display/ui/UiScale.h"

namespace dezimo {

// The steps of a run that the program itself provides: the power check before a start, keeping
// the computer awake and blocking its shut-down while it measures, the recorder of loud moments,
// the restart of the audio input in another channel mode, and the window's dialogs (save dialog,
// the checks before a start, the editor of the user regulation, notes editor, documentation, end
// of measurement, calibration, the function test after a measurement and the correction factors).
class ProgramRunSteps final : public RunSteps {
public:
    // `werte`, `sink` and `clock` serve the recorder of loud moments.
    ProgramRunSteps(Clock& clock, UserInterfacePort& ui, const DezimoSettings& settings, RunFolders folders,
                    LogindSession& logind, std::function<bool()> checkPower,
                    std::function<void(int)> restartInput, TDZProMaster& window, WerteVars& werte,
                    CommandSink& sink)
        : RunSteps(clock, ui, settings, std::move(folders)),
          m_recorder(werte, sink, clock, settings.recorder, ExceedanceRecorder::Pacing::OwnThreads),
          m_logind(logind),
          m_checkPower(std::move(checkPower)),
          m_restartInput(std::move(restartInput)),
          m_window(window) {
        UseRecorder(m_recorder);
    }

    void CheckPowerSupply() override { m_checkPower(); }
    void KeepAwake(bool on) override { m_logind.KeepAwake(on); }
    void BlockShutdown(bool on, int reasonTextId) override {
        if (on) {
            m_logind.BlockIt(UiText(reasonTextId));
        } else {
            m_logind.UnBlock();
        }
    }
    void RestartAudioInput(int inputAssign) override { m_restartInput(inputAssign); }
    void QueryNetworkTime() override { m_window.RecordTimeServerStamp(); }
    // The configured input with the volume of the running source: a volume changed since the
    // calibration makes it invalid, also when the change came during a measurement.
    InputIdentity CurrentInputIdentity() const override { return m_window.currentInputIdentity(); }
    std::optional<std::string> AskRecordFileName() override { return m_window.askRecordFileName(); }
    // The regulation block of the summary leads into the editor of the user regulation (no
    // measurement runs before a start).
    PreStartChoice PreStartCheck(PreStartInfo& info) override {
        const TDZProMaster::OtherDialogOpen shown(m_window);
        return AskBeforeStart(info, true, &m_window);
    }
    void EditUserRegulation() override { m_window.EditUserRegulation(); }
    void EditEventData() override { m_window.EditEventData(); }
    void RunCalibration() override { (void)m_window.runCalibration(CalibrationPurpose::Calibration); }
    bool RunFunctionCheckAfter(TDaten& /*current: the window's event data record*/) override {
        return m_window.runCalibration(CalibrationPurpose::CheckAfter);
    }
    void CloseNotesEditor() override { m_window.closeNotesEditor(); }
    void RunCorrectionDialog(TDaten& /*current: the window's event data record*/) override {
        m_window.RunCorrectionDialog();
    }
    void ClearCorrectionLocations() override { m_window.ClearCorrectionLocations(); }
    void EndLoudestPlaceSearch() override { m_window.EndLoudestPlaceSearch(); }
    std::optional<std::string> ShowEndDialog(bool functionCheckRequired) override {
        m_window.showEndDialog(functionCheckRequired);
        return std::nullopt;  // the dialog finishes the run
    }

private:
    ExceedanceRecorder m_recorder;
    LogindSession& m_logind;
    std::function<bool()> m_checkPower;
    std::function<void(int)> m_restartInput;
    TDZProMaster& m_window;
};

}  // namespace dezimo
