#include "engine/DbFilter.h"

#include <cmath>

namespace dezimo {

namespace {

// Gain that turns the output of sections 1 and 3 into the C-weighted signal (-1.94 dB).
constexpr double kCGainExponent = -0.097;
// Values whose magnitude is at most this are flushed to 0 in the channel-2 output histories.
constexpr double kDenormalFloor = 1e-20;

}  // namespace

TdBFilter::TdBFilter() {
    myBi.InitAFilter(1, aParam1);
    myBi.InitAFilter(2, aParam2);
    myBi.InitAFilter(3, aParam3);
    aCon = std::pow(10.0, 0.0625);
    cCon = std::pow(10.0, 0.0095);
    clearFilter();
}

void TdBFilter::clearFilter() {
    cArray.fill(0.0);
    nals.fill(0.0);
    altRess.fill(0.0);
}

void TdBFilter::DoACFilterNew(double* pInAOut, double* pCOut, int Points) {
    if (Points <= 0) {
        return;
    }
    // The three sections run sample by sample in one loop so that their recursions overlap in
    // the processor; each section sees the same samples in the same order as when the block
    // runs through sections 1, 3 and 2 one after the other, so the results are identical.
    const double cGain = std::pow(10.0, kCGainExponent);
    TBiQuadState s1{aParam1.da1, aParam1.da2, aParam1.db1, aParam1.db2};
    TBiQuadState s3{aParam3.da1, aParam3.da2, aParam3.db1, aParam3.db2};
    TBiQuadState s2{aParam2.da1, aParam2.da2, aParam2.db1, aParam2.db2};
    for (int i = 0; i < Points; ++i) {
        const double c = s3.step(aParam3.params, s1.step(aParam1.params, pInAOut[i]));
        if (pCOut != nullptr) {
            pCOut[i] = cGain * c;
        }
        pInAOut[i] = s2.step(aParam2.params, c);
    }
    const auto keep = [](TParamFull& section, const TBiQuadState& state) {
        section.da0 = state.db1;
        section.da1 = state.da1;
        section.da2 = state.da2;
        section.db1 = state.db1;
        section.db2 = state.db2;
    };
    keep(aParam1, s1);
    keep(aParam3, s3);
    keep(aParam2, s2);
}

void TdBFilter::DoAFilterDouble(double* pIn, int Points) {
    std::array<double, 11> x = nals;
    std::array<double, 7> y = altRess;
    for (int i = 0; i < Points; ++i) {
        for (int k = 10; k > 0; --k) {
            x[k] = x[k - 1];
        }
        x[0] = pIn[i];
        const double out = 0.01147155239724 * x[0] - 0.0248548824653166 * x[1] + 0.0323052801494283 * x[2] -
                           0.0555571372813964 * x[3] + 0.233784933167266 * x[4] + 0.392882400411297 * x[5] -
                           0.633249911806281 * x[6] - 0.479494344932334 * x[7] + 0.322061493940389 * x[8] +
                           0.197659563091056 * x[9] + 0.00299879461389451 * x[10] + 0.925699454182466 * y[0] +
                           0.992471193943543 * y[1] - 0.837650096562845 * y[2] - 0.22307303912603 * y[3] +
                           0.158404327757755 * y[4] - 0.0184103295763937 * y[5];
        for (int k = 5; k > 0; --k) {
            y[k] = y[k - 1];
        }
        y[0] = std::fabs(out) > kDenormalFloor ? out : 0.0;
        pIn[i] = out * aCon;
    }
    nals = x;
    altRess = y;
}

void TdBFilter::DoCFilterDouble(double* pIn, int Points) {
    double w2 = cArray[0];
    double w1 = cArray[1];
    double s2 = cArray[2];
    double s1 = cArray[3];
    for (int i = 0; i < Points; ++i) {
        // High-pass stage: pole pair at z = 1 and z = 0.99608 over a double zero at z = 1.
        const double w = 0.998040349847309 * pIn[i] - (-1.99608069969462 * w1 + 0.996080699694618 * w2);
        const double u = w - 2.0 * w1 + w2;
        w2 = w1;
        w1 = w;
        // Low-pass stage: pole pair at z = -1 and z = 0.268 over a double zero at z = -1.
        const double s = 0.366025407949341 * u - (0.732050815898682 * s1 - 0.267949184101318 * s2);
        const double out = s + 2.0 * s1 + s2;
        s2 = std::fabs(s1) > kDenormalFloor ? s1 : 0.0;
        s1 = s;
        pIn[i] = out * cCon;
    }
    cArray[0] = w2;
    cArray[1] = w1;
    cArray[2] = s2;
    cArray[3] = s1;
}

}  // namespace dezimo
