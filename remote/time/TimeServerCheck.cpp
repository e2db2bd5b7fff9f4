/*
 * Turns the result of a time server query into one of the current language's texts, filled with
 * the host and, where needed, a difference in whole seconds or the server's time of day.
 */
#include "remote/time/TimeServerCheck.h"

#include <cstdio>
#include <cstdlib>

#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {

std::string timeServerCheckText(const std::string& host, std::optional<std::int64_t> serverUtcMs,
                                std::int64_t pcUtcMs) {
    if (!serverUtcMs || *serverUtcMs <= 0) {
        return FillText(GetText(kTextTimeServerNotAvailable), host);
    }
    // Truncated to whole seconds, so clocks 999 ms apart still count as a match.
    const std::int64_t seconds = std::llabs(*serverUtcMs - pcUtcMs) / 1000;
    if (seconds == 0) {
        return FillText(GetText(kTextPcTimeMatchesTimeServer), host);
    }
    std::string text = FillText(GetText(kTextTimeServerDifference), host);
    // Only the first "%d" is replaced. A text without one is returned without the number.
    if (const auto at = text.find("%d"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(seconds));
    }
    return text;
}

std::string timeServerStampText(const std::string& host, std::optional<std::int64_t> serverUtcMs,
                                std::int64_t localOffsetMs) {
    if (!serverUtcMs || *serverUtcMs <= 0) {
        return FillText(GetText(kTextTimeServerNotAvailable), host);
    }
    constexpr std::int64_t kDayMs = 86'400'000;
    // Adding kDayMs before the second modulo keeps negative sums in range: -1000 ms gives
    // 86,399,000, shown as 23:59:59.
    const std::int64_t msOfDay = ((*serverUtcMs + localOffsetMs) % kDayMs + kDayMs) % kDayMs;
    const std::int64_t seconds = msOfDay / 1000;
    char time[16];
    // The longest output, "23:59:59", is 8 characters plus the terminator and fits the 16-byte
    // buffer.
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return FillText(GetText(kTextTimeServerStamp), host) + " " + time;
}

}  // namespace dezimo
