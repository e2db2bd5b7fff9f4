#pragma once
// `TdBFilter`: the A and C frequency weightings after IEC 61672-1 with fixed coefficients for
// 48000 samples/s, for one channel.
//
// A cascade of three biquad sections: sections 1 and 3 give the C curve (after a gain of
// 10^-0.097), section 2 adds the poles that make it the A curve. Both channels of the
// two-microphone mode run this cascade, each in an object of its own, so that the measuring and
// the reference microphone are weighted alike (their level difference is the correction factor).
//
// Thread affinity: owned by the level calculator; one object must always see consecutive blocks
// of one channel. No allocation.

#include "engine/BiQuad.h"

namespace dezimo {

class TdBFilter {
public:
    // Fills the three sections with cleared state.
    TdBFilter();

    // On entry `pInAOut` holds `Points` unweighted samples; on return the A-weighted ones, and
    // `pCOut` (when not null) the C-weighted ones. The section states advance the same with or
    // without `pCOut`.
    void DoACFilterNew(double* pInAOut, double* pCOut, int Points);

    TParamFull aParam1;
    TParamFull aParam2;
    TParamFull aParam3;
    TBiQuad myBi;
};

}  // namespace dezimo
