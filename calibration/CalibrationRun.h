#pragma once
// One calibration or function test of one microphone, without any window: the live check of the
// input, the measurement of 25 s (18.75 s for a function test) and its result. The dialog, the
// command-line tool and the tests drive it the same way: every 250 ms they read the engine's
// levels for the microphone (CalibrationLevels) and pass them to `tick`.
//
// Live check: the C-weighted peak amplitude p and the slow RMS r give the peak level P (mean of
// the last two p^2), the implied maximum level refVal - P and the crest factor P - 20 log10 r.
// A calibration needs a signal above -60 dBFS with a plausible crest (|crest| <= 50 dB); a
// function test needs a sine's crest (2..4 dB) and an implied maximum within 10 dB of the last
// logged calibration. Six good ticks in a row make the run ready to measure.
//
// Measurement: at tick 9 the slow RMS fixes a window of +-1.5 dB; from tick 10 a level outside
// it aborts the run (level fluctuation). Ticks 10.. sum the peak energy (calculated maximum),
// ticks 61.. the short-Leq energy (10 s window: the first 15 s fill it with the calibrator's
// signal). The calibration value is refVal minus the level of that energy in the engine's level
// scale (ExchangeFactor), so that a measurement of the calibrator afterwards reads refVal.
//
// Thread affinity: one owner thread (the user-interface thread or the CLI's main thread).

#include <optional>
#include <string>

namespace dezimo {

// What the run is for. Values cross no boundary.
enum class CalibrationPurpose { Calibration, CheckBefore, CheckAfter };
// How the reference level is given: an acoustic calibrator, or the reading of a sound level meter
// beside the microphone while a 1 kHz sine plays (the record's `KALART` 0 and 1).
enum class CalibrationKind { Calibrator = 0, LevelMeter = 1 };
enum class Microphone { Measuring, Reference };

// The engine's values for the microphone being calibrated, read every 250 ms; linear, relative
// to full scale, with level offsets 0.
struct CalibrationLevels {
    double peak = 0.0;            // largest C-weighted peak amplitude since the last read
    double rmsSlow = 0.0;         // slow (1 s) RMS
    double shortLeqEnergy = 0.0;  // mean energy over the short-Leq window (10 s), engine scale
};

struct CalibrationSetup {
    CalibrationPurpose purpose = CalibrationPurpose::Calibration;
    CalibrationKind kind = CalibrationKind::Calibrator;
    Microphone microphone = Microphone::Measuring;
    double refVal = 94.0;              // nominal level of the calibrator (or the meter's reading), dB
    double highestLimitDb = 0.0;       // highest limit of the active regulation (largest `Rot`)
    double storedCalibrationDb = 0.0;  // `Last_Result`: the calibration a function test checks
    // The newest calibration of the calibration log, when there is one.
    std::optional<double> loggedCalibrationDb;
};

// The accepted range of a nominal level or meter reading, dB.
inline constexpr double kMinReferenceLevelDb = 30.0;
inline constexpr double kMaxReferenceLevelDb = 170.0;
// Period of the ticks, and the ticks of the measurement.
inline constexpr int kCalibrationTickMs = 250;
inline constexpr int kCalibrationTicks = 100;
inline constexpr int kFunctionCheckTicks = 75;
// Good live-check ticks in a row before the measurement may start.
inline constexpr int kGoodTicksToMeasure = 6;
// A calibration further than this from the logged one is pointed out (dB).
inline constexpr double kLogDeviationNoticeDb = 0.25;
// `calLogDif` before it is computed (function tests never compute it).
inline constexpr double kLogDifferenceUnknown = -1000.0;

enum class CalibrationPhase {
    Prepared,   // waiting for the live check to start
    LiveCheck,  // checking the input; may start measuring once ready
    Measuring,
    Finished,  // a result exists
    Aborted,   // the level wandered by more than 1.5 dB
};

// The six lamps of a calibration's live check (1 = far too quiet for the regulation's limits,
// 6 = plenty of headroom) and their colours; a function test shows lamps 1 and 2 only.
enum class LampColour { Off, Red, Yellow, Green };

struct LiveCheckState {
    bool evaluated = false;  // false until the ring of two peaks has been filled once
    bool inputGood = false;
    double peakDb = -100.0;         // current peak level c, dBFS
    double impliedMaximumDb = 0.0;  // vWert = refVal - P
    double crestDb = 200.0;
    double logDistanceDb = 0.0;  // function test: |vWert - logged calibration|
    int lamp = 0;                // calibration: 1..6 the lit lamp, 0 none
    LampColour lampColour = LampColour::Off;
    int goodTicks = -1;
    int levelStatus = 0;     // function test: 100 = level plausible, 0 = not
    bool crestGood = false;  // function test: the crest of a sine (2..4 dB)
};

// The result of a measurement.
struct CalibrationResult {
    double calibrationDb = 0.0;        // calRes = refVal - messVal
    double measuredLevelDb = 0.0;      // messVal, dB re full scale in the engine's scale
    double peakLevelDb = 0.0;          // cMess, dB re full scale
    double calculatedMaximumDb = 0.0;  // maxDb = refVal - cMess, truncated to whole dB
    double crestDb = 0.0;              // cMess - messVal
    // Calibration of M: the regulation's highest limit exceeds the calculated maximum.
    bool headroomTooLow = false;
    // Function test: |calRes - stored calibration|.
    double checkDeviationDb = 0.0;
    // Calibrator calibration of M: calRes - the logged calibration; kLogDifferenceUnknown when
    // not computed. `logNotice`: its magnitude exceeds kLogDeviationNoticeDb.
    double logDifferenceDb = kLogDifferenceUnknown;
    bool logNotice = false;
};

class CalibrationRun {
public:
    explicit CalibrationRun(const CalibrationSetup& setup);

    const CalibrationSetup& setup() const { return m_setup; }
    CalibrationPhase phase() const { return m_phase; }
    bool isFunctionCheck() const { return m_setup.purpose != CalibrationPurpose::Calibration; }

    // Starts (or restarts) the live check; forgets any earlier measurement.
    void startLiveCheck();
    // One 250 ms tick of the live check or the measurement; ignored in the other phases.
    void tick(const CalibrationLevels& levels);
    // Six good live-check ticks in a row.
    bool readyToMeasure() const;
    // Starts the measurement when ready; false otherwise.
    bool startMeasurement();

    const LiveCheckState& liveCheck() const { return m_live; }
    // Ticks of the measurement done, of its total.
    int ticksDone() const { return m_sampleCounter; }
    int ticksTotal() const { return m_maxSamples; }
    // Seconds left of the measurement, rounded up.
    int remainingSeconds() const;
    // The result once the phase is Finished.
    const std::optional<CalibrationResult>& result() const { return m_result; }

private:
    void liveTick(const CalibrationLevels& levels);
    void measureTick(const CalibrationLevels& levels);
    void finish();

    CalibrationSetup m_setup;
    CalibrationPhase m_phase = CalibrationPhase::Prepared;
    LiveCheckState m_live;
    // Live check: ring of the last two p^2.
    double m_peakRing[2] = {0.0, 0.0};
    int m_ringPos = 0;
    bool m_ringFull = false;
    // Measurement.
    int m_maxSamples;
    int m_sampleCounter = 0;
    double m_lowLimit = 0.0, m_highLimit = 0.0;
    double m_peakSum = 0.0, m_leqSum = 0.0;  // cLatch, lLatch
    int m_peakCount = 0, m_leqCount = 0;     // iCCounter, iACounter
    std::optional<CalibrationResult> m_result;
};

// The nominal level or meter reading typed by the user, in the locale's notation (`decimal` is
// its separator): the value when it is a number in 30..170 dB, nothing otherwise.
std::optional<double> parseReferenceLevel(const std::string& text, char decimal);

}  // namespace dezimo
