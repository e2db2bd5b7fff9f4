// The per-sample energy: the fast form 2^(K/3) * (x^2)^a against the direct formula
// 10^((10*log10(x^2) + K) / q), computed here in long double straight from its definition.
#include "engine/LevelEnergy.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

namespace dezimo {
namespace {

// Builds the reference straight from its definition. With q = 3/log10(2), about 9.966, the offset
// term becomes 10^(K/q) = 2^(K/3) and the square term becomes (x^2)^(10/q) = (x^2)^a. These are
// the two factors of the fast form.
long double referenceEnergy(double x, double offsetDb) {
    // Zero maps to zero energy at once, so log10 of zero is never taken.
    if (x == 0.0) {
        return 0.0L;
    }
    const long double q = 3.0L / std::log10(2.0L);
    // The square is taken in long double, so the reference carries no rounding from a double
    // product.
    const long double xl = x;
    return std::pow(10.0L, (10.0L * std::log10(xl * xl) + offsetDb) / q);
}

// The ratio is formed in long double and narrowed only at the end. A zero reference would divide
// by zero, so callers pass nonzero samples only.
double relativeError(double value, long double reference) {
    return static_cast<double>(std::fabs((value - reference) / reference));
}

// a = 10/(3*log2(10)) is the exponent of x^2 in the fast form. It is checked against the formula
// and against its decimal value.
TEST(LevelEnergyTest, ExponentIsTenOverThreeLog2Ten) {
    EXPECT_NEAR(levelEnergyExponent(), 10.0 / (3.0 * std::log2(10.0)), 1e-15);
    EXPECT_NEAR(levelEnergyExponent(), 1.0034333188799373, 1e-15);
}

// Magnitudes from the deepest normal squares to beyond full scale, both signs, with the
// offsets a calibrated chain uses, including subnormal squares.
TEST(LevelEnergyTest, FastFormAgreesWithDirectFormulaWithin1e9) {
    // Steps of 0.173 in the exponent from -150 to 3 give about 885 magnitudes. Each appears
    // positive and again negative scaled by 1.37, so signs and mantissas off the power-of-ten grid
    // are both covered.
    std::vector<double> samples;
    for (double e = -150.0; e <= 3.0; e += 0.173) {
        samples.push_back(std::pow(10.0, e));
        samples.push_back(-std::pow(10.0, e) * 1.37);
    }
    // The fixed seed makes the 20000 uniform samples the same on every run.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (int i = 0; i < 20000; ++i) {
        samples.push_back(uniform(random));
    }
    samples.push_back(1.0);
    samples.push_back(-1.0);
    samples.push_back(std::sqrt(2.0));
    samples.push_back(1.0 / 32767.0);
    samples.push_back(1e-155);  // its square is subnormal

    for (const double offset : {-20.0, 0.0, 94.0, 120.0, 137.5}) {
        // The offset is turned into a factor once per batch, and levelEnergies takes that factor
        // rather than K.
        const double factor = levelEnergyScale(offset);
        std::vector<double> fast(samples.size());
        levelEnergies(samples.data(), static_cast<std::int32_t>(samples.size()), factor, fast.data());
        double worst = 0.0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const long double reference = referenceEnergy(samples[i], offset);
            worst = std::max(worst, relativeError(fast[i], reference));
            // Each sample is held to 1e-9 and reports its x and K on failure. The batch's worst
            // error must also stay under the tighter 1e-10 checked after the loop.
            EXPECT_LT(relativeError(fast[i], reference), 1e-9) << "x = " << samples[i] << ", K = " << offset;
            EXPECT_LT(relativeError(levelEnergyDirect(samples[i], offset), reference), 1e-12);
        }
        EXPECT_LT(worst, 1e-10) << "K = " << offset;
    }
}

// Zeros of both signs sit between nonzero samples, so a zero cannot carry energy into or out of
// its neighbours.
TEST(LevelEnergyTest, ZeroContributesNothingAndTwoFactorsShareOnePower) {
    const std::vector<double> x{0.0, 0.5, -0.0, -0.25, 0.0};
    std::vector<double> one(x.size()), a(x.size()), b(x.size());
    levelEnergies(x.data(), 5, levelEnergyScale(94.0), one.data());
    levelEnergiesTwice(x.data(), 5, levelEnergyScale(94.0), a.data(), levelEnergyScale(100.0), b.data());
    for (std::size_t i = 0; i < x.size(); ++i) {
        // The first output of the two-factor call must match the one-factor call bit for bit.
        EXPECT_EQ(a[i], one[i]);
        if (x[i] == 0.0) {
            EXPECT_EQ(one[i], 0.0);
            EXPECT_EQ(b[i], 0.0);
        } else {
            EXPECT_LT(relativeError(b[i], referenceEnergy(x[i], 100.0)), 1e-9);
        }
    }
}

}  // namespace
}  // namespace dezimo
