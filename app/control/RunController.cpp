/*
 * Drives a measurement from the user-interface side. It applies the regulation and level offsets
 * to the engine, keeps readiness and the input assignment current, and dispatches the command
 * codes posted to it. New levels and maxima are read from the engine and published in m_main under
 * m_csMain, from where GetMainValues hands out a copy. Value records are stored by their numbers
 * and closed blocks by their start times, so repeated notifications store nothing. Limit-state
 * changes become events, recordings and memo lines. Most handlers act only while GetMessungLaeuft
 * reports a running measurement, and events outside a measurement go to the event list or a
 * message box only.
 */
#include "app/control/RunController.h"

#include <algorithm>
#include <cmath>

#include "app/control/CommandCodes.h"
#include "app/control/LevelOffsets.h"
#include "app/control/RunTexts.h"
#include "regulation/PresetCheck.h"
#include "regulation/RegulationActions.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr const char* kLineBreak = "\r\n";

}  // namespace

// Only 3 (two inputs) or 1 is kept as the assignment; any other stored value becomes 1.
RunController::RunController(const RunEnvironment& env) : m_env(env), m_markers(env.settings, env.store) {
    m_inputAssign = env.settings.audio.inputAssign == 3 ? 3 : 1;
    // The latch holds the assignment from construction, which restoreInputAssign returns to.
    m_inputAssignLatch = m_inputAssign;
    m_env.engine.setInputAssign(m_inputAssign);
    m_env.engine.setRlz(env.settings.audio.rlz);
    m_statusMessung = env.settings.display.logoOnStop ? kStatusMessungLogo : kStatusMessungIdle;
}

// ---------------------------------------------------------------------------------------------
// Level offsets and the regulation

OffsetSources RunController::ApplyLevelOffsets() {
    // Sources are repaired before the offsets are computed from them. A correction reset also
    // drops the stored correction locations, which belong to the discarded correction.
    const OffsetSourceRepairs repairs = RepairOffsetSources(m_env.current);
    if (repairs.correctionReset) {
        m_env.steps.ClearCorrectionLocations();
    }
    m_env.engine.setLevelOffsets(ComputeLevelOffsets(m_env.current, m_env.engine.slotFilters()));
    // Readiness is recomputed later through the command queue, after the new offsets are in the
    // engine.
    m_env.commands.PostCommand(kCmdReadiness, 0);
    if (repairs.calibrationReset) {
        m_env.ui.ShowMyMessage(
            GetText(kTextCalibrationReset) + kLineBreak + GetText(kTextCalibrateAgainAfterReset),
            kTextProductName, kTextUnderstood, 0, 0);
    }
    if (repairs.correctionReset) {
        m_env.ui.ShowMyMessage(
            GetText(kTextCorrectionReset) + kLineBreak + GetText(kTextDetermineCorrectionAgain),
            kTextProductName, kTextUnderstood, 0, 0);
    }
    // The calculation starts over with the network time offset once the offsets have changed.
    m_env.calculator.ResetCalculation(m_env.clock.networkOffsetMs());
    return repairs.validSources();
}

Status RunController::ApplySettings(const TDZPreset& currentPreset) {
    // Refused while running. checkPreset then rejects a preset before the engine or the record is
    // touched.
    if (m_phase == RunPhase::Running) {
        return Error{"the regulation cannot change while a measurement runs"};
    }
    if (Status valid = checkPreset(currentPreset); !valid) {
        return Error{"the regulation cannot be used: " + valid.error()};
    }
    m_env.engine.setRegulation(currentPreset);
    const RecordRegulation r = recordRegulation(currentPreset);
    // In one step: the web interface and the auto-save read the record on their own threads.
    m_env.current.SetRegulationFields({.decimals = r.naKoS,
                                       .warnPeak = r.warnPeak,
                                       .maxPeak = r.maxPeak,
                                       .warnLeq = r.warnLeq,
                                       .maxLeq = r.maxLeq,
                                       .warnLeqK = r.warnLeqK,
                                       .maxLeqK = r.maxLeqK,
                                       .leqDauer = r.leqDauer,
                                       .leqKurzDauer = r.leqKDauer,
                                       .peakWerte = r.peakDauer,
                                       .filters = r.filters});
    // The offsets follow the weightings of the slots.
    m_env.engine.setLevelOffsets(ComputeLevelOffsets(m_env.current, m_env.engine.slotFilters()));
    m_env.calculator.ResetCalculation(m_env.clock.networkOffsetMs());
    return {};
}

void RunController::SetSettingsDialogOpen(bool open) {
    if (m_phase != RunPhase::Idle) {
        return;
    }
    // An open settings dialog shows the logo just as logoOnStop does; outside the idle phase
    // nothing changes.
    m_statusMessung = open || m_env.settings.display.logoOnStop ? kStatusMessungLogo : kStatusMessungIdle;
}

// ---------------------------------------------------------------------------------------------
// Readiness and the channel mode

void RunController::UpdateReadiness() {
    const AudioSettings& audio = m_env.settings.audio;
    ReadinessInput input;
    // Reads the input state, the two-input flag, both input identities, the time and the
    // regulation's slots into one input, then hands the result to the display.
    input.inputRunning = m_env.audio.test(InputRunning);
    input.twoInputs = m_inputAssign == 3;
    // A JACK reference port that is unset (negative) or the same as the measuring port counts as a
    // reference input problem.
    input.referenceInputProblem =
        audio.ioMode == kIoModeJack && (audio.asioInputIdV < 0 || audio.asioInputIdV == audio.asioInputId);
    input.calibrationInput = CalibrationInputIdentity(m_env.settings.calibration);
    input.currentInput = m_env.steps.CurrentInputIdentity();
    input.now = m_env.clock.NowCorrected();
    input.regulationSlots = m_env.engine.regulation().messungen;
    m_readiness = dezimo::UpdateReadiness(input, m_env.current);
    m_env.display.ReadinessChanged(m_readiness);
}

bool RunController::AllowsTwoInputs() const {
    const AudioSettings& audio = m_env.settings.audio;
    switch (audio.ioMode) {
        case kIoModeAlsa:
        case kIoModePulse:
            return true;
        case kIoModeJack:
            return audio.asioInputIdV >= 0 && audio.asioInputIdV != audio.asioInputId;
        default:
            return false;
    }
}

void RunController::SetInputAssign(int mode) {
    // Two inputs only when the mode allows them; any other request falls back to 1. An unchanged
    // mode returns before the audio input is restarted.
    mode = mode == 3 && AllowsTwoInputs() ? 3 : 1;
    if (mode == m_inputAssign) {
        return;
    }
    m_inputAssign = mode;
    m_env.settings.audio.inputAssign = mode;
    m_env.engine.setInputAssign(mode);
    m_env.steps.RestartAudioInput(mode);
}

bool RunController::ChangeMicCount(bool ask, bool twoMics) {
    if (m_phase != RunPhase::Idle) {
        return false;
    }
    const bool present = m_inputAssign == 3;
    bool chosen = twoMics;
    // Asks only when the count would change; declining keeps the present count.
    if (ask && twoMics != present) {
        const int question = twoMics ? kTextUseTwoMicsQuestion : kTextStopSecondMicQuestion;
        if (m_env.ui.ShowMyMessage(GetText(question), kTextChangeBasicConfiguration, kTextUse, kTextCancel,
                                   0) == MessageButton::Left) {
            if (twoMics) {
                // Both microphones must be calibrated again.
                m_env.current.SetCalTime(0.0);
                m_env.current.SetVMicCalTime(0.0);
            }
            // A change in either direction discards the correction data and its locations.
            ResetKorrData(m_env.current);
            m_env.steps.ClearCorrectionLocations();
        } else {
            chosen = present;
        }
    }
    // Without asking, the chosen count is always passed on, and SetInputAssign still ignores an
    // unchanged mode.
    if (!ask || chosen != present) {
        SetInputAssign(chosen ? 3 : 1);
    }
    m_env.commands.PostCommand(kCmdReadiness, 0);
    return true;
}

void RunController::restoreInputAssign() {
    SetInputAssign(m_inputAssignLatch);
}

// ---------------------------------------------------------------------------------------------
// Notifications

void RunController::HandleCommand(int code, std::int64_t arg) {
    switch (code) {
        case kCmdRedrawGraph:
            m_env.display.RedrawGraph();
            break;
        case kCmdApproachAlarm:
            // The alarm shows only during a measurement and when aeMode is not 0, which also
            // chooses how it is shown.
            if (GetMessungLaeuft() && m_env.settings.display.aeMode != 0) {
                m_env.display.ApproachAlarm(m_env.settings.display.aeMode);
            }
            break;
        case kCmdInputAssign:
            SetInputAssign(static_cast<int>(arg));
            break;
        case kCmdRefreshMaxima:
            m_env.display.RefreshMaxima();
            break;
        case kCmdReadiness:
            UpdateReadiness();
            break;
        case kCmdDefaultRecordMissing:
            defaultRecordMissing();
            break;
        case kCmdNewLevels:
            // Only notifications with values read the levels; the display is told of new levels in
            // both cases.
            if (arg == kNewLevelsWithValues) {
                readNewLevels();
            }
            m_env.display.LevelsChanged();
            break;
        case kCmdNewMaxPeak:
            if (GetMessungLaeuft()) {
                // The maxima are read from the engine before m_csMain is taken, the same order
                // readNewLevels keeps.
                const double maxPeak = m_env.levels.GetMaxPeak();
                const TDateTime maxPeakTime = m_env.levels.GetMaxPeakTime();
                std::lock_guard lock(m_csMain);
                m_main.maxPeak = maxPeak;
                m_main.maxPeakTime = maxPeakTime;
            }
            break;
        case kCmdValueRecords:
            storeNewValues(static_cast<std::int32_t>(arg));
            break;
        case kCmdNewMaxLeq:
            if (GetMessungLaeuft()) {
                const double maxLeq = m_env.levels.GetMaxLeq();
                const TDateTime maxLeqTime = m_env.levels.GetMaxLeqTime();
                const double maxLeqK = m_env.levels.GetMaxLeqK();
                const TDateTime maxLeqKTime = m_env.levels.GetMaxLeqKTime();
                {
                    std::lock_guard lock(m_csMain);
                    m_main.maxLeq = maxLeq;
                    m_main.maxLeqTime = maxLeqTime;
                    m_main.maxLeqK = maxLeqK;
                    m_main.maxLeqKTime = maxLeqKTime;
                }
                m_env.commands.PostCommand(kCmdRefreshMaxima, 0);
            }
            break;
        case kCmdBlockClosed:
            // A positive arg stores the closed block. Zero means the block grid has just been set
            // up, which alone lets the next-interval memo line be written.
            if (arg > 0) {
                storeBlock();
            }
            showNextBlockEnd(arg == 0);
            break;
        case kCmdTimedStop:
            if (GetMessungLaeuft()) {
                StopMessung(static_cast<StopMode>(arg));
            }
            break;
        case kCmdLeqOverLimitInBlock:
            leqOverLimitInBlock();
            break;
        case kCmdPeakState:
        case kCmdLeqKState:
        case kCmdLeqState:
            limitEvent(SlotOfLimitStateCommand(code), static_cast<int>(arg));
            break;
        case kCmdEngineError:
            engineError(arg);
            break;
        case kCmdSecureSave:
            secureSave();
            break;
        default:
            break;
    }
}

MainValues RunController::GetMainValues() const {
    std::lock_guard lock(m_csMain);
    return m_main;
}

void RunController::readNewLevels() {
    // Read from the engine first, then published under csMain: the two locks are not nested.
    MainValues v;
    m_env.levels.GetLeq(v.leq, v.leqFactor);
    m_env.levels.GetLeqk(v.leqK, v.leqKCount);
    v.leq120 = m_env.levels.GetLeq120();
    v.leqFull = m_env.levels.GetLeqFull();
    m_env.levels.GetPeak(v.peak1, v.peak2);
    {
        std::lock_guard lock(m_csMain);
        m_main.leq = v.leq;
        m_main.leqFactor = v.leqFactor;
        m_main.leqK = v.leqK;
        m_main.leqKCount = v.leqKCount;
        m_main.leq120 = v.leq120;
        m_main.leqFull = v.leqFull;
        m_main.peak1 = v.peak1;
        m_main.peak2 = v.peak2;
    }
    const TDZPreset regulation = m_env.engine.regulation();
    // peak1 is linear, so 20·log10 plus the peak correction gives dB: 0.5 gives about -6.02 dB
    // plus the correction. Zero or less gives -HUGE_VAL, which is below any limit.
    const double peakDb =
        v.peak1 > 0.0 ? 20.0 * std::log10(v.peak1) + m_env.engine.GetKorr(kSlotPeak) : -HUGE_VAL;
    const std::array<double, 3> levels{v.leq, v.leqK, peakDb};
    std::array<ApproachInput, 3> slots;
    for (int slot = 0; slot < 3; ++slot) {
        slots[slot] = {regulation.messungen[slot].Status == kStatusMonitored,
                       m_env.engine.GetLimitCorrected(slot), levels[slot]};
    }
    // The alarm is posted rather than shown here, so HandleCommand decides on showing it.
    if (m_approach.update(GetMessungLaeuft(), m_env.settings.display.aeLimit, slots)) {
        m_env.commands.PostCommand(kCmdApproachAlarm, 0);
    }
}

// Value records n are numbered by the calculator from its last reset, and stored by their
// numbers, in order, whatever their local time stamps say: a clock step (the end of summer time
// repeats an hour) loses no record. A repeated notification stores nothing. The calculator was
// reset during the measurement (a new audio start, a restarted calculator) and counts from 1
// again when the record numbered like the last one stored is another record, or is gone while
// the notification names a lower number.
void RunController::storeNewValues(std::int32_t n) {
    if (!GetMessungLaeuft()) {
        return;
    }
    TSaveIT6 newest;
    if (!storeValuesUpTo(n, newest)) {
        return;
    }
    m_env.commands.PostCommand(kCmdSecureSave, 0);
    m_env.shown.AddWert(newest);
    m_env.commands.PostCommand(kCmdRedrawGraph, 0);
}

bool RunController::calculatorWasReset(std::int32_t n) const {
    // Before the first record of this run is stored, no reset can be detected.
    if (m_lastStoredValue < 0) {
        return false;
    }
    TSaveIT6 sameNumber;
    // If the last stored number is still in the ring, a different time stamp means the number now
    // names another record. If it is gone, a lower n means counting restarted.
    if (m_env.levels.GetSaveData(m_lastStoredValue, sameNumber)) {
        return sameNumber.TimeStamp != m_lastStoredValueTime;
    }
    return n < m_lastStoredValue;
}

bool RunController::storeValuesUpTo(std::int32_t n, TSaveIT6& newest) {
    if (calculatorWasReset(n)) {
        // Setting 0 makes the loop below start again at record 1.
        m_lastStoredValue = 0;
    }
    bool stored = false;
    // Never further back than n - aMax: records older than that are out of reach, and those up to
    // the last stored one are already in the record.
    const std::int32_t first = std::max(m_lastStoredValue + 1, n - TWertCreate::aMax);
    for (std::int32_t i = first; i <= n; ++i) {
        TSaveIT6 record;
        if (!m_env.levels.GetSaveData(i, record)) {
            continue;  // left the ring of 20 already
        }
        // m_lastStoredValue below 0 means nothing has been stored since the start.
        if (m_lastStoredValue < 0 && record.TimeStamp <= m_runStart) {
            continue;  // from the calculation before the start (its reset was still pending)
        }
        // Each record carries the clips counted since the previous stored record, with a latch of
        // its own separate from the blocks'.
        const std::int32_t clips = m_env.meter.ClipCounter();
        record.clipCount = clips - m_werteClipLatch;
        m_werteClipLatch = clips;
        m_env.running.AddWert(record);
        m_lastStoredValue = i;
        m_lastStoredValueTime = record.TimeStamp;
        newest = record;
        stored = true;
    }
    return stored;
}

bool RunController::storeClosedBlock(TBlockDaten7& block) {
    // A block is recognised by its start time, so a repeated notification of the same block stores
    // nothing.
    if (m_blockStored && block.start == m_lastStoredBlockStart) {
        return false;  // this block is in the record already
    }
    const std::int32_t clips = m_env.meter.ClipCounter();
    block.clipCount = clips - m_blockClipLatch;
    m_blockClipLatch = clips;
    m_env.running.AddBlock(block);
    m_env.shown.AddBlock(block);
    m_blockStored = true;
    m_lastStoredBlockStart = block.start;
    return true;
}

void RunController::storeBlock() {
    if (!GetMessungLaeuft()) {
        return;
    }
    bool stored = false;
    TBlockDaten7 block;
    {
        std::lock_guard lock(m_csMain);
        block = m_env.levels.GetBlockData();
        stored = storeClosedBlock(block);
    }
    // Exceedances are entered only for a newly stored block, after m_csMain has been released.
    if (stored) {
        m_env.steps.EnterBlockExceedances(m_env.running, block);
    }
}

void RunController::showNextBlockEnd(bool blockGridSetUp) {
    const TDateTime next = m_env.levels.GetNextBlockTimeLocal();
    m_env.display.NextBlockEnd(next);
    // The next-interval memo line is written at most once per pending flag, and only right after
    // the grid has been set up during a measurement.
    if (blockGridSetUp && m_nextBlockMemoPending && GetMessungLaeuft()) {
        m_nextBlockMemoPending = false;
        addMemoLine(GetText(kTextNextInterval) + FormatTimeOfDay(next));
    }
}

void RunController::secureSave() {
    if (!GetMessungLaeuft()) {
        return;
    }
    const TDateTime now = m_env.clock.NowCorrected();
    // TDateTime counts days, so times 86400 gives seconds: 0.01 day is 864 s, a full backup if the
    // save interval is shorter.
    const bool fullBackup = (now - m_lastBackup) * 86400.0 > m_env.engine.GetSaveIntervalSec();
    if (fullBackup) {
        m_lastBackup = now;
    }
    m_env.running.SetLEQ120(m_env.levels.GetLeq120());
    m_env.running.SetLeqFull(m_env.levels.GetLeqFull());
    reportBackup(m_env.steps.SecSave(m_env.running, fullBackup), fullBackup);
}

// The measurement goes on when the backup fails; the user learns of it once, and again only
// after a full backup has worked in between.
void RunController::reportBackup(const Status& backup, bool fullBackup) {
    if (backup) {
        // Success clears the failing flag only after a full backup, so that the next failure is
        // reported again.
        m_backupFailing = m_backupFailing && !fullBackup;
    } else if (!m_backupFailing) {
        m_backupFailing = true;
        addMemoLine(GetText(kTextSaveProblem) + " " + backup.error());
    }
}

void RunController::limitEvent(int slot, int newState) {
    const LimitTransition change = m_limitStates.update(slot, newState);
    if (change == LimitTransition::None) {
        return;
    }
    // Reported only when the record logs this slot. Peak changes count even outside a measurement,
    // the other slots only during one.
    const bool reported = m_env.current.InsProtokoll(slot) && (slot == kSlotPeak || GetMessungLaeuft());
    if (change == LimitTransition::Begins) {
        if (reported) {
            SpecialEvent(GetText(kTextExceedance) + " " + slotLabel(slot), true, false);
            // Recordings belong to a measurement: a peak exceedance outside one records nothing.
            if (m_env.settings.recorder.recordOnExceedance && GetMessungLaeuft()) {
                for (const RecorderEvent& event : m_env.steps.StartRecording(m_env.running.GetSaveName())) {
                    SpecialEvent(event.text, event.balloon, false);
                }
            }
        }
    } else if (change == LimitTransition::Ends) {
        // Any end extends a running recording, whether or not the change is reported.
        if (m_env.steps.RecorderRunning()) {
            m_env.steps.ExtendRecording();
        }
        // With fixed blocks, the Leq's return below its limit is not announced.
        if (reported && !(slot == kSlotLeq && fixedBlocks())) {
            SpecialEvent(GetText(kTextBackBelow) + " " + slotLabel(slot), false, false);
        }
    }
}

void RunController::leqOverLimitInBlock() {
    // With fixed blocks, an Leq over its limit becomes a memo line with the time it rose;
    // otherwise only the maxima are refreshed.
    if (GetMessungLaeuft() && fixedBlocks()) {
        addMemoLine(m_env.running.GetLEQLabel(CurrentLang()) + " > " +
                    std::to_string(m_env.running.GetMaxLEQ()) + " dB " + GetText(kTextFrom) + " " +
                    FormatTimeOfDay(m_env.calculator.GetLeqHighTime()));
    } else {
        m_env.commands.PostCommand(kCmdRefreshMaxima, 0);
    }
}

void RunController::engineError(std::int64_t reason) {
    const EngineErrorReport report = m_engineErrors.Describe(reason);
    SpecialEvent(report.eventText, report.announce, report.announce);
    if (reason == kEngineRecordFirstAssignCrash) {
        // A recording that could not be written: the measurement goes on, the memo says why.
        for (const std::string& problem : m_env.steps.RecorderProblems()) {
            addMemoLine(problem);
        }
    }
    // A restart passes the network offset again and logs a follow-up event without a balloon or
    // message box.
    if (report.restartCalculator) {
        m_env.calculator.Restart(m_env.clock.networkOffsetMs());
        SpecialEvent(report.restartedText, false, false);
    }
}

void RunController::defaultRecordMissing() {
    // The record is reinitialised, then the engine's regulation is applied again so that the
    // record fields and offsets match it.
    m_env.current.InitValues();
    m_env.steps.ClearCorrectionLocations();
    (void)ApplySettings(m_env.engine.regulation());  // refused only while measuring
}

void RunController::SpecialEvent(const std::string& eventText, bool showIcon, bool showNoRun) {
    const TDateTime now = m_env.clock.NowCorrected();
    const bool measuring = GetMessungLaeuft();
    if (measuring) {
        // Only the record of a running measurement keeps the event; the event list and display
        // always get it.
        m_env.running.AddSms(eventText);
    }
    const std::string line = FormatTimeOfDay(now) + ": " + eventText;
    m_eventList.push_front(line);
    m_env.display.EventAdded(line);
    if (measuring && showIcon) {
        m_env.display.Balloon(eventText, now);
    }
    // Outside a measurement, showNoRun turns the event into a message box, since balloons appear
    // only while measuring.
    if (!measuring && showNoRun) {
        m_env.ui.ShowMyMessage(eventText, kTextProductName, kTextUnderstood, 0, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Helpers

std::string RunController::slotLabel(int slot) const {
    return TDZPresetHandler::GetInfo(m_env.engine.regulation(), slot);
}

bool RunController::fixedBlocks() const {
    // Fixed blocks means that the engine reports a positive Leq sample count.
    return m_env.engine.GetLeqSamples() > 0;
}

void RunController::addMemoLine(const std::string& line) {
    m_memo.push_back(line);
    m_env.display.MemoLine(line);
}

void RunController::reportSettingsProblem(const Status& status) {
    // Only a failed status adds a line; a success adds nothing.
    if (!status) {
        addMemoLine("Settings: " + status.error());
    }
}

}  // namespace dezimo
