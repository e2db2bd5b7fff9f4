/*
 * Formats the network strip's address list from TIpHandling and its duration texts from plain
 * second counts.
 */
#include "remote/net/NetworkStripText.h"

#include <algorithm>
#include <cstdio>

#include "texts/LevelNames.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {

std::string stripAddressText(const TIpHandling& ips, int port, bool useSsl, bool measuring) {
    if (ips.GetNumIps() == 0) {
        return {};
    }
    const std::vector<std::string> enabled = ips.enabledIps();
    if (enabled.empty()) {
        return measuring ? std::string() : GetText(kTextTcpIpServer);
    }
    const std::string portSuffix = !useSsl && port != 80 ? ":" + std::to_string(port) : std::string();
    std::string text = useSsl ? "https://" : "http://";
    for (std::size_t i = 0; i < enabled.size(); ++i) {
        text += (i > 0 ? BulletSeparator : "") + enabled[i] + portSuffix;
    }
    return text;
}

std::string clockDurationText(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(0, seconds);
    char text[32];
    // Hours are not wrapped at 24, so 90061 s gives "25:01:01".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

std::string remainingTimeText(std::int64_t elapsedSeconds, std::int64_t durationSeconds) {
    if (durationSeconds <= 0) {
        return NoValueText;
    }
    // An elapsed time past the duration gives a negative difference, which clockDurationText turns
    // into "00:00:00".
    return clockDurationText(durationSeconds - elapsedSeconds);
}

}  // namespace dezimo
