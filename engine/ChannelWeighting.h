#pragma once
// `ChannelWeighting`: the weighting filters of both input channels, run over consecutive chunks
// of samples. Channel 1 gives the unweighted (Z), A- and, on request, C-weighted samples through
// its cascade; channel 2 (two microphones) Z, A and C through a cascade of its own with the same
// weighting. Samples that are not finite count as 0, so that they cannot stay in the filter
// memories.
//
// The level calculator weights each pass's samples with one; the offline pipeline weights them
// with another on its own thread and hands the results to the calculator. Both give the same
// samples for the same input, whatever the chunk lengths.
//
// Thread affinity: one thread at a time; each filter must see consecutive chunks of its channel.
// No allocation.

#include <cstdint>

#include "engine/DbFilter.h"

namespace dezimo {

// One channel of a chunk in its three weightings.
struct WeightedChannel {
    const double* z;
    const double* a;
    const double* c;  // not computed when nothing needs it
};

// Where a chunk's weighted samples go: each buffer holds at least the chunk's samples.
struct WeightingBuffers {
    double* z1;
    double* a1;
    double* c1;
    double* z2;  // channel 2's buffers are written only with two microphones
    double* a2;
    double* c2;
};

// Copies samples and replaces values that are not finite by 0.
void copyFinite(const double* from, std::int32_t count, double* to);

class ChannelWeighting {
public:
    // Weights `count` samples of channel 1 (with the C weighting when `withC`) and, when
    // `channel2` is not null, of channel 2, into `out`.
    void weigh(const double* channel1, const double* channel2, std::int32_t count, bool withC,
               const WeightingBuffers& out);

private:
    TdBFilter m_filter1;  // channel 1's cascade
    TdBFilter m_filter2;  // channel 2's cascade (the same weighting)
};

}  // namespace dezimo
