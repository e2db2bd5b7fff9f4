#pragma once
// `SlotSignals`: one chunk of input (up to kChunkSamples samples) weighted for the calculator's
// three slots. Channel 1 comes unweighted (Z), A-weighted and, when a slot or the correction
// comparison needs it, C-weighted; channel 2 (two microphones) unweighted, A- and C-weighted by
// a cascade of its own with the same weighting (ChannelWeighting). Each slot's source is chosen
// by its filter code (1 A, 2 C, other Z), and the per-sample energies of the two equivalent-level
// slots are computed for the whole chunk.
//
// The chunk is either weighted here (`weigh`) or was weighted elsewhere by a ChannelWeighting
// of its own (`takeWeighted`, the offline pipeline).
//
// The filters run on over resets: each must see consecutive chunks of its channel.
//
// Thread affinity: the calculator's thread. Only the constructor allocates.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/ChannelWeighting.h"

namespace dezimo {

// Samples weighted in one step: the calculator's scratch buffers hold this many, whatever the
// backlog of a pass.
inline constexpr std::int32_t kChunkSamples = 2048;

class SlotSignals {
public:
    struct Chunk {
        WeightedChannel channel1;
        WeightedChannel channel2;  // two microphones only
        // The sources of slots 0 and 2 on channel 1 and on channel 2.
        const double* source0;
        const double* source2;
        const double* second0;
        const double* second2;
        // Per-sample energies divided by kLeqBlockSamples: slots 0 and 1 on channel 1, slot 0 on
        // channel 2.
        const double* energy0;
        const double* energyK;
        const double* energy2;
    };

    SlotSignals();

    // Filter codes of the slots, one or two microphones, and the energy factors 2^(K/3) /
    // kLeqBlockSamples of slots 0 and 1 (K their level offsets).
    void configure(const std::array<int, 3>& filters, bool twoChannels, double energyFactorLeq,
                   double energyFactorLeqK);

    // Weights `count` (up to kChunkSamples) samples of channel 1 and, with two microphones, of
    // channel 2. `withC` asks for the C weighting of channel 1 even when no slot uses it.
    const Chunk& weigh(const double* channel1, const double* channel2, std::int32_t count, bool withC);
    // The same for `count` (up to kChunkSamples) samples weighted elsewhere: channel 1 with its
    // C weighting when needsC() asks for it, channel 2 with two microphones.
    const Chunk& takeWeighted(const WeightedChannel& channel1, const WeightedChannel& channel2,
                              std::int32_t count);

    // A slot uses the C weighting of channel 1.
    bool needsC() const;

private:
    static const double* source(const WeightedChannel& channel, int filter);
    // Points the chunk at the weighted channels and computes the energies.
    const Chunk& select(const WeightedChannel& channel1, const WeightedChannel& channel2, std::int32_t count);

    std::array<int, 3> m_filters{1, 1, 2};  // filter codes of slots 0, 1 and 2
    bool m_twoChannels = false;
    double m_energyFactorLeq = 0.0;   // 2^(K/3) / kLeqBlockSamples of slot 0
    double m_energyFactorLeqK = 0.0;  // and of slot 1
    ChannelWeighting m_weighting;
    // Scratch buffers of kChunkSamples samples each.
    std::vector<double> m_z1, m_a1, m_c1, m_z2, m_a2, m_c2, m_e0, m_eK, m_e2;
    Chunk m_chunk{};
};

}  // namespace dezimo
