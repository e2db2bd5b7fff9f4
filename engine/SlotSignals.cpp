/*
 * Weighs one chunk of input into scratch buffers that the constructor sizes once and that the
 * chunk's pointers stay fixed to. `configure` picks, by filter code, which weighted buffer each
 * slot reads, so it must run before `weigh`. `weigh` fills Z with non-finite samples set to 0,
 * hands a copy of Z to the channel's filter as the A buffer, with a C buffer or null, and then
 * computes the per-sample energies of slots 0 and 1.
 */
#include "engine/SlotSignals.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/LevelEnergy.h"

namespace dezimo {

void copyFinite(const double* from, std::int32_t count, double* to) {
    for (std::int32_t i = 0; i < count; ++i) {
        const double v = from[i];
        // Both infinities and NaN fail this test (NaN compares false), so each becomes 0.0 before
        // it can reach the filters' state.
        to[i] = std::fabs(v) <= DBL_MAX ? v : 0.0;
    }
}

SlotSignals::SlotSignals()
    : m_z1(kChunkSamples),
      m_a1(kChunkSamples),
      m_c1(kChunkSamples),
      m_z2(kChunkSamples),
      m_a2(kChunkSamples),
      m_c2(kChunkSamples),
      m_e0(kChunkSamples),
      m_eK(kChunkSamples),
      m_e2(kChunkSamples) {
    // The vectors are never resized after this, so these pointers stay valid for every later
    // chunk.
    m_chunk.channel1 = {m_z1.data(), m_a1.data(), m_c1.data()};
    m_chunk.channel2 = {m_z2.data(), m_a2.data(), m_c2.data()};
    m_chunk.energy0 = m_e0.data();
    m_chunk.energyK = m_eK.data();
    m_chunk.energy2 = m_e2.data();
}

void SlotSignals::configure(const std::array<int, 3>& filters, bool twoChannels, double energyFactorLeq,
                            double energyFactorLeqK) {
    m_filters = filters;
    m_twoChannels = twoChannels;
    m_energyFactorLeq = energyFactorLeq;
    m_energyFactorLeqK = energyFactorLeqK;
    // Computed once per configuration, because the buffers never move; with the default codes
    // {1,1,2}, source0 is A and source2 is C.
    m_chunk.source0 = source(m_chunk.channel1, filters[0]);
    m_chunk.source2 = source(m_chunk.channel1, filters[2]);
    m_chunk.second0 = source(m_chunk.channel2, filters[0]);
    m_chunk.second2 = source(m_chunk.channel2, filters[2]);
}

const double* SlotSignals::source(const WeightedChannel& channel, int filter) const {
    // Code 1 selects A, 2 selects C, and any other value (0, 3, -1) selects Z.
    return filter == 1 ? channel.a : filter == 2 ? channel.c : channel.z;
}

const SlotSignals::Chunk& SlotSignals::weigh(const double* channel1, const double* channel2,
                                             std::int32_t count, bool withC) {
    copyFinite(channel1, count, m_z1.data());
    std::copy_n(m_z1.data(), count, m_a1.data());
    // Without a C output, channel 1's C buffer keeps its previous contents.
    const bool needC = withC || m_filters[0] == 2 || m_filters[1] == 2 || m_filters[2] == 2;
    m_filter1.DoACFilterNew(m_a1.data(), needC ? m_c1.data() : nullptr, count);
    if (m_twoChannels) {
        copyFinite(channel2, count, m_z2.data());
        std::copy_n(m_z2.data(), count, m_a2.data());
        // Channel 2 always gets its C weighting.
        m_filter2.DoACFilterNew(m_a2.data(), m_c2.data(), count);
    }

    const double* source1 = source(m_chunk.channel1, m_filters[1]);
    // When slots 0 and 1 read the same buffer (both A by default), one call fills both energy
    // arrays with their own factors.
    if (m_chunk.source0 == source1) {
        levelEnergiesTwice(source1, count, m_energyFactorLeq, m_e0.data(), m_energyFactorLeqK, m_eK.data());
    } else {
        levelEnergies(m_chunk.source0, count, m_energyFactorLeq, m_e0.data());
        levelEnergies(source1, count, m_energyFactorLeqK, m_eK.data());
    }
    if (m_twoChannels) {
        levelEnergies(m_chunk.second0, count, m_energyFactorLeq, m_e2.data());
    }
    return m_chunk;
}

}  // namespace dezimo
