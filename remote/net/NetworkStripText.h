#pragma once
// What the network strip at the bottom of the main window says: on the left the addresses under
// which the web interface can be reached, on the right the running or remaining time of a
// measurement (the time of day is the window's to format). User-interface thread.

#include <cstdint>
#include <string>

#include "remote/net/TIpHandling.h"

namespace dezimo {

// The enabled addresses joined by " • ", each with ":" + port unless TLS is on (the server then
// listens on 443) or the port is 80, the whole after "https://" or "http://". With no address
// enabled: empty during a measurement, "TCP/IP Server" (text 928) otherwise; with no address at
// all on the machine: empty.
std::string stripAddressText(const TIpHandling& ips, int port, bool useSsl, bool measuring);

// Whole seconds as "hh:mm:ss", the hours with at least two digits; negative counts as 0.
std::string clockDurationText(std::int64_t seconds);
// The remaining time of a measurement of `durationSeconds` after `elapsedSeconds`, not below 0;
// "---" when the measurement has no duration (0 or less).
std::string remainingTimeText(std::int64_t elapsedSeconds, std::int64_t durationSeconds);

}  // namespace dezimo
