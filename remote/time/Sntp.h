#pragma once
// A small SNTP client (RFC 4330): one request to a time server over UDP and its answer, checked
// and turned into the server's time and the offset of our clock against it. Blocks the calling
// thread for at most the time-out (plus the name lookup of a host name). Any thread.

#include <cstdint>
#include <string>

#include "common/Clock.h"
#include "common/Result.h"

namespace dezimo {

inline constexpr std::uint16_t kSntpPort = 123;
inline constexpr int kSntpTimeoutMs = 1000;

struct SntpSample {
    std::int64_t serverUtcMs = 0;  // the server's transmit time, Unix ms
    // Server clock minus our clock (system UTC without the network offset), in ms: the server's
    // transmit time against the middle of our request and its answer, t3 - (t1 + t4) / 2. The
    // server's receive stamp t2 is not used: servers that take it from the kernel while their own
    // clock runs elsewhere (a shifted clock in a test, a clock being slewed) make it disagree with
    // t3, and on a network where the server answers at once the two formulas agree.
    std::int64_t offsetMs = 0;
    std::int64_t roundTripMs = 0;  // t4 - t1; half of it bounds the offset's error
};

// Asks `host` (a name or dotted IPv4 address) on `port`. An error when the name does not resolve,
// nothing answers within `timeoutMs`, or the answer is not a valid server reply to this request
// (wrong mode or version, unsynchronised server, kiss-o'-death, another originate time stamp).
Result<SntpSample> querySntp(const std::string& host, std::uint16_t port, int timeoutMs, const Clock& clock);

}  // namespace dezimo
