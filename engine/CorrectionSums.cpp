/*
 * Sums squared A-, C- and Z-weighted samples per channel and turns the sums into RMS values.
 * `collect` adds a chunk to `m_sums`; `publish` clears them when a request has just begun, follows
 * the request and copies them to `m_published`, which the RMS readers use.
 */
#include "engine/CorrectionSums.h"

#include <cmath>

namespace dezimo {

void CorrectionSums::cancel() {
    m_requested = false;
    m_collecting = false;
}

void CorrectionSums::collect(const WeightedChannel& channel1, const WeightedChannel& channel2,
                             std::int32_t count, bool secondChannel) {
    // Summing into a local copy writes `m_sums` back only once.
    Sums sums = m_sums;
    for (std::int32_t i = 0; i < count; ++i) {
        sums.a1 += channel1.a[i] * channel1.a[i];
        sums.c1 += channel1.c[i] * channel1.c[i];
        sums.z1 += channel1.z[i] * channel1.z[i];
        if (secondChannel) {
            sums.a2 += channel2.a[i] * channel2.a[i];
            sums.c2 += channel2.c[i] * channel2.c[i];
            sums.z2 += channel2.z[i] * channel2.z[i];
        }
    }
    // `count` counts samples per channel, the same for both channels.
    sums.count += count;
    m_sums = sums;
}

void CorrectionSums::publish() {
    if (m_requested && !m_collecting) {
        m_sums = Sums{};
    }
    // A request whose collection already runs keeps its sums.
    m_collecting = m_requested;
    if (m_collecting) {
        m_published = m_sums;
    }
}

WeightedRms CorrectionSums::rms(double a, double c, double z, std::int64_t count) {
    // No samples yet gives all three values as 0.
    if (count <= 0) {
        return {};
    }
    const double n = static_cast<double>(count);
    // For example, a = 400 over count = 100 samples gives sqrt(4) = 2.
    return {std::sqrt(a / n), std::sqrt(c / n), std::sqrt(z / n)};
}

WeightedRms CorrectionSums::measuringChannel() const {
    return rms(m_published.a1, m_published.c1, m_published.z1, m_published.count);
}

WeightedRms CorrectionSums::secondChannel() const {
    return rms(m_published.a2, m_published.c2, m_published.z2, m_published.count);
}

}  // namespace dezimo
