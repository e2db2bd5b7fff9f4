#include "engine/LevelEnergy.h"

#include <bit>
#include <cfloat>
#include <cmath>

#include "engine/VectorClones.h"
#include "engine/WerteVars.h"

namespace dezimo {
namespace {

constexpr long double kLog2Of10 = 3.321928094887362347870319429489390175864831393L;
// a - 1 = (10 - 3*log2(10)) / (3*log2(10)), formed in long double so that no digits are lost
// to the cancellation.
constexpr double kEps = static_cast<double>((10.0L - 3.0L * kLog2Of10) / (3.0L * kLog2Of10));
constexpr double kLn2 = 0.693147180559945309417232121458176568;
constexpr double kLog2e = 1.442695040888963407359924681001892137;
constexpr double kSqrt2 = 1.414213562373095048801688724209698079;
// Adding 1.5 * 2^52 rounds a double of magnitude below 2^51 to an integer, which then sits in
// the low bits of the sum's mantissa.
constexpr double kRoundMagic = 6755399441055744.0;
constexpr std::uint64_t kMantissaMask = 0x000FFFFFFFFFFFFFULL;
constexpr std::uint64_t kExponentOne = 0x3FF0000000000000ULL;
constexpr std::uint64_t kTwoPow52Bits = 0x4330000000000000ULL;

// y^a for y > 0 (subnormal y included): y * exp(eps * ln y).
[[gnu::always_inline]] inline double powA(double y) {
    // ln y = e*ln2 + ln m with m in [sqrt(1/2), sqrt(2)); subnormals are scaled up first.
    const bool subnormal = y < DBL_MIN;
    const double scaled = subnormal ? y * 0x1p54 : y;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(scaled);
    const double biasedExponent = std::bit_cast<double>((bits >> 52) | kTwoPow52Bits) - (0x1p52 + 1023.0);
    const double mantissa = std::bit_cast<double>((bits & kMantissaMask) | kExponentOne);
    const bool upper = mantissa > kSqrt2;
    const double m = upper ? mantissa * 0.5 : mantissa;
    const double e = biasedExponent + (upper ? 1.0 : 0.0) - (subnormal ? 54.0 : 0.0);

    // ln m = 2*atanh(s), s = (m-1)/(m+1), |s| <= 0.1716: the series to s^9 is accurate to 1e-9.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double lnM = 2.0 / 9.0;
    lnM = std::fma(lnM, s2, 2.0 / 7.0);
    lnM = std::fma(lnM, s2, 2.0 / 5.0);
    lnM = std::fma(lnM, s2, 2.0 / 3.0);
    lnM = std::fma(lnM, s2, 2.0);
    lnM *= s;
    const double z = kEps * std::fma(e, kLn2, lnM);  // |z| < 2.6

    // exp(z) = 2^k * exp(r), |r| <= ln2/2; Taylor to r^9 (error below 1e-11).
    const double shifted = std::fma(z, kLog2e, kRoundMagic);
    const double k = shifted - kRoundMagic;
    const double r = std::fma(-k, kLn2, z);
    double p = 1.0 / 362880.0;
    p = std::fma(p, r, 1.0 / 40320.0);
    p = std::fma(p, r, 1.0 / 5040.0);
    p = std::fma(p, r, 1.0 / 720.0);
    p = std::fma(p, r, 1.0 / 120.0);
    p = std::fma(p, r, 1.0 / 24.0);
    p = std::fma(p, r, 1.0 / 6.0);
    p = std::fma(p, r, 0.5);
    p = std::fma(p, r, 1.0);
    p = std::fma(p, r, 1.0);
    const double twoPowK = std::bit_cast<double>((std::bit_cast<std::uint64_t>(shifted) + 1023) << 52);
    return y * (p * twoPowK);
}

}  // namespace

double levelEnergyExponent() {
    return 1.0 + kEps;
}

double levelEnergyScale(double offsetDb) {
    return std::exp2(offsetDb / 3.0);
}

double levelEnergyDirect(double x, double offsetDb) {
    if (x == 0.0) {
        return 0.0;
    }
    return std::pow(10.0, (10.0 * std::log10(x * x) + offsetDb) / ExchangeFactor);
}

DEZIMO_VECTOR_CLONES
void levelEnergies(const double* x, std::int32_t count, double factor, double* out) {
    for (std::int32_t i = 0; i < count; ++i) {
        const double y = x[i] * x[i];
        const double power = powA(y > 0.0 ? y : 1.0);
        out[i] = y > 0.0 ? factor * power : 0.0;
    }
}

DEZIMO_VECTOR_CLONES
void levelEnergiesTwice(const double* x, std::int32_t count, double factor1, double* out1, double factor2,
                        double* out2) {
    for (std::int32_t i = 0; i < count; ++i) {
        const double y = x[i] * x[i];
        const double power = powA(y > 0.0 ? y : 1.0);
        out1[i] = y > 0.0 ? factor1 * power : 0.0;
        out2[i] = y > 0.0 ? factor2 * power : 0.0;
    }
}

}  // namespace dezimo
