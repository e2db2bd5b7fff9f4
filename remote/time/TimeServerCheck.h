#pragma once
// The messages of the time server's checks: at program start, whether the server answered and
// how far the PC clock is from it, in whole seconds; at the start and end of a measurement, the
// server's time stamp for the record. Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace dezimo {

// `serverUtcMs`: the server's time, nothing (or 0 and below) when it did not answer; `pcUtcMs`:
// the PC clock (without the network offset) at the answer. Texts 1201, 1211 or 1210 of the
// current language, filled with the host (and the seconds).
std::string timeServerCheckText(const std::string& host, std::optional<std::int64_t> serverUtcMs,
                                std::int64_t pcUtcMs);

// The special event with the server's time: text 1202 with the host, a blank and the server's
// time of day ("HH:MM:SS", local: `localOffsetMs` added); text 1201 with the host when it did not
// answer.
std::string timeServerStampText(const std::string& host, std::optional<std::int64_t> serverUtcMs,
                                std::int64_t localOffsetMs);

}  // namespace dezimo
