#pragma once
// The measurement run control: when a measurement may start (readiness), how it starts, what it
// does with the calculator's notifications while it runs (value and block records into the
// running record, maxima, limit events, the approach alarm, backups), and how it stops and
// finishes. It also applies the level offsets that connect calibration and correction factors
// to the calculator.
//
// The controller owns no threads and no windows. The program shell (or dezimo-cli) creates the
// engine, the records and the settings, wires them in through `RunEnvironment`, and hands every
// command code it receives on its command sink to `HandleCommand`. Questions and notices go
// through the user-interface port; the steps of other parts of the program (dialogs, backups,
// recorder, network time) through `RunSteps`; what the displays should show through
// `RunDisplay`.
//
// Records: the event data record `current` (the program's `Default.dzm`: calibration,
// correction, event data, and the regulation of the last start), the record of the running
// measurement `running`, and the display copy `shown` (what the graph draws).
//
// Thread affinity: every member runs on the user-interface thread (or the headless main loop),
// except GetMessungLaeuft, NeedHighSpeed and GetMainValues, which any thread may call.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "app/control/ApproachAlarm.h"
#include "app/control/EnginePorts.h"
#include "app/control/LevelOffsets.h"
#include "app/control/LimitEvents.h"
#include "app/control/Readiness.h"
#include "app/control/RunDisplay.h"
#include "app/control/RunEngineSettings.h"
#include "app/control/RunMarkers.h"
#include "app/control/RunSteps.h"
#include "common/Clock.h"
#include "common/CommandSink.h"
#include "common/Result.h"
#include "common/UserInterfacePort.h"
#include "data/TDaten.h"
#include "display/EngineErrorReport.h"
#include "engine/SampleRings.h"
#include "engine/WertCreate.h"
#include "regulation/Preset.h"
#include "regulation/TDZPresetHandler.h"
#include "settings/DezimoSettings.h"
#include "settings/SettingsStore.h"

namespace dezimo {

// Everything the controller works with; all objects outlive the controller.
struct RunEnvironment {
    Clock& clock;
    TDaten& current;
    TDaten& running;
    TDaten& shown;
    RunEngineSettings& engine;
    TWertCreate& levels;
    CalculatorControl& calculator;
    InputMeter& meter;
    const AudioFlags& audio;
    CommandSink& commands;
    UserInterfacePort& ui;
    DezimoSettings& settings;
    SettingsStore& store;
    RunSteps& steps;
    RunDisplay& display;
    RunFolders folders;
};

// How a measurement stops (`StopMessung`). The values cross a boundary: the calculator posts
// Timed as the argument of its timed-stop command.
enum class StopMode {
    Ask = 1,    // requested by the user: asks first
    NoAsk = 2,  // without asking (session end): finishes with an emergency copy
    Timed = 3,  // the timed end from the calculator
};

// `statusMessung` values the run control sets.
inline constexpr int kStatusMessungIdle = 0;
inline constexpr int kStatusMessungRunning = 2;
inline constexpr int kStatusMessungLogo = 6;

// The phases of a run: idle; running; stopped and waiting for the finish (end dialog open).
enum class RunPhase { Idle, Running, Stopped };

// The current values the displays and remote outputs read (under `csMain`).
struct MainValues {
    double leq = 0.0;        // dB
    double leqFactor = 0.0;  // elapsed part of the Leq window, 0..1
    double leqK = 0.0;       // dB
    std::int32_t leqKCount = 0;
    double leq120 = 0.0;
    double leqFull = 0.0;
    double peak1 = 0.0;  // linear, full scale 1.0 (dB = 20 log10(peak) + LevelOffset[2])
    double peak2 = 0.0;
    double maxLeq = 0.0;
    TDateTime maxLeqTime = 0.0;
    double maxLeqK = 0.0;
    TDateTime maxLeqKTime = 0.0;
    double maxPeak = 0.0;  // `maxPeak`, `maxPeakTime` of the measurement
    TDateTime maxPeakTime = 0.0;
};

class RunController {
public:
    explicit RunController(const RunEnvironment& env);
    RunController(const RunController&) = delete;
    RunController& operator=(const RunController&) = delete;

    // --- Level offsets and the regulation ---
    // Checks the stored calibration, function-check and correction values (repairing and
    // reporting unusable ones), sets LevelOffset[0..2], posts 15 and resets the calculator.
    // Returns the sources that were valid (not repaired).
    OffsetSources ApplyLevelOffsets();
    // Makes `currentPreset` the active regulation and hands its numbers to the event data record
    // and the engine. Not while a measurement runs, and not a preset with values outside their
    // ranges (checkPreset): both return an error and change nothing.
    Status ApplySettings(const TDZPreset& currentPreset);
    TDZPreset ActiveRegulation() const { return m_env.engine.regulation(); }

    // --- Microphones ---
    // The basic settings choose one microphone or two (with a reference microphone). With `ask`,
    // a change is confirmed first ("Verwenden" / "Abbruch"): two microphones clear the calibration
    // of both and the correction factors with their places, one clears the correction factors;
    // "Abbruch" keeps the present count. Then the channel mode is set (without `ask` always) and
    // the readiness re-evaluated. Refused (false, nothing asked or changed) while a measurement
    // runs.
    bool ChangeMicCount(bool ask, bool twoMics);

    // --- Readiness ---
    void UpdateReadiness();
    const Readiness& GetReadiness() const { return m_readiness; }
    ReadinessStatus StatusID() const { return m_readiness.StatusID; }
    int noCalReason() const { return m_readiness.noCalReason; }
    const std::string& StatusHint() const { return m_readiness.StatusHint; }

    // --- Start ---
    // True when the measuring channel's 125 ms RMS is above -100 dBFS; otherwise asks text 1168
    // and is true only for "Trotzdem messen".
    bool IsLevelHighEnough();
    // Start with the active regulation after the readiness and input-level checks.
    Status aMessungStarten();
    // Start with the active regulation without those checks.
    Status aFreeStart();
    // Select the built-in DIN 15905-5 regulation, then as aMessungStarten.
    Status mmMDIN(TDZPresetHandler& handler);
    // The start itself; an error says why it did not start (the user was told already).
    Status StartMeasurement(bool autoStart);

    // --- Stop and finish ---
    void aStopMessung() { StopMessung(StopMode::Ask); }
    void StopMessung(StopMode stopMode);
    // The internal stop step (under csMain): stop the calculator, store its last value record
    // and the last block, the stop time and the maxima into the running record.
    void aufzeichnungStoppen();
    // Saves and ends the stopped measurement (NoAsk: with an emergency copy, without asking).
    Status FinishMeasurement(StopMode mode, const std::string& password);

    // --- Notifications ---
    void HandleCommand(int code, std::int64_t arg);
    // Adds a timed line to the running record (while measuring; otherwise shows a message when
    // showNoRun) and to the top of the event list; with showIcon a tray balloon while measuring.
    void SpecialEvent(const std::string& eventText, bool showIcon, bool showNoRun);

    // --- State ---
    bool GetMessungLaeuft() const { return m_messungLaeuft.load(); }
    bool NeedHighSpeed() const { return m_messungLaeuft.load(); }
    RunPhase Phase() const { return m_phase; }
    int statusMessung() const { return m_statusMessung; }
    // A settings dialog opens (`statusMessung` 6) or has closed (6 while the logo is to show when
    // idle, "bLogoOnStop", else 0). Outside a measurement only.
    void SetSettingsDialogOpen(bool open);
    // The limit state last reported for slot 0 (Leq), 1 (short Leq) or 2 (peak); -1 before the
    // first report of a measurement.
    int limitState(int slot) const { return m_limitStates.state(slot); }
    int InputAssign() const { return m_inputAssign; }
    MainValues GetMainValues() const;
    const std::deque<std::string>& EventList() const { return m_eventList; }  // newest first
    const std::vector<std::string>& Memo() const { return m_memo; }
    // The result of the last save of the running record (at the stop or the finish).
    const Status& LastSave() const { return m_lastSave; }

private:
    void SetInputAssign(int mode);
    bool AllowsTwoInputs() const;
    void restoreInputAssign();
    std::string slotLabel(int slot) const;
    bool fixedBlocks() const;
    void addMemoLine(const std::string& line);
    void reportSettingsProblem(const Status& status);

    // Every refusal of a start is shown (message window), except where the user just answered a
    // question or cancelled a dialog that led to it.
    void showRefusal(const std::string& text);
    Status refuseStart(const std::string& why);
    void copyRegulationIntoRecord(bool autoStart);
    Status prepareRecordFile(bool autoStart);
    void beginRun();

    void readNewLevels();
    void storeNewValues(std::int32_t n);
    // Stores the records up to number n that are not stored yet; false when there was none.
    bool storeValuesUpTo(std::int32_t n, TSaveIT6& newest);
    bool calculatorWasReset(std::int32_t n) const;
    void storeBlock();
    bool storeClosedBlock(TBlockDaten7& block);
    void showNextBlockEnd(bool withMemoLine);
    void secureSave();
    void reportBackup(const Status& backup, bool fullBackup);
    void limitEvent(int slot, int newState);
    void leqOverLimitInBlock();
    void engineError(std::int64_t reason);
    void defaultRecordMissing();

    RunEnvironment m_env;
    RunMarkers m_markers;

    std::atomic<bool> m_messungLaeuft{false};
    RunPhase m_phase = RunPhase::Idle;
    int m_statusMessung = kStatusMessungIdle;
    Readiness m_readiness;
    int m_inputAssign = 1;
    int m_inputAssignLatch = 1;

    LimitStates m_limitStates;
    ApproachAlarm m_approach;

    TDateTime m_runStart = 0.0;
    std::int32_t m_lastStoredValue = -1;  // -1: none stored in this run yet
    TDateTime m_lastStoredValueTime = 0.0;
    bool m_blockStored = false;
    TDateTime m_lastStoredBlockStart = 0.0;
    std::int32_t m_werteClipLatch = 0;
    std::int32_t m_blockClipLatch = 0;
    TDateTime m_lastBackup = 0.0;
    bool m_backupFailing = false;  // a backup failure was told and nothing has worked since
    bool m_nextBlockMemoPending = false;
    EngineErrorReporter m_engineErrors;
    Status m_lastSave;

    // `csMain`: guards m_main; also held while a block is fetched and stored and while the stop
    // step runs (the engine lock csWerte may be taken inside it, never the other way round).
    mutable std::mutex m_csMain;
    MainValues m_main;

    std::deque<std::string> m_eventList;
    std::vector<std::string> m_memo;
};

}  // namespace dezimo
