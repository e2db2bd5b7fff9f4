/*
 * Reads one microphone's levels for a calibration tick: the reference microphone takes the
 * engine's second-channel peak, slow RMS and short-Leq energy, any other microphone the first
 * channel's.
 */
#include "calibration/CalibrationEngine.h"

namespace dezimo {

CalibrationLevels readCalibrationLevels(TWertCreate& values, Microphone microphone) {
    const bool second = microphone == Microphone::Reference;
    double peak1 = 0.0, peak2 = 0.0;
    values.GetPeak(peak1, peak2);
    CalibrationLevels levels;
    levels.peak = second ? peak2 : peak1;
    levels.rmsSlow = values.GetRmsSlow(second);
    levels.shortLeqEnergy = second ? values.GetCalLeqK2() : values.GetCalLeqK1();
    return levels;
}

}  // namespace dezimo
