// The start of a measurement: the checks before it, the copy of the regulation into the event
// data record, the choice and check of the file, and the preparation of the running record.

#include <cmath>

#include "app/control/CommandCodes.h"
#include "app/control/RecordFileCheck.h"
#include "app/control/RunController.h"
#include "app/control/RunTexts.h"
#include "regulation/RegulationActions.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// The measuring channel must be above this level for a start without asking.
constexpr double kMinInputLevelDbfs = -100.0;

}  // namespace

bool RunController::IsLevelHighEnough() {
    const double rms = m_env.meter.MeasuringRms();
    if (rms > 0.0 && 20.0 * std::log10(rms) > kMinInputLevelDbfs) {
        return true;
    }
    return m_env.ui.ShowMyMessage(GetText(kTextInputTooLow), kTextStartMeasurement, kTextMeasureAnyway,
                                  kTextCancel, 0) == MessageButton::Left;
}

Status RunController::aMessungStarten() {
    if (m_phase != RunPhase::Idle) {
        return Error{"a measurement is running or waiting for its finish"};
    }
    UpdateReadiness();
    if (m_readiness.StatusID == ReadinessStatus::CorrectionMissing ||
        m_readiness.StatusID == ReadinessStatus::CorrectionMissingTwoMicProblem) {
        // Missing correction factors are determined now rather than refused.
        m_env.steps.RunCorrectionDialog(m_env.current);
        UpdateReadiness();
    }
    if (!m_readiness.startEnabled) {
        if (m_readiness.StatusID == ReadinessStatus::CalibrationMissing) {
            showRefusal(GetText(kTextNoValidCalibration) + "\r\n" + GetText(kTextPleaseCalibrate));
            return Error{GetText(kTextNoValidCalibration) + " (noCalReason " +
                         std::to_string(m_readiness.noCalReason) + ")"};
        }
        showRefusal(m_readiness.StatusHint);
        return Error{m_readiness.StatusHint};
    }
    if (!IsLevelHighEnough()) {
        return Error{GetText(kTextInputTooLow)};
    }
    return StartMeasurement(false);
}

Status RunController::aFreeStart() {
    return StartMeasurement(false);
}

Status RunController::mmMDIN(TDZPresetHandler& handler) {
    if (m_phase != RunPhase::Idle) {
        return Error{"a measurement is running or waiting for its finish"};
    }
    if (Status applied = ApplySettings(selectRegulation(handler, kPresetDin)); !applied) {
        return applied;
    }
    return aMessungStarten();
}

void RunController::showRefusal(const std::string& text) {
    m_env.ui.ShowMyMessage(text, kTextStartMeasurement, kTextUnderstood, 0, 0);
}

Status RunController::refuseStart(const std::string& why) {
    restoreInputAssign();
    return Error{why};
}

Status RunController::StartMeasurement(bool autoStart) {
    if (m_phase != RunPhase::Idle) {
        return Error{"a measurement is running or waiting for its finish"};
    }
    // 1. No loudest-place search; report template, info panel, power supply.
    m_env.steps.EndLoudestPlaceSearch();
    if (!autoStart) {
        m_env.steps.PrepareReportTemplate();
        m_env.steps.CheckPowerSupply();
    }
    m_env.display.ResetInfoPanel();

    // 2. One input for the measurement (sent, so the resets below already measure one channel);
    // the regulation into the record and the engine; the recorder.
    m_inputAssignLatch = m_inputAssign;
    SetInputAssign(1);
    if (Status applied = ApplySettings(m_env.engine.regulation()); !applied) {
        return refuseStart(applied.error());
    }
    m_env.steps.ClearRecorderCounter();
    m_env.steps.SetRecorderTitle(m_env.current.GetVeranstaltung());

    // 3. A monitored equivalent level whose limit lies above the level of a full-scale signal
    // can never be reached.
    const TDZPreset regulation = m_env.engine.regulation();
    const std::array<double, 3> offsets = m_env.engine.levelOffsets();
    for (const int slot : {kSlotLeq, kSlotLeqK}) {
        if (regulation.messungen[slot].Status == kStatusMonitored &&
            m_env.engine.GetLimitCorrected(slot) > offsets[slot]) {
            const std::string text = FillPlaceholder(GetText(kTextLimitAboveMaximum), slotLabel(slot));
            m_env.ui.ShowMyMessage(text, kTextInsufficientHeadroom, kTextUnderstood, 0, 0);
            return refuseStart(text);
        }
    }

    // 4. The regulation into the event data record.
    copyRegulationIntoRecord(autoStart);

    // 5. Without a correction type the correction dialog must supply one.
    if (m_env.current.GetKorrArt() <= 0) {
        m_env.steps.RunCorrectionDialog(m_env.current);
        if (m_env.current.GetKorrArt() <= 0) {
            showRefusal(GetText(kTextNoCorrectionData));
            return refuseStart("the correction factors have not been determined (no correction type)");
        }
    }

    // 6. and 7. The file and the pre-start check.
    if (Status file = prepareRecordFile(autoStart); !file) {
        return refuseStart(file.error());
    }

    // 8. to 13.
    beginRun();
    return {};
}

void RunController::copyRegulationIntoRecord(bool autoStart) {
    const TDZPreset regulation = m_env.engine.regulation();
    const MeasurementStartRegulation start = measurementStartRegulation(regulation, autoStart);
    TDaten& record = m_env.current;
    record.SetVorschrift(start.vorschrift);
    record.SetProtStatus(start.protStatus[kSlotLeq], start.protStatus[kSlotLeqK],
                         start.protStatus[kSlotPeak]);
    record.SetLEQDauer(start.durations[kSlotLeq]);
    record.SetLEQKurzDauer(start.durations[kSlotLeqK]);
    record.SetPeakWerte(start.durations[kSlotPeak]);
    for (const int slot : {kSlotLeq, kSlotLeqK, kSlotPeak}) {
        record.SetFilter(slot, start.filters[slot]);
    }
    record.SetShowLeq(regulation.messungen[kSlotLeq].Status != kStatusOff);
    record.SetShowLeqK(regulation.messungen[kSlotLeqK].Status != kStatusOff);
    record.SetShowPeak(regulation.messungen[kSlotPeak].Status != kStatusOff);
    record.SetNKS(regulation.naKoS);
    record.SetDZVersion(ProgramVersionId());

    // The function check "before": the last check, or the calibration when it is newer.
    const TDateTime lastCheck = record.GetLastOffTime();
    if (record.GetCalTime() > lastCheck) {
        record.SetOffTimeVor(record.GetCalTime());
        record.SetOffValVor(0.0);
        record.SetSplRef(3, record.GetSplRef(1));
    } else {
        const int kind = record.GetLastCalKind();
        record.SetOffTimeVor(lastCheck);
        record.SetOffValVor(record.GetLastOffValue());
        record.SetSplRef(3, record.GetSplRef(kind));
    }
    record.SetOffTimeNach(0.0);
    record.SetOffValNach(0.0);
    record.SetSplRef(4, -1.0);
}

Status RunController::prepareRecordFile(bool autoStart) {
    if (m_env.steps.ChooseRecordFileName(m_env.current) != FileNameChoice::Chosen) {
        return Error{"no file name was chosen for the measurement"};
    }
    const std::string fileName = m_env.current.GetSaveName();
    const FileCheck fileCheck = CheckRecordFile(fileName);
    if (autoStart) {
        return {};
    }
    PreStartInfo info;
    info.fileCheck = fileCheck;
    info.fileName = fileName;
    info.calibrationTime = m_env.current.GetCalTime();
    info.now = m_env.clock.NowCorrected();
    info.regulation = m_env.engine.regulation();
    info.maxLevelDb = m_env.engine.levelOffsets()[kSlotPeak];
    info.realPeakLimitDb = m_env.current.GetRealPeakLimit();
    info.eventName = m_env.current.GetVeranstaltung();
    info.postcode = m_env.current.GetPLZ();
    info.town = m_env.current.GetORT();
    info.address = m_env.current.GetAdresse();
    info.limitText = m_env.current.GetLimitText();
    const PreStartChoice choice = m_env.steps.PreStartCheck(info);
    // The headroom check lets the user describe a limiter; the statement is kept whatever the
    // answer.
    m_env.current.SetLimitText(info.limitText);
    switch (choice) {
        case PreStartChoice::Go:
            return {};
        case PreStartChoice::Calibrate:
            m_env.steps.RunCalibration();
            break;
        case PreStartChoice::EditRegulation:
            m_env.steps.EditUserRegulation();
            break;
        case PreStartChoice::EditEventData:
            m_env.steps.EditEventData();
            break;
        case PreStartChoice::Cancel:
            break;
    }
    return Error{"the start was cancelled in the pre-start check"};
}

void RunController::beginRun() {
    TDaten& current = m_env.current;
    TDaten& running = m_env.running;

    // 8. The program switches to measuring.
    m_eventList.clear();
    m_memo.clear();
    m_env.display.LogsCleared();
    m_lastBackup = m_env.clock.NowCorrected();
    m_statusMessung = kStatusMessungRunning;
    storeSettings(m_env.settings, m_env.store);
    reportSettingsProblem(m_env.store.save());
    m_env.steps.KeepAwake(true);
    m_env.steps.BlockShutdown(true, kTextMeasurementRunning);
    m_env.display.StatusText(kTextValuesStatus);
    {
        std::lock_guard lock(m_csMain);
        m_main = MainValues{};
    }
    m_env.settings.run.lastProt = current.GetSaveName();

    // 9. Offsets (and with them a calculator reset).
    ApplyLevelOffsets();

    // 10. Display fields, limit states, start time.
    m_env.display.AssignDisplayFields();
    m_limitStates.reset();
    const TDateTime start = m_env.clock.NowCorrected();
    current.SetStartTime(start);

    // 11. The running record: the event data with an empty history.
    running.SetDaten(current);
    running.SetLEQmax(0.0, 0.0);
    running.SetPeakMax(0.0, 0.0);
    running.SetLEQKmax(0.0, 0.0);
    running.SetNKS(m_env.engine.regulation().naKoS);
    running.ClearWerte();
    running.ClearBlock();
    running.ClearSms();
    m_env.shown.SetDaten(current);
    m_env.shown.ClearWerte();
    m_env.shown.ClearBlock();
    m_env.shown.ClearSms();
    reportSettingsProblem(m_markers.setMessung(kMarkerRunning));
    m_backupFailing = false;
    reportBackup(m_env.steps.StartBackup(running, m_env.folders.basisPfad), false);
    if (m_env.settings.time.tsUse && m_env.settings.time.tsStart) {
        m_env.steps.QueryNetworkTime();
    }

    // 12. A fresh calculation from now on.
    m_env.calculator.ResetCalculation(m_env.clock.networkOffsetMs());
    m_lastStoredValue = -1;
    // Until the first record is stored, records stamped up to the start belong to the calculation
    // before it (a notification still queued, or a pass that ran while the reset was requested).
    m_runStart = start;
    m_blockStored = false;

    // 13. Log the start and switch on the recording.
    addMemoLine(FormatTimeOfDay(start) + GetText(kTextMemoMeasurementStart));
    addMemoLine(running.GetSaveName());
    m_nextBlockMemoPending = fixedBlocks();
    reportSettingsProblem(m_markers.setStarted(start));
    m_werteClipLatch = 0;
    m_blockClipLatch = 0;
    m_env.meter.ResetClipCounter();
    m_approach = ApproachAlarm{};
    m_phase = RunPhase::Running;
    m_messungLaeuft.store(true);
    m_env.display.RunStateChanged(m_statusMessung, true);
}

}  // namespace dezimo
