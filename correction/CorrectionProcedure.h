#pragma once
// The procedure of the correction dialog without any window: a wizard whose steps lead through
// one of the five methods (CorrectionFactors.h), runs the comparison measurements, keeps the
// candidate places in the store (KorrLocation.h) and finally writes the result into the event
// data record. The desktop dialog shows its pages and forwards the user's actions; the web
// interface forwards the remote commands (next, repeat, cancel, generator level, generator on
// or off) to the same operations.
//
// Steps: the numbers of `CorrectionStep` are also sent to remote browsers and are fixed.
// Serial:  Method -> Duration -> Description -> Place -> (GeneratorLevel) -> Measure -> PlaceDone
//          -> List [-> further places] -> PositionDescription -> PositionPlace -> PositionMeasure
//          -> (PositiveWarning) -> Result
// Dual:    Method -> Microphones -> Duration -> Description -> PositionDescription -> PlaceDual
//          -> (GeneratorLevelDual) -> MeasureDual -> (PositiveWarning) -> List [-> further
//          places] -> Result
// None:    Method -> Description (of the measuring position) -> Result
// FromFile: Method -> File -> Result;  Direct: Method -> DirectA (-> DirectC -> DirectZ)
//          -> DirectPosition -> Calculation -> Result
//
// Time: `poll` is called by the owner's timer (every 25 ms or so); the comparison's polls, the
// generator level ramp (1 dB per 25 ms) and the 3 s delay of the error pages follow the clock,
// so tests run on a virtual clock.
//
// Thread affinity: the user-interface thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/Clock.h"
#include "common/UserInterfacePort.h"
#include "correction/ComparisonMeasurement.h"
#include "correction/CorrectionFactors.h"
#include "correction/KorrLocation.h"
#include "data/FileDialogPort.h"
#include "data/TDaten.h"

namespace dezimo {

// Wizard steps; the values are sent to remote browsers.
enum class CorrectionStep {
    Description = 1,
    Method = 2,
    Calculation = 3,
    Place = 4,
    Measure = 5,
    PositionDescription = 6,
    PositionPlace = 7,
    PositionMeasure = 8,
    LevelTooLowPlace = 9,
    Result = 10,
    GeneratorLevel = 11,
    DirectA = 12,
    DirectC = 13,
    File = 14,
    LevelTooLowPosition = 15,
    PlaceDone = 16,
    GeneratorLevelDual = 19,
    PlaceDual = 20,
    Microphones = 22,
    Duration = 24,
    Fluctuation = 25,
    MeasureDual = 26,
    PositiveWarning = 28,
    LevelTooLowDual = 29,
    List = 30,
    FurtherDescription = 32,
    FurtherPlace = 33,
    MeasureFurther = 35,
    DirectPosition = 36,
    DirectZ = 37,
    LevelTooLowFurther = 38,
};

// What the procedure asks of the program around it.
class CorrectionOutputs {
public:
    virtual ~CorrectionOutputs() = default;
    // The internal test signal on or off, and its level in dB (-90 = silence); done when the
    // call returns.
    virtual void switchTestSignal(bool on) = 0;
    virtual void setTestSignalLevel(int levelDb) = 0;
    // Whether remote browsers may control the procedure now.
    virtual void remoteControlChanged(bool allowed) = 0;
    // The test-signal output is available and an output device is chosen.
    virtual bool testSignalAvailable() const = 0;
    // At least one browser session is active.
    virtual bool browserSessionActive() const = 0;
};

// The record's values the procedure starts from.
struct CorrectionStart {
    bool canDual = false;       // two inputs assigned and the input ready
    bool allowDirect = false;   // the setting "AllowKorrCalc"
    int minLevelDbfs = -60;     // GetMinKorrSpl
    bool music = false;         // GetMusicKorr
    double calibrationM = 0.0;  // GetCalVal
    double calibrationR = 0.0;  // GetVMicCalVal
    int correctionType = kNoCorrectionType;
    std::string positionText;                           // text 8
    std::string directTextA, directTextC, directTextZ;  // texts 1, 2, 4 (after a direct entry)
    std::string calculationText;
    CorrectionFactors factors;  // the record's factors, prefilling the direct entry
    std::string fileName;       // the file the factors were taken from, or the data folder
};
CorrectionStart correctionStartFrom(const TDaten& record);

enum class CorrectionEnd { Running, Ok, Cancelled };

// The durations offered, s.
inline constexpr int kCorrectionDurations[] = {15, 30, 45, 60, 120};
inline constexpr int kMinGeneratorLevelDb = -60;
inline constexpr int kSilenceLevelDb = -90;
inline constexpr int kErrorPageDelayMs = 3000;
inline constexpr int kRampStepMs = 25;

class CorrectionProcedure {
public:
    CorrectionProcedure(const Clock& clock, UserInterfacePort& ui, FileDialogPort& files,
                        CorrectionOutputs& outputs, ComparisonEngine& engine, TKorrLocation& store,
                        CorrectionStart start);
    ~CorrectionProcedure();

    // Opening: the question about earlier places; the procedure starts on the method page or on
    // the list of the reused places. False when it ended at once (cancelled).
    bool open();

    // --- state for the pages ---
    CorrectionStep step() const { return m_step; }
    CorrectionEnd end() const { return m_end; }
    int method() const { return m_method; }
    bool dual() const { return m_method == static_cast<int>(CorrectionMethod::Dual) && m_start.canDual; }
    const CorrectionStart& start() const { return m_start; }
    bool nextVisible() const;
    bool centreVisible() const;
    // Text ids of the left, centre and right button.
    int leftTextId() const;
    int centreTextId() const;
    int rightTextId() const;
    // The description box and whether its first line is long enough.
    const std::string& text() const { return m_text; }
    bool textAccepted() const;
    const CorrectionFactors& factors() const { return m_factors; }
    TDateTime factorTime(int weightingBit) const;
    bool useGenerator() const { return m_useGenerator; }
    int generatorLevel() const { return m_generatorLevel; }
    int duration() const { return m_store.GetDauer(); }
    // The error or warning page: header text, body, and whether it is an info (not an error).
    const std::string& warnHeader() const { return m_warnHeader; }
    const std::string& warnText() const { return m_warnText; }
    bool warnIsInfo() const { return m_warnIsInfo; }
    // Progress line while measuring ("Vorbereitung", "Restdauer 12s", "Fertig").
    const std::string& progress() const { return m_progress; }
    // Live level differences dB while measuring (none before values exist).
    std::optional<CorrectionFactors> liveDifferences() const;
    // Method page: choices offered.
    bool offers(CorrectionMethod method) const;
    // File page: the description of the selected file, and whether it can be taken.
    const std::string& fileInfo() const { return m_fileInfo; }
    // Direct entry: a box's text is not a number.
    bool directInvalid(int weightingBit) const;
    bool remoteAllowed() const { return m_useIp; }
    bool browserSessionActive() const { return m_outputs.browserSessionActive(); }
    bool testSignalAvailable() const { return m_outputs.testSignalAvailable(); }
    // The candidate place being measured (imText).
    const std::string& placeText() const { return m_placeText; }
    // The stored candidate places.
    const TKorrLocation& places() const { return m_store; }
    // Whether remote browsers may control the procedure now.
    bool isIpEnabled() const;

    // --- the user's actions ---
    void chooseMethod(CorrectionMethod method);
    void setText(const std::string& text);
    void setDuration(int seconds);
    void setUseGenerator(bool on);
    void setGeneratorLevel(int levelDb);
    void rampGeneratorTo(int levelDb);
    void setUseIp(bool on);
    // Direct entry of a factor (bit 1 A, 2 C, 4 Z) in the locale's notation.
    void setDirectFactor(int weightingBit, const std::string& text, char decimal);
    void setCalculationText(const std::string& text) { m_start.calculationText = text; }
    void selectFile(const std::string& path);
    void next();
    void centre();
    void cancel();
    // The left button: back to the candidate-place list where it reads "Zurück", else cancel.
    void back();
    // Asks whether to delete the place and deletes it when confirmed.
    void removePlace(int id);
    // The timers: comparison polls, level ramp, error-page delay.
    void poll();

    // Remote commands: 302 repeat (centre), 303 next, 305 cancel, 306 generator level
    // (0 down, 1 up, n > 1: -n dB), 307 generator on (n > 0) or off.
    void remoteCommand(int code, int n);
    // The status string for remote browsers.
    std::string webString() const;

    // After Ok: writes the result into the record.
    void storeResult(TDaten& record) const;
    // The correction type to keep after a cancel (the method when the list was shown), -1 none.
    int cancelMode() const { return m_cancelMode; }

private:
    void go(CorrectionStep step);
    void showMethodPage();
    bool askReuse();
    void startComparison(ComparisonPlace place);
    void pollComparison();
    void finishCandidate();
    void finishPosition();
    void positiveCheck();
    void afterPositive();
    void storePlace();
    void showList();
    void enterPlaceStep(CorrectionStep levelStep, CorrectionStep measureStep);
    void startRampThenMeasure(CorrectionStep measureStep);
    void levelTooLow();
    void fluctuation();
    void takeFile();
    std::string placeSummary() const;

    const Clock& m_clock;
    UserInterfacePort& m_ui;
    FileDialogPort& m_files;
    CorrectionOutputs& m_outputs;
    ComparisonEngine& m_engine;
    TKorrLocation& m_store;
    CorrectionStart m_start;

    CorrectionStep m_step = CorrectionStep::Description;
    CorrectionEnd m_end = CorrectionEnd::Running;
    int m_method = kNoCorrectionType;
    int m_fileMethod = kNoCorrectionType;
    int m_cancelMode = kNoCorrectionType;
    std::string m_text;
    std::string m_placeText;     // imText
    std::string m_positionText;  // eOrtText
    CorrectionFactors m_factors;
    CorrectionFactors m_direct;
    WeightedRms m_loud;  // me*: the loudest place's RMS values
    TDateTime m_loudTime = 0.0;
    TDateTime m_date = 0.0;                       // KorrDate
    TDateTime m_positionTime = 0.0;               // eGetTime
    TDateTime m_times[4] = {0.0, 0.0, 0.0, 0.0};  // A, C, Z, position (file and direct entry)
    std::string m_texts[3];                       // ktA, ktC, ktZ
    TDateTime m_referenceCalibrationDate = 0.0;
    std::string m_fileName;
    bool m_fileReadable = false;
    std::string m_fileInfo;
    bool m_useGenerator = false;
    bool m_generatorFixed = false;
    int m_generatorLevel = kMinGeneratorLevelDb;
    int m_rampTarget = kMinGeneratorLevelDb;
    std::int64_t m_rampDueMs = -1;  // -1: no ramp
    std::optional<CorrectionStep> m_afterRamp;
    bool m_useIp = false;
    bool m_nextShown = true;
    bool m_centreShown = false;
    std::int64_t m_revealDueMs = -1;  // error page: the button leading on appears then
    std::string m_warnHeader, m_warnText;
    bool m_warnIsInfo = false;
    std::string m_progress;
    std::unique_ptr<ComparisonMeasurement> m_comparison;
    std::int64_t m_pollDueMs = -1;
    CorrectionStep m_measuringStep = CorrectionStep::Measure;
};

}  // namespace dezimo
