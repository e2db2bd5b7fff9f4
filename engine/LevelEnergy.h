#pragma once
// The energy of one sample for the equivalent levels. With the exchange factor
// q = 3 / log10(2), a sample x with level offset K dB contributes
//
//     E(x) = 10^((10*log10(x^2) + K) / q) = 2^(K/3) * (x^2)^a,   a = 10 / (3*log2(10)),
//
// and a sample x = 0 contributes nothing. The calculator needs this for every sample and slot,
// so it computes the second form without pow(): with y = x^2 and eps = a - 1 (0.00343),
// y^a = y * exp(eps * ln y). Because eps is small, ln y only needs an absolute accuracy of about
// 1e-8 (a short atanh series on the mantissa) for the product to agree with the first form
// within 1e-10 relative; exp() of the small argument uses a 2^k range reduction and a Taylor
// polynomial, both evaluated with fused multiply-adds. Every operation is element-wise and
// branch-free, so the loops vectorise and give the same result in every vector width (where the
// processor has no fused multiply-add, the C library computes it, exactly but slowly).
//
// Thread affinity: none; pure functions.

#include <cstdint>

namespace dezimo {

// The exponent a = 10 / (3*log2(10)) = 1.0034333...
double levelEnergyExponent();

// Factor 2^(K/3) of a level offset K in dB.
double levelEnergyScale(double offsetDb);

// The reference form: 10^((10*log10(x^2) + K) / q), 0 for x = 0. Slow; for checks.
double levelEnergyDirect(double x, double offsetDb);

// out[i] = factor * (x[i]^2)^a, or 0 where x[i] = 0.
void levelEnergies(const double* x, std::int32_t count, double factor, double* out);

// The same for two factors sharing the power: slots with the same source and different offsets.
void levelEnergiesTwice(const double* x, std::int32_t count, double factor1, double* out1, double factor2,
                        double* out2);

}  // namespace dezimo
