#pragma once
// Rounding a time in milliseconds down to a grid of whole seconds, minutes or block lengths,
// also for times before 1970 (towards minus infinity, not towards 0).
//
// Thread affinity: none; pure functions.

#include <cstdint>

namespace dezimo {

inline constexpr std::int64_t kMsPerSecond = 1000;
inline constexpr std::int64_t kMsPerMinute = 60'000;

// a / b rounded towards minus infinity.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return a % b != 0 && (a < 0) != (b < 0) ? q - 1 : q;
}

// The largest multiple of `unit` (> 0) at or before `ms`.
constexpr std::int64_t floorToMultiple(std::int64_t ms, std::int64_t unit) {
    return floorDiv(ms, unit) * unit;
}

}  // namespace dezimo
