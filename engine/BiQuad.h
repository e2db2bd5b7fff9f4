#pragma once
// One biquad section (`TBiQuad`) with its coefficient record `TParam` and its streaming record
// `TParamFull` (coefficients plus memory). A section computes, in this order,
//   y = a0*x + a1*x[n-1] + a2*x[n-2] - b1*y[n-1] - b2*y[n-2]
// with no clamping and no flushing of tiny values.
//
// Thread affinity: none; a `TParamFull` must only see consecutive blocks of one signal.

#include <cmath>

namespace dezimo {

struct TParam {
    double a0 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
};

struct TParamFull {
    TParam params;
    double da0 = 0.0;  // last output
    double da1 = 0.0;  // x one sample back
    double da2 = 0.0;  // x two samples back
    double db1 = 0.0;  // y one sample back
    double db2 = 0.0;  // y two samples back
};

// A section's memory while it streams: step() filters one sample in the order above.
struct TBiQuadState {
    double da1, da2, db1, db2;

    double step(const TParam& p, double x) {
        const double y = p.a0 * x + p.a1 * da1 + p.a2 * da2 - p.b1 * db1 - p.b2 * db2;
        da2 = da1;
        da1 = x;
        db2 = db1;
        db1 = y;
        return y;
    }
};

class TBiQuad {
public:
    int art = 0;      // filter type of the generic design; 0 = low-pass
    double Fc = 0.5;  // cut-off as a fraction of the sample rate
    double Q = 1.0 / std::sqrt(2.0);
    double peakGain = 0.0;  // dB; not used by the low-pass
    double z1 = 0.0;
    double z2 = 0.0;

    // The fixed 48000 samples/s weighting sections 1, 2 and 3 (see TdBFilter) with cleared
    // state. Any other id leaves `out` unchanged.
    void InitAFilter(int id, TParamFull& out) const;

    // Streaming section, in place over `count` samples: starts from the coefficients and state
    // of `fParam` and leaves coefficients and state after the block in `result` (which may be
    // the same record). count <= 0 copies `fParam` to `result` unchanged.
    void DoBiQuad(double* pData, int count, TParamFull& result, const TParamFull& fParam) const;

    // Stores the design values and computes `out` through SetPeakGain. Only type 0 (low-pass)
    // is designed; other types return false and leave `out` unchanged.
    bool SetBiquad(int fArt, TParam& out, double peakGainDb, double q, double fc);
    // Computes `out` from the stored design values (see SetBiquad).
    bool SetPeakGain(TParam& out) const;

    // Filters a looped buffer of lastIndex + 1 samples in place as one period of an endless
    // loop: the section is first warmed up over the 401 samples in front of index 0 (the end of
    // the buffer, taken round the loop as often as needed for short buffers), then run over the
    // whole buffer. Buffers of 10 samples or fewer are left unchanged.
    void DoBiQuad(double* adl, int lastIndex, const TParam& fParam) const;
};

}  // namespace dezimo
