// The end of a measurement: the stop (with its question), the closing of the recording, and the
// finish that saves and ends the record.

#include "app/control/CommandCodes.h"
#include "app/control/RunController.h"
#include "app/control/RunTexts.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// How long the stop waits for the calculator to confirm it.
constexpr int kCalculatorStopTimeoutMs = 2500;

}  // namespace

void RunController::StopMessung(StopMode stopMode) {
    if (m_phase != RunPhase::Running) {
        return;
    }
    if (stopMode == StopMode::Ask &&
        m_env.ui.ShowMyMessage(GetText(kTextReallyStop), kTextStopCaption, kTextContinueMeasurement,
                               kTextExit, 0) != MessageButton::Right) {
        return;
    }
    m_env.current.SetOffTimeNach(0.0);

    m_env.steps.StopRecorder();
    aufzeichnungStoppen();
    // Saved once, with the fallback of an emergency copy, before the markers say "stopped".
    m_lastSave = m_env.steps.SaveRunningRecord(m_env.running);

    reportSettingsProblem(m_markers.setLaeuft(false));
    reportSettingsProblem(m_markers.setMessung(kMarkerStopped));
    addMemoLine(FormatTimeOfDay(m_env.running.GetStopTime()) + GetText(kTextMemoMeasurementEnd));
    m_statusMessung = kStatusMessungIdle;
    m_phase = RunPhase::Stopped;

    const TDZPreset regulation = m_env.engine.regulation();
    const bool endDialogNeeded =
        regulation.offCheck || !regulation.endDirect || m_env.settings.files.pwLength > 0;
    if (stopMode == StopMode::NoAsk || !endDialogNeeded) {
        (void)FinishMeasurement(stopMode, m_env.steps.FilePasswordBeforeStop());
    } else if (const std::optional<std::string> password = m_env.steps.ShowEndDialog(regulation.offCheck)) {
        (void)FinishMeasurement(stopMode, *password);
    }

    m_env.commands.PostCommand(kCmdRedrawGraph, 0);
    m_env.steps.BlockShutdown(false, kTextMeasurementRunning);
    m_statusMessung = m_env.settings.display.logoOnStop ? kStatusMessungLogo : kStatusMessungIdle;
    m_env.display.RunStateChanged(m_statusMessung, false);
}

void RunController::aufzeichnungStoppen() {
    if (!GetMessungLaeuft()) {
        return;
    }
    m_messungLaeuft.store(false);
    if (m_env.settings.time.tsUse && m_env.settings.time.tsEnd) {
        m_env.steps.QueryNetworkTime();
    }
    std::lock_guard lock(m_csMain);
    // Not confirming in time does not block the stop: the last records are then whatever the
    // calculator had published.
    (void)m_env.calculator.StopAndWait(kCalculatorStopTimeoutMs);

    // The closing pass emitted a last value record; it belongs to the measurement (stored unless
    // it is stored already).
    TSaveIT6 newest;
    if (m_env.levels.GetSaveData(-1, newest)) {
        TSaveIT6 stored;
        if (storeValuesUpTo(newest.id, stored)) {
            m_env.shown.AddWert(stored);
        }
    }

    TDaten& running = m_env.running;
    TBlockDaten7 block = m_env.levels.GetBlockData();
    const bool withBlock = fixedBlocks();
    running.SetStopTime(withBlock ? block.ende : m_env.clock.NowCorrected());
    m_env.display.StatusText(kTextProductName);
    const bool blockAdded = withBlock && storeClosedBlock(block);

    m_main.maxPeak = m_env.levels.GetMaxPeak();
    m_main.maxPeakTime = m_env.levels.GetMaxPeakTime();
    m_main.maxLeq = m_env.levels.GetMaxLeq();
    m_main.maxLeqTime = m_env.levels.GetMaxLeqTime();
    m_main.maxLeqK = m_env.levels.GetMaxLeqK();
    m_main.maxLeqKTime = m_env.levels.GetMaxLeqKTime();
    running.SetPeakMax(m_main.maxPeak, m_main.maxPeakTime);
    running.SetLEQmax(m_main.maxLeq, m_main.maxLeqTime);
    running.SetLEQKmax(m_main.maxLeqK, m_main.maxLeqKTime);
    running.SetLEQ120(m_env.levels.GetLeq120());
    running.SetLeqFull(m_env.levels.GetLeqFull());
    if (blockAdded) {
        m_env.steps.EnterBlockExceedances(running, block);
    }
}

Status RunController::FinishMeasurement(StopMode mode, const std::string& password) {
    if (m_phase != RunPhase::Stopped) {
        return Error{"no stopped measurement waits for its finish"};
    }
    m_env.steps.CloseNotesEditor();
    TDaten& running = m_env.running;
    if (mode == StopMode::NoAsk) {
        if (const Result<std::filesystem::path> copy = m_env.steps.EmergencySave(running, true, password)) {
            addMemoLine(FillPlaceholder(GetText(kTextEmergencyCopySaved), copy.value().string()));
        }
    }
    m_lastSave = m_env.steps.EndMessung(running, password, m_env.settings.files.makeReadOnly);
    m_phase = RunPhase::Idle;
    m_messungLaeuft.store(false);
    m_env.display.RunStateChanged(m_statusMessung, false);
    reportSettingsProblem(m_markers.setMessung(kMarkerFinished));
    m_env.steps.KeepAwake(false);
    m_env.commands.PostCommand(kCmdInputAssign, m_inputAssignLatch);
    if (!m_lastSave) {
        m_env.ui.ShowMyMessage(FillPlaceholder(GetText(kTextCannotWrite), running.GetSaveName()),
                               kTextSaveProblem, kTextUnderstood, 0, 0);
    } else {
        // Where the file went: in the event list and on the displays.
        SpecialEvent(FillPlaceholder(GetText(kTextMeasurementSavedTo), running.GetSaveName()), false, false);
        m_env.display.MeasurementSaved(running.GetSaveName());
    }
    return m_lastSave;
}

}  // namespace dezimo
