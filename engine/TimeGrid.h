#pragma once
// Rounding a time in milliseconds down to a grid of whole seconds, minutes or block lengths,
// also for times before 1970 (towards minus infinity, not towards 0).
//
// Thread affinity: none; pure functions.

#include <cstdint>

#include "common/DateTime.h"

namespace dezimo {

inline constexpr std::int64_t kMsPerSecond = 1000;
inline constexpr std::int64_t kMsPerMinute = 60'000;

// The largest multiple of `unit` (> 0) at or before `ms`.
constexpr std::int64_t floorToMultiple(std::int64_t ms, std::int64_t unit) {
    return floorDiv(ms, unit) * unit;
}

}  // namespace dezimo
