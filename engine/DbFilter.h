#pragma once
// `TdBFilter`: the A and C frequency weightings after IEC 61672-1 with fixed coefficients for
// 48000 samples/s.
//
// Channel 1 (the measuring microphone) runs a cascade of three biquad sections: sections 1 and 3
// give the C curve (after a gain of 10^-0.097), section 2 adds the poles that make it the A
// curve. Channel 2 (the reference microphone) uses two separate direct-form filters with their
// own coefficients and output gains `aCon`, `cCon`.
//
// Thread affinity: owned by the level calculator; one object must always see consecutive blocks
// of one channel. No allocation.

#include <array>

#include "engine/BiQuad.h"

namespace dezimo {

class TdBFilter {
public:
    // Fills the three sections, computes aCon and cCon and clears the channel-2 state.
    TdBFilter();

    // Clears the channel-2 state (cArray, nals, altRess); the channel-1 sections run on.
    void clearFilter();

    // Channel 1. On entry `pInAOut` holds `Points` unweighted samples; on return the A-weighted
    // ones, and `pCOut` (when not null) the C-weighted ones. The section states advance the
    // same with or without `pCOut`.
    void DoACFilterNew(double* pInAOut, double* pCOut, int Points);

    // Channel 2, in place; the caller passes separate copies of the raw block to each.
    void DoAFilterDouble(double* pIn, int Points);
    void DoCFilterDouble(double* pIn, int Points);

    double aCon = 0.0;  // 10^0.0625 (+1.25 dB)
    double cCon = 0.0;  // 10^0.0095 (+0.19 dB)
    TParamFull aParam1;
    TParamFull aParam2;
    TParamFull aParam3;
    // Channel-2 C state: [0] w2, [1] w1 (high-pass), [2] s2, [3] s1 (low-pass).
    std::array<double, 4> cArray{};
    // Channel-2 A input history x[n] ... x[n-10].
    std::array<double, 11> nals{};
    // Channel-2 A output history y[n-1] ... y[n-6] in elements 0..5 (element 6 unused).
    std::array<double, 7> altRess{};
    TBiQuad myBi;
};

}  // namespace dezimo
