#include "remote/time/TimeServerCheck.h"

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
    const std::int64_t seconds = std::llabs(*serverUtcMs - pcUtcMs) / 1000;
    if (seconds == 0) {
        return FillText(GetText(kTextPcTimeMatchesTimeServer), host);
    }
    std::string text = FillText(GetText(kTextTimeServerDifference), host);
    if (const auto at = text.find("%d"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(seconds));
    }
    return text;
}

}  // namespace dezimo
