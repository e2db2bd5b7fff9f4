/*
 * Writes a double with std::to_chars in fixed notation, which ignores the global locale, and gives
 * nothing for non-finite values, decimals outside 0..17, or a result too long for the buffer.
 */
#include "common/FixedNumber.h"

#include <charconv>
#include <cmath>

namespace dezimo {

std::optional<std::string> FormatFixed(double value, int decimals) {
    if (!std::isfinite(value) || decimals < 0 || decimals > 17) {
        return std::nullopt;
    }
    char buffer[kMaxFixedNumberChars];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        return std::nullopt;
    }
    return std::string(buffer, end);
}

}  // namespace dezimo
