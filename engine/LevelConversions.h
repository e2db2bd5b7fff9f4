#pragma once
// Conversions between the engine's energy and sum domain and decibels. A value that is not
// above 0 means "no value" and converts to 0 dB, never to minus infinity.
//
// Thread affinity: none; pure functions.

#include <cmath>

#include "engine/WerteVars.h"

namespace dezimo {

// Level of a mean energy: ExchangeFactor * log10(energy) dB, or 0.
inline double dbOfMeanEnergy(double meanEnergy) {
    return meanEnergy > 0.0 ? ExchangeFactor * std::log10(meanEnergy) : 0.0;
}

// Mean energy of a level in dB (the inverse of dbOfMeanEnergy for positive energies).
inline double meanEnergyOfDb(double levelDb) {
    return std::pow(10.0, levelDb / ExchangeFactor);
}

// Level of a sum of `peakSamples` squared samples: 20*log10(sqrt(sum / peakSamples)) + offset
// dB, or 0 when the sum or the window is not above 0.
inline double dbOfPeakSum(double sum, int peakSamples, double offsetPeak) {
    if (sum <= 0.0 || peakSamples <= 0) {
        return 0.0;
    }
    return 20.0 * std::log10(std::sqrt(sum / peakSamples)) + offsetPeak;
}

}  // namespace dezimo
