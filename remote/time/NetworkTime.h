#pragma once
// `NetworkTime`: the correction of the PC clock by a time server. `SyncNetworkTime` asks the
// server once and sets the clock's network offset (server minus PC, in ms; differences below
// 125 ms count as 0), so that `NowCorrected` and every stamp taken from the clock follow the
// server. An unreachable server switches the correction off and the offset becomes 0. The offset
// changes only here; it is not refreshed periodically.
//
// User-interface thread (the query blocks it for up to 1 s); the clock's offset is read by any
// thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/Clock.h"
#include "remote/time/Sntp.h"

namespace dezimo {

inline constexpr std::int64_t kNetworkOffsetThresholdMs = 125;

class NetworkTime {
public:
    // `port` is the time servers' port (123; tests use servers of their own).
    explicit NetworkTime(Clock& clock, std::uint16_t port = kSntpPort) : m_clock(clock), m_port(port) {}

    // The time server of the correction (`tsHost`).
    void setHost(std::string host) { m_host = std::move(host); }
    const std::string& host() const { return m_host; }

    // With `syncWebTime` set, asks the server and sets the offset; without it, or when the server
    // does not answer, the offset becomes 0. The new `syncWebTime`: false after a failure.
    bool SyncNetworkTime(bool syncWebTime);
    // Asks `host` once; its time (UTC, Unix ms), nothing on any failure. The correction's host
    // stays as it was.
    std::optional<std::int64_t> CheckTsHost(const std::string& host) const;

    void SetTimeOffset(std::int64_t offsetMs);
    std::int64_t GetTimeOffset() const { return m_clock.networkOffsetMs(); }
    // Called with every new offset (the level calculator's copy, the tick thread's resync).
    void setOffsetListener(std::function<void(std::int64_t)> listener) { m_listener = std::move(listener); }

    // The last query of the correction: its round trip in ms (an upper bound of the offset's
    // error is half of it) and why it failed (empty after a success).
    std::int64_t lastRoundTripMs() const { return m_lastRoundTripMs; }
    const std::string& lastError() const { return m_lastError; }

private:
    Clock& m_clock;
    const std::uint16_t m_port;
    std::string m_host;
    std::function<void(std::int64_t)> m_listener;
    std::int64_t m_lastRoundTripMs = 0;
    std::string m_lastError;
};

}  // namespace dezimo
