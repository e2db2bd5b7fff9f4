/*
 * Implements the calibration run as a state machine. `startLiveCheck` enters the live check, and
 * `tick` passes each 250 ms reading to `liveTick` or `measureTick` by phase. `startMeasurement`
 * switches to measuring once enough good ticks have come in a row, and `measureTick` calls
 * `finish` after the last tick to build the result. Both `startLiveCheck` and `startMeasurement`
 * reset `m_sampleCounter`. `parseReferenceLevel` separately checks a typed reference level.
 */
#include "calibration/CalibrationRun.h"

#include <charconv>
#include <cmath>

#include "engine/WerteVars.h"

namespace dezimo {
namespace {

// Live check of a calibration: below this peak level (dBFS) there is no calibrator signal, and
// beyond this crest (dB) it is no tone at all.
constexpr double kMinPeakDbfs = -60.0;
constexpr double kMaxCrestMagnitudeDb = 50.0;
// Live check of a function test: the crest of a sine, and the largest distance of the implied
// maximum from the logged calibration.
constexpr double kCheckCrestLowDb = 2.0;
constexpr double kCheckCrestHighDb = 4.0;
constexpr double kCheckDistanceDb = 10.0;
// Measurement: the tick whose slow RMS fixes the stability window, the first tick checked
// against it, the first tick whose short-Leq energy counts, and the window's half width as an
// amplitude factor (10^(1.5/20)).
constexpr int kWindowTick = 9;
constexpr int kFirstCheckedTick = 10;
constexpr int kFirstLeqTick = 61;
const double kWindowFactor = std::pow(10.0, 0.075);

// Every caller checks that the energy is positive first, since log10 of 0 has no finite value.
double db10(double energy) {
    return 10.0 * std::log10(energy);
}

// Lamp and colour of the implied maximum against the highest limit of the regulation.
void lightLamp(LiveCheckState& live, double limit) {
    const double v = live.impliedMaximumDb;
    // With limit 100 dB: an implied maximum of 78 lights lamp 2 (red), 102 lights lamp 4 (yellow)
    // and 112 lights lamp 5 (green). Every bound is exclusive, so exactly 100 gives lamp 4.
    if (v < limit - 20.0) {
        live.lamp = 1;
    } else if (v < limit - 5.0) {
        live.lamp = 2;
    } else if (v < limit) {
        live.lamp = 3;
    } else if (v < limit + 5.0) {
        live.lamp = 4;
    } else if (v < limit + 15.0) {
        live.lamp = 5;
    } else {
        live.lamp = 6;
    }
    live.lampColour = live.lamp <= 3   ? LampColour::Red
                      : live.lamp == 4 ? LampColour::Yellow
                                       : LampColour::Green;
}

}  // namespace

CalibrationRun::CalibrationRun(const CalibrationSetup& setup)
    : m_setup(setup), m_maxSamples(isFunctionCheck() ? kFunctionCheckTicks : kCalibrationTicks) {}

void CalibrationRun::startLiveCheck() {
    m_phase = CalibrationPhase::LiveCheck;
    // Resets `goodTicks` to -1. With the two ticks the ring needs, a steady good signal makes the
    // run ready on its eighth tick.
    m_live = LiveCheckState{};
    m_peakRing[0] = m_peakRing[1] = 0.0;
    m_ringPos = 0;
    m_ringFull = false;
    m_sampleCounter = 0;
    m_result.reset();
}

void CalibrationRun::tick(const CalibrationLevels& levels) {
    if (m_phase == CalibrationPhase::LiveCheck) {
        liveTick(levels);
    } else if (m_phase == CalibrationPhase::Measuring) {
        measureTick(levels);
    }
}

bool CalibrationRun::readyToMeasure() const {
    return m_phase == CalibrationPhase::LiveCheck && m_live.goodTicks >= kGoodTicksToMeasure;
}

bool CalibrationRun::startMeasurement() {
    if (!readyToMeasure()) {
        return false;
    }
    m_phase = CalibrationPhase::Measuring;
    m_sampleCounter = 0;
    m_peakSum = m_leqSum = 0.0;
    m_peakCount = m_leqCount = 0;
    return true;
}

int CalibrationRun::remainingSeconds() const {
    const int ticksLeft = m_maxSamples - m_sampleCounter;
    return (ticksLeft * kCalibrationTickMs + 999) / 1000;
}

void CalibrationRun::liveTick(const CalibrationLevels& levels) {
    const double p2 = levels.peak * levels.peak;
    m_peakRing[m_ringPos] = p2;
    // The position alternates 0, 1; wrapping back to 0 means both slots hold a value.
    m_ringPos = (m_ringPos + 1) % 2;
    if (m_ringPos == 0) {
        m_ringFull = true;
    }
    // The first tick after `startLiveCheck` only fills the ring; evaluation begins with the
    // second.
    if (!m_ringFull) {
        return;
    }
    LiveCheckState& live = m_live;
    live.evaluated = true;
    const double peakMean = (m_peakRing[0] + m_peakRing[1]) / 2.0;
    // Peak energies 0.01 and 0.01 give P = -20 dB; with refVal 94 the implied maximum is 114 dB.
    const double peakLevel = peakMean > 0.0 ? db10(peakMean) : -200.0;
    live.impliedMaximumDb = m_setup.refVal - peakLevel;
    // A sine of peak 0.1414 and RMS 0.1 gives P = -17.0 and a crest of about 3.0 dB.
    live.crestDb = levels.rmsSlow > 0.0 ? peakLevel - 20.0 * std::log10(levels.rmsSlow) : 200.0;
    // Unlike P, this uses only this tick's peak.
    live.peakDb = p2 > 0.0 ? db10(p2) : -100.0;

    if (!isFunctionCheck()) {
        live.inputGood = live.peakDb >= kMinPeakDbfs && std::abs(live.crestDb) <= kMaxCrestMagnitudeDb;
        if (live.inputGood) {
            lightLamp(live, m_setup.highestLimitDb);
            live.goodTicks += 1;
        } else {
            live.lamp = 0;
            live.lampColour = LampColour::Off;
            // A bad calibration tick drops to -1, but a bad function-test tick only to 0. A
            // calibration therefore needs one extra good tick after a failure.
            live.goodTicks = -1;
        }
        return;
    }
    // The newest logged calibration is preferred; the stored one is used only when the log has
    // none.
    const double reference = m_setup.loggedCalibrationDb.value_or(m_setup.storedCalibrationDb);
    live.logDistanceDb = std::abs(live.impliedMaximumDb - reference);
    live.crestGood = live.crestDb >= kCheckCrestLowDb && live.crestDb <= kCheckCrestHighDb;
    live.levelStatus = live.logDistanceDb < kCheckDistanceDb ? 100 : 0;
    live.inputGood = live.crestGood && live.levelStatus == 100;
    live.goodTicks = live.inputGood ? live.goodTicks + 1 : 0;
}

void CalibrationRun::measureTick(const CalibrationLevels& levels) {
    m_sampleCounter += 1;
    const double r = levels.rmsSlow;
    // Ticks 1 to 8 only let the level settle. Tick 9 discards any sums and centres the window on
    // its slow RMS; r = 0.1 gives limits of about 0.0841 to 0.1189.
    if (m_sampleCounter == kWindowTick) {
        m_peakSum = m_leqSum = 0.0;
        m_peakCount = m_leqCount = 0;
        m_lowLimit = r / kWindowFactor;
        m_highLimit = r * kWindowFactor;
    } else if (m_sampleCounter >= kFirstCheckedTick) {
        if (r < m_lowLimit || r > m_highLimit) {
            // The run ends here without a result, and `finish` is never reached.
            m_phase = CalibrationPhase::Aborted;
            return;
        }
        m_peakSum += levels.peak * levels.peak;
        m_peakCount += 1;
        // A calibration sums peaks over ticks 10 to 100 (91 values) and Leq over ticks 61 to 100
        // (40 values). A function test sums ticks 10 to 75 (66 values) and 61 to 75 (15 values).
        if (m_sampleCounter >= kFirstLeqTick) {
            m_leqSum += levels.shortLeqEnergy * levels.shortLeqEnergy;
            m_leqCount += 1;
        }
    }
    if (m_sampleCounter >= m_maxSamples) {
        finish();
    }
}

void CalibrationRun::finish() {
    CalibrationResult r;
    r.peakLevelDb = m_peakCount > 0 && m_peakSum > 0.0 ? db10(m_peakSum / m_peakCount) : 0.0;
    // The square root of the mean squared short-Leq energy is turned into the engine's level
    // scale.
    r.measuredLevelDb = m_leqCount > 0 && m_leqSum > 0.0
                            ? ExchangeFactor * std::log10(std::sqrt(m_leqSum / m_leqCount))
                            : 0.0;
    r.calibrationDb = m_setup.refVal - r.measuredLevelDb;
    // Truncates toward zero, so 118.7 becomes 118.
    r.calculatedMaximumDb = std::trunc(m_setup.refVal - r.peakLevelDb);
    r.crestDb = r.peakLevelDb - r.measuredLevelDb;
    const bool measuringMic = m_setup.microphone == Microphone::Measuring;
    if (isFunctionCheck()) {
        // Function tests leave `logDifferenceDb` at its unknown value.
        r.checkDeviationDb = std::abs(r.calibrationDb - m_setup.storedCalibrationDb);
    } else if (measuringMic) {
        r.headroomTooLow = m_setup.highestLimitDb > r.calculatedMaximumDb;
        if (m_setup.kind == CalibrationKind::Calibrator && m_setup.loggedCalibrationDb) {
            r.logDifferenceDb = r.calibrationDb - *m_setup.loggedCalibrationDb;
            r.logNotice = std::abs(r.logDifferenceDb) > kLogDeviationNoticeDb;
        }
    }
    m_result = r;
    m_phase = CalibrationPhase::Finished;
}

std::optional<double> parseReferenceLevel(const std::string& text, char decimal) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    // Empty or all-blank text has no number.
    if (first == std::string::npos) {
        return std::nullopt;
    }
    std::string plain = text.substr(first, last - first + 1);
    for (char& c : plain) {
        // With ',' as `decimal`, "94,5" becomes "94.5" and "1.094,5" is rejected.
        if (c == decimal) {
            c = '.';
        } else if (c == '.' || c == ',') {
            return std::nullopt;  // the other separator is no part of a number here
        }
    }
    double value = 0.0;
    const char* end = plain.data() + plain.size();
    // `from_chars` ignores the locale. The end check rejects trailing text such as "94 dB".
    const auto [stop, error] = std::from_chars(plain.data(), end, value);
    if (error != std::errc{} || stop != end || !std::isfinite(value) || value < kMinReferenceLevelDb ||
        value > kMaxReferenceLevelDb) {
        return std::nullopt;
    }
    return value;
}

}  // namespace dezimo
