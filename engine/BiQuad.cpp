#include "engine/BiQuad.h"

#include <numbers>

namespace dezimo {

namespace {

// Warm-up length of the looped-buffer filter: the samples in front of index 0.
constexpr int kLoopWarmUp = 401;

}  // namespace

void TBiQuad::InitAFilter(int id, TParamFull& out) const {
    // Sections 1 and 3 share the pole pair at z = 0.9973 and z = 0.35 (the 20.6 Hz and 12.2 kHz
    // corners of the C and A curves); section 2 adds the A-curve poles at 107.7 Hz and 737.9 Hz.
    switch (id) {
        case 1:
            out.params = {0.96525096525, -1.34730163086, 0.38205066561, -1.34730722798, 0.34905752979};
            break;
        case 2:
            out.params = {0.94696969696, -1.89393939393, 0.94696969696, -1.89387049481, 0.89515976917};
            break;
        case 3:
            out.params = {0.6466654281, -0.38362237137, -0.26304305672, -1.34730722798, 0.34905752979};
            break;
        default:
            return;
    }
    out.da0 = 0.0;
    out.da1 = 0.0;
    out.da2 = 0.0;
    out.db1 = 0.0;
    out.db2 = 0.0;
}

void TBiQuad::DoBiQuad(double* pData, int count, TParamFull& result, const TParamFull& fParam) const {
    const TParam p = fParam.params;
    TBiQuadState s{fParam.da1, fParam.da2, fParam.db1, fParam.db2};
    double last = fParam.da0;
    for (int i = 0; i < count; ++i) {
        last = s.step(p, pData[i]);
        pData[i] = last;
    }
    result.params = p;
    result.da0 = last;
    result.da1 = s.da1;
    result.da2 = s.da2;
    result.db1 = s.db1;
    result.db2 = s.db2;
}

bool TBiQuad::SetBiquad(int fArt, TParam& out, double peakGainDb, double q, double fc) {
    art = fArt;
    peakGain = peakGainDb;
    Q = q;
    Fc = fc;
    return SetPeakGain(out);
}

bool TBiQuad::SetPeakGain(TParam& out) const {
    if (art != 0) {
        return false;
    }
    const double K = std::tan(std::numbers::pi * Fc);
    const double norm = 1.0 / (1.0 + K / Q + K * K);
    out.a0 = K * K * norm;
    out.a1 = 2.0 * out.a0;
    out.a2 = out.a0;
    out.b1 = 2.0 * (K * K - 1.0) * norm;
    out.b2 = (1.0 - K / Q + K * K) * norm;
    return true;
}

void TBiQuad::DoBiQuad(double* adl, int lastIndex, const TParam& fParam) const {
    const int length = lastIndex + 1;
    if (length <= 10) {
        return;
    }
    // The buffer is one period of an endless loop, so the state at its end is the state in
    // front of its start. Short buffers are taken round the loop as often as the warm-up needs.
    TBiQuadState s{0.0, 0.0, 0.0, 0.0};
    int index = ((length - kLoopWarmUp) % length + length) % length;
    for (int k = 0; k < kLoopWarmUp; ++k) {
        s.step(fParam, adl[index]);
        if (++index == length) {
            index = 0;
        }
    }
    // The section keeps its own input history, so filtering in place gives the same result as
    // filtering into a copy.
    for (int i = 0; i < length; ++i) {
        adl[i] = s.step(fParam, adl[i]);
    }
}

}  // namespace dezimo
