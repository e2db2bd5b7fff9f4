/*
 * Weights one chunk of both channels: the samples are copied with non-finite values set to 0 as
 * the Z samples, and each channel's own cascade turns a copy of them into A and C.
 */
#include "engine/ChannelWeighting.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace dezimo {

void copyFinite(const double* from, std::int32_t count, double* to) {
    for (std::int32_t i = 0; i < count; ++i) {
        const double v = from[i];
        // NaN and both infinities fail this test, so each becomes 0.
        to[i] = std::fabs(v) <= DBL_MAX ? v : 0.0;
    }
}

void ChannelWeighting::weigh(const double* channel1, const double* channel2, std::int32_t count, bool withC,
                             const WeightingBuffers& out) {
    copyFinite(channel1, count, out.z1);
    // The cascade gets a copy of the samples, so z1 keeps the unweighted ones.
    std::copy_n(out.z1, count, out.a1);
    m_filter1.DoACFilterNew(out.a1, withC ? out.c1 : nullptr, count);
    if (channel2 != nullptr) {
        copyFinite(channel2, count, out.z2);
        std::copy_n(out.z2, count, out.a2);
        // Channel 2 always gets its C samples, whatever `withC` is.
        m_filter2.DoACFilterNew(out.a2, out.c2, count);
    }
}

}  // namespace dezimo
