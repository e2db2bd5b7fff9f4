#include "engine/SlotSignals.h"

#include "engine/LevelEnergy.h"

namespace dezimo {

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
}

bool SlotSignals::needsC() const {
    return m_filters[0] == 2 || m_filters[1] == 2 || m_filters[2] == 2;
}

const double* SlotSignals::source(const WeightedChannel& channel, int filter) {
    return filter == 1 ? channel.a : filter == 2 ? channel.c : channel.z;
}

const SlotSignals::Chunk& SlotSignals::weigh(const double* channel1, const double* channel2,
                                             std::int32_t count, bool withC) {
    const WeightingBuffers buffers{m_z1.data(), m_a1.data(), m_c1.data(),
                                   m_z2.data(), m_a2.data(), m_c2.data()};
    m_weighting.weigh(channel1, m_twoChannels ? channel2 : nullptr, count, withC || needsC(), buffers);
    return select({m_z1.data(), m_a1.data(), m_c1.data()}, {m_z2.data(), m_a2.data(), m_c2.data()}, count);
}

const SlotSignals::Chunk& SlotSignals::takeWeighted(const WeightedChannel& channel1,
                                                    const WeightedChannel& channel2, std::int32_t count) {
    return select(channel1, channel2, count);
}

const SlotSignals::Chunk& SlotSignals::select(const WeightedChannel& channel1,
                                              const WeightedChannel& channel2, std::int32_t count) {
    m_chunk.channel1 = channel1;
    m_chunk.channel2 = channel2;
    m_chunk.source0 = source(channel1, m_filters[0]);
    m_chunk.source2 = source(channel1, m_filters[2]);
    m_chunk.second0 = source(channel2, m_filters[0]);
    m_chunk.second2 = source(channel2, m_filters[2]);

    const double* source1 = source(channel1, m_filters[1]);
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
