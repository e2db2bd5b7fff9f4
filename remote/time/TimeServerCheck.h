#pragma once
// The message of the check against the time server at program start: whether the server
// answered and how far the PC clock is from it, in whole seconds. Pure function; any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace dezimo {

// `serverUtcMs`: the server's time, nothing (or 0 and below) when it did not answer; `pcUtcMs`:
// the PC clock (without the network offset) at the answer. Texts 1201, 1211 or 1210 of the
// current language, filled with the host (and the seconds).
std::string timeServerCheckText(const std::string& host, std::optional<std::int64_t> serverUtcMs,
                                std::int64_t pcUtcMs);

}  // namespace dezimo
