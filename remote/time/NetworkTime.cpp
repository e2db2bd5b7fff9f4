/*
 * Runs the SNTP query for the correction's host and writes its offset into the shared Clock,
 * calling the listener only when the offset actually changes.
 */
#include "remote/time/NetworkTime.h"

namespace dezimo {

bool NetworkTime::SyncNetworkTime(bool syncWebTime) {
    if (syncWebTime) {
        const auto sample = querySntp(m_host, m_port, kSntpTimeoutMs, m_clock);
        if (sample) {
            m_lastError.clear();
            m_lastRoundTripMs = sample.value().roundTripMs;
            const std::int64_t offset = sample.value().offsetMs;
            // Small offsets round to 0: 100 or -124 ms give 0, while 125 or -125 ms are applied as
            // they are.
            SetTimeOffset(offset > -kNetworkOffsetThresholdMs && offset < kNetworkOffsetThresholdMs ? 0
                                                                                                    : offset);
            return true;
        }
        // On failure the round trip of the last success is kept.
        m_lastError = sample.error();
    }
    SetTimeOffset(0);
    return false;
}

std::optional<std::int64_t> NetworkTime::CheckTsHost(const std::string& host) const {
    const auto sample = querySntp(host, m_port, kSntpTimeoutMs, m_clock);
    if (!sample || sample.value().serverUtcMs <= 0) {
        return std::nullopt;
    }
    return sample.value().serverUtcMs;
}

void NetworkTime::SetTimeOffset(std::int64_t offsetMs) {
    // The clock is set before the listener runs, so a listener that reads the clock sees the new
    // offset. Setting an unchanged value calls nobody.
    const bool changed = offsetMs != m_clock.networkOffsetMs();
    m_clock.setNetworkOffsetMs(offsetMs);
    if (changed && m_listener) {
        m_listener(offsetMs);
    }
}

}  // namespace dezimo
