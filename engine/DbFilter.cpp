#include "engine/DbFilter.h"

#include <cmath>

namespace dezimo {

namespace {

// Gain that turns the output of sections 1 and 3 into the C-weighted signal (-1.94 dB).
constexpr double kCGainExponent = -0.097;

}  // namespace

TdBFilter::TdBFilter() {
    myBi.InitAFilter(1, aParam1);
    myBi.InitAFilter(2, aParam2);
    myBi.InitAFilter(3, aParam3);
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

}  // namespace dezimo
