#include "engine/DbFilter.h"

#include <cmath>

#include "engine/VectorClones.h"

namespace dezimo {

namespace {

// Gain that turns the output of sections 1 and 3 into the C-weighted signal (-1.94 dB).
constexpr double kCGainExponent = -0.097;
// A channel-1 section's memory while a block runs.
struct SectionMemory {
    double x1, x2, y1, y2;  // input and output one and two samples back
};

SectionMemory memoryOf(const TParamFull& section) {
    return {section.da1, section.da2, section.db1, section.db2};
}

void keepMemory(TParamFull& section, const SectionMemory& memory) {
    section.da0 = memory.y1;
    section.da1 = memory.x1;
    section.da2 = memory.x2;
    section.db1 = memory.y1;
    section.db2 = memory.y2;
}

// A section's coefficients for `sectionOutput`.
struct SectionCoefficients {
    explicit SectionCoefficients(const TParam& p)
        : a0(p.a0), negA2(-p.a2), dcGain((p.a0 + p.a1) + p.a2), negB1(-p.b1), negB2(-p.b2) {}
    double a0, negA2;
    double dcGain;  // a0 + a1 + a2: 0 for a zero at z = 1
    double negB1, negB2;
};

// One section's output y = a0*x + a1*x1 + a2*x2 - b1*y1 - b2*y2 for input x and the inputs and
// outputs one and two samples back. The input part is evaluated as
//     a0*(x - x1) - a2*(x1 - x2) + (a0 + a1 + a2)*x1,
// the same sum regrouped: all three sections have a zero at or next to z = 1, where the plain
// sum cancels to a small difference of large terms (at 31.5 Hz section 2's input part is 1e-5
// of its terms) and loses most of its digits, while the differences of neighbouring samples
// stay accurate. Fused multiply-adds, ordered so that only the last one waits for the previous
// output y1, let the recursions of the three sections overlap in the processor.
[[gnu::always_inline]] inline double sectionOutput(const SectionCoefficients& c, double x, double x1,
                                                   double x2, double y1, double y2) {
    const double input = std::fma(c.a0, x - x1, std::fma(c.negA2, x1 - x2, c.dcGain * x1));
    return std::fma(c.negB1, y1, std::fma(c.negB2, y2, input));
}

// One section over two samples x0, x1 (in this order): `m` moves on by two samples and the
// outputs go to y0, y1. Two samples at a time, so that the memory's values change roles
// without being copied.
[[gnu::always_inline]] inline void sectionPair(const SectionCoefficients& c, SectionMemory& m, double x0,
                                               double x1, double& y0, double& y1) {
    y0 = sectionOutput(c, x0, m.x1, m.x2, m.y1, m.y2);
    y1 = sectionOutput(c, x1, x0, m.x1, y0, m.y1);
    m = {x1, x0, y1, y0};
}

// Sections 1, 3 and 2 over a block: `inAOut` from unweighted to A-weighted, `cOut` (when not
// null) the C-weighted samples.
DEZIMO_VECTOR_CLONES
void runCascade(const TParam& section1, const TParam& section3, const TParam& section2,
                SectionMemory& memory1, SectionMemory& memory3, SectionMemory& memory2, double* inAOut,
                double* cOut, int points) {
    // Local copies, so that the compiler keeps them in registers across the stores to the block.
    const SectionCoefficients p1(section1);
    const SectionCoefficients p3(section3);
    const SectionCoefficients p2(section2);
    SectionMemory first = memory1;
    SectionMemory third = memory3;
    SectionMemory second = memory2;
    const int pairs = points / 2;
    for (int k = 0; k < pairs; ++k) {
        double* x = inAOut + 2 * k;
        double u0, u1, v0, v1;
        sectionPair(p1, first, x[0], x[1], u0, u1);
        sectionPair(p3, third, u0, u1, v0, v1);
        if (cOut != nullptr) {
            cOut[2 * k] = v0;
            cOut[2 * k + 1] = v1;
        }
        sectionPair(p2, second, v0, v1, x[0], x[1]);
    }
    if (points % 2 != 0) {
        const int last = points - 1;
        const auto single = [](const SectionCoefficients& p, SectionMemory& m, double in) {
            const double y = sectionOutput(p, in, m.x1, m.x2, m.y1, m.y2);
            m = {in, m.x1, y, m.y1};
            return y;
        };
        const double c = single(p3, third, single(p1, first, inAOut[last]));
        if (cOut != nullptr) {
            cOut[last] = c;
        }
        inAOut[last] = single(p2, second, c);
    }
    memory1 = first;
    memory3 = third;
    memory2 = second;
    if (cOut != nullptr) {
        const double cGain = std::pow(10.0, kCGainExponent);
        for (int i = 0; i < points; ++i) {
            cOut[i] *= cGain;
        }
    }
}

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
    SectionMemory first = memoryOf(aParam1);
    SectionMemory third = memoryOf(aParam3);
    SectionMemory second = memoryOf(aParam2);
    runCascade(aParam1.params, aParam3.params, aParam2.params, first, third, second, pInAOut, pCOut, Points);
    keepMemory(aParam1, first);
    keepMemory(aParam3, third);
    keepMemory(aParam2, second);
}

}  // namespace dezimo
