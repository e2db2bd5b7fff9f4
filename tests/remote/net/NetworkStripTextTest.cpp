// The texts of the network strip: the web interface's addresses and the measurement's clock.

#include <gtest/gtest.h>

#include "remote/net/NetworkStripText.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Two adapters whose listing is chosen by the mask's bits: bit 0 selects the first, bit 1 the
// second.
TIpHandling twoAdapters(std::uint32_t mask) {
    std::vector<TnetInfo> list(2);
    list[0].ipV4 = "192.168.1.5";
    list[1].ipV4 = "10.0.0.7";
    TIpHandling ips(list);
    ips.SetUseState(mask);
    return ips;
}

TEST(NetworkStripText, AddressesWithSchemeAndPort) {
    SetCurrentLang(kLangGerman);
    const struct {
        std::uint32_t mask;
        int port;
        bool ssl;
        bool measuring;
        const char* text;
    } cases[] = {
        {2, 8080, false, false, "http://10.0.0.7:8080"},
        {3, 8080, false, true, "http://192.168.1.5:8080 \u2022 10.0.0.7:8080"},
        {3, 80, false, false, "http://192.168.1.5 \u2022 10.0.0.7"},
        {1, 80, true, false, "https://192.168.1.5"},
        {3, 8080, true, false, "https://192.168.1.5 \u2022 10.0.0.7"},
        {0, 8080, false, false, "TCP/IP Server"},
        {0, 8080, false, true, ""},
    };
    // Only the first address carries the scheme, and later ones follow a bullet. Port 80 without
    // SSL, and any port with SSL in these cases, is left out. With no address enabled the text is
    // the server label when idle and empty while measuring.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stripAddressText(twoAdapters(c.mask), c.port, c.ssl, c.measuring), c.text);
    }
    EXPECT_EQ(stripAddressText(TIpHandling(std::vector<TnetInfo>{}), 80, false, false), "")
        << "a machine without addresses shows none";
}

TEST(NetworkStripText, RunningAndRemainingTime) {
    // 90 minutes of measurement, 10 minutes after the start.
    EXPECT_EQ(clockDurationText(10 * 60), "00:10:00");
    // The remaining time is the total minus the elapsed time, 90 minus 10 giving 01:20:00. Past
    // the end it stops at zero, and a total of 0 gives dashes.
    EXPECT_EQ(remainingTimeText(10 * 60, 90 * 60), "01:20:00");
    EXPECT_EQ(remainingTimeText(100 * 60, 90 * 60), "00:00:00");
    EXPECT_EQ(remainingTimeText(10, 0), "---");
    EXPECT_EQ(clockDurationText(0), "00:00:00");
    EXPECT_EQ(clockDurationText(-5), "00:00:00");
    // Hours do not wrap at 24: 100 hours, 1 minute and 1 second print as 100:01:01; negative
    // durations print as zero.
    EXPECT_EQ(clockDurationText(100 * 3600 + 61), "100:01:01");
}

}  // namespace
}  // namespace dezimo
