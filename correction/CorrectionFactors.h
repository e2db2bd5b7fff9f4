#pragma once
// The correction factors and their arithmetic. A factor is the level difference in dB between
// the loudest place accessible to the public and the measuring position, one per weighting
// (A, C, Z); added to the calibration value it makes every level the program shows speak of the
// loudest place although the microphone stands at the measuring position.
//
//   one microphone, one place after the other: factor = 20 log10(RMS at the loudest place /
//     RMS at the measuring position), both measured with the same test signal;
//   two microphones at the same time (M at the measuring position, R at the loudest place):
//     factor = 20 log10(RMS of R / RMS of M) + (calibration of R - calibration of M).
// A weighting without a usable pair of values gets 0 dB.
//
// Thread affinity: none (values and pure functions).

#include <optional>
#include <string>

#include "engine/CorrectionSums.h"

namespace dezimo {

// How the correction was determined; the value is stored in the measurement file as its
// correction type.
enum class CorrectionMethod {
    Serial = 1,    // one microphone at the loudest place, then at the measuring position
    None = 2,      // no correction: all factors 0
    Dual = 3,      // two microphones at the same time
    FromFile = 4,  // taken over from a stored measurement file
    Direct = 5,    // typed in, with a description of the calculation
};

// The record's correction type before any method was completed.
inline constexpr int kNoCorrectionType = -1;

// A factor the direct entry could not read.
inline constexpr double kInvalidFactorDb = -1000.0;

struct CorrectionFactors {
    double a = 0.0;  // dB
    double c = 0.0;
    double z = 0.0;
};

// 20 log10(loud / quiet) when both are above 0, else 0 dB.
double levelDifferenceDb(double loud, double quiet);

// One microphone: the RMS values at the loudest place and at the measuring position.
CorrectionFactors serialFactors(const WeightedRms& loudest, const WeightedRms& position);
// Two microphones: R's and M's RMS values of the same time, and the calibration difference
// R - M in dB.
CorrectionFactors dualFactors(const WeightedRms& reference, const WeightedRms& measuring,
                              double calibrationDifferenceDb);

// A factor above this lets the ambient noise of the loudest place into the measurement: the
// user must confirm it (dB).
inline constexpr double kPositiveFactorWarningDb = 1.0;

// The warning about positive factors: whether it is needed, and the lines of the factors above
// 0 dB ("<weighting>: <value> dB") with its header and body in the current language.
struct PositiveFactorWarning {
    int headerTextId = 0;
    std::string text;  // the lines and the explanation
};
std::optional<PositiveFactorWarning> positiveFactorWarning(const CorrectionFactors& factors);

// The colour class of a level difference on the pages and the live monitor: a factor far above
// 0 or implausibly low is red, a clearly negative one green, one near 0 yellow.
enum class FactorColour { Red, Yellow, Green };
FactorColour factorColour(double differenceDb);

// A factor typed in the locale's notation (`decimal` its separator); nothing when the text is no
// finite number.
std::optional<double> parseFactor(const std::string& text, char decimal);

// "<text 580>: -2.3 dB" and likewise, the factor with one decimal.
std::string factorLine(int labelTextId, double factorDb);

}  // namespace dezimo
