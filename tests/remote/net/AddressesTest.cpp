// The machine's IPv4 addresses (checked against `ip -j addr`), the description of adapters from
// their sysfs folders, and the user's choice of addresses.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "remote/net/Ipv4.h"
#include "remote/net/TIPHelper.h"
#include "remote/net/TIpHandling.h"
#include "tests/audio/TestAudioFiles.h"

namespace dezimo {
namespace {

// Runs `command` through the shell and returns everything it wrote to stdout. If popen fails the
// result is empty, which the caller treats as the tool being missing.
std::string commandOutput(const char* command) {
    std::string output;
    if (FILE* pipe = ::popen(command, "r")) {
        char buffer[4096];
        std::size_t got = 0;
        // fread returns 0 at end of file or on error, which ends the loop; a partial read appends
        // only the bytes it got.
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, got);
        }
        ::pclose(pipe);
    }
    return output;
}

TEST(Ipv4, StrictDottedDecimal) {
    // parseIpv4 accepts exactly four dot-separated decimal parts of at most three digits, each up
    // to 255. Leading zeros within three digits pass, while spaces, signs, empty parts, a fourth
    // digit and names fail.
    const struct {
        const char* text;
        std::optional<std::uint32_t> address;
    } cases[] = {
        {"192.168.0.91", 0xC0A8005B},
        {"0.0.0.0", 0u},
        {"255.255.255.255", 0xFFFFFFFF},
        {"127.000.0.1", 0x7F000001},
        {"256.1.1.1", {}},
        {"1.2.3", {}},
        {"1.2.3.4.5", {}},
        {"1.2.3.4.", {}},
        {"1..3.4", {}},
        {" 1.2.3.4", {}},
        {"1.2.3.4 ", {}},
        {"-1.2.3.4", {}},
        {"+1.2.3.4", {}},
        {"1.2.3.0004", {}},
        {"localhost", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseIpv4(c.text), c.address);
        if (c.address) {
            // Each accepted address must also survive the round trip: formatting the parsed number
            // and parsing the text again gives the same value.
            EXPECT_EQ(parseIpv4(formatIpv4(*c.address)), c.address);
        }
    }
    EXPECT_EQ(formatIpv4(0xC0A8005B), "192.168.0.91");
}

TEST(TIPHelper, ListsWhatIpShowsForAdaptersThatAreUp) {
    const std::string json = commandOutput("ip -j -4 addr 2>/dev/null");
    // Empty output means `ip` could not run. With the environment variable CI unset the test is
    // skipped; with it set the test fails.
    if (json.empty()) {
        if (std::getenv("CI") != nullptr) {
            FAIL() << "`ip` (iproute2) is missing";
        }
        GTEST_SKIP() << "`ip` (iproute2) is missing";
    }
    // Each adapter object of `ip -j` holds "ifname", "operstate" and its "local" addresses.
    std::set<std::pair<std::string, std::string>> expected;
    // The lazy matches keep each match inside one adapter object, which needs "ifname",
    // "operstate" and "addr_info" in that order. The address capture stops at the first closing
    // bracket.
    const std::regex adapter(R"re("ifname":"([^"]+)".*?"operstate":"([A-Z_]+)".*?"addr_info":\[(.*?)\])re");
    const std::regex local(R"re("local":"([0-9.]+)")re");
    for (std::sregex_iterator a(json.begin(), json.end(), adapter), end; a != end; ++a) {
        const std::string state = (*a)[2];
        // Only adapters in state UP, UNKNOWN or DORMANT count, matching the sysfs test, where the
        // down adapters contribute nothing.
        if (state != "UP" && state != "UNKNOWN" && state != "DORMANT") {
            continue;
        }
        const std::string addresses = (*a)[3];
        for (std::sregex_iterator l(addresses.begin(), addresses.end(), local); l != end; ++l) {
            expected.insert({(*a)[1], (*l)[1]});
        }
    }
    // The loopback adapter always carries this address, so its absence means the JSON was not
    // parsed; the failure prints the raw output.
    ASSERT_TRUE(expected.count({"lo", "127.0.0.1"})) << json;

    std::vector<TnetInfo> list;
    ASSERT_TRUE(TIPHelper::SetNetInfo(list));
    std::set<std::pair<std::string, std::string>> listed;
    for (const TnetInfo& entry : list) {
        // The adapter name is the part of info before the first colon, as in "lo: Loopback".
        listed.insert({entry.info.substr(0, entry.info.find(':')), entry.ipV4});
        EXPECT_FALSE(entry.selected);
    }
    EXPECT_EQ(listed, expected);
    for (const TnetInfo& entry : list) {
        if (entry.ipV4 == "127.0.0.1") {
            EXPECT_EQ(entry.info, "lo: Loopback");
            EXPECT_EQ(entry.status, kOperUnknown);
            EXPECT_FALSE(entry.isWifi);
        }
    }
}

TEST(TIPHelper, AdaptersAreDescribedFromTheirSysfsFolders) {
    testing::ScratchDir sys;
    auto adapter = [&](const std::string& name, const std::string& state, const std::string& speed,
                       bool wireless) {
        // Builds a sysfs-like tree in the scratch folder: one folder per adapter with its
        // operstate, an optional speed file, and a "wireless" subfolder for a wireless adapter.
        std::filesystem::create_directories(sys.file(name));
        std::ofstream(sys.file(name + "/operstate")) << state << "\n";
        if (!speed.empty()) {
            std::ofstream(sys.file(name + "/speed")) << speed << "\n";
        }
        if (wireless) {
            std::filesystem::create_directories(sys.file(name + "/wireless"));
        }
    };
    adapter("lo", "unknown", "", false);
    adapter("eth0", "up", "1000", false);
    adapter("eth1", "down", "-1", false);
    adapter("wlan0", "dormant", "", true);
    adapter("usb0", "lowerlayerdown", "", false);
    const std::vector<InterfaceAddress> addresses = {
        {"lo", 0x7F000001, true},    {"eth0", 0xC0A80105, false},  {"eth0", 0x0A000001, false},
        {"eth1", 0xC0A80205, false}, {"wlan0", 0xC0A80305, false}, {"usb0", 0xC0A80405, false},
    };
    // describe reads adapter details below the folder it is given rather than a fixed one, so it
    // sees the tree built above.
    const std::vector<TnetInfo> list = TIPHelper::describe(addresses, sys.file(""));
    // eth1 (down) and usb0 (lowerlayerdown) drop out, while eth0's two addresses give two entries
    // in their input order.
    ASSERT_EQ(list.size(), 4u) << "adapters that are down contribute nothing";
    // An adapter without a speed file has speedK 0 and its info names only the kind; eth0's 1000
    // shows both in speedK and in the text.
    const struct {
        const char* ip;
        const char* info;
        int status;
        bool wifi;
        std::int64_t speed;
    } expected[] = {
        {"127.0.0.1", "lo: Loopback", kOperUnknown, false, 0},
        {"192.168.1.5", "eth0: Ethernet, 1000 Mbit/s", kOperUp, false, 1000},
        {"10.0.0.1", "eth0: Ethernet, 1000 Mbit/s", kOperUp, false, 1000},
        {"192.168.3.5", "wlan0: WLAN", kOperDormant, true, 0},
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(expected[i].ip);
        EXPECT_EQ(list[i].ipV4, expected[i].ip);
        EXPECT_EQ(list[i].info, expected[i].info);
        EXPECT_EQ(list[i].status, expected[i].status);
        EXPECT_EQ(list[i].isWifi, expected[i].wifi);
        EXPECT_EQ(list[i].speedK, expected[i].speed);
    }
}

std::vector<TnetInfo> entries(int count) {
    std::vector<TnetInfo> list(count);
    for (int i = 0; i < count; ++i) {
        // Splitting i into i / 256 and i % 256 keeps the addresses distinct for any count; entry 2
        // ends in "0.2".
        list[i].ipV4 = "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256);
        list[i].info = "eth" + std::to_string(i) + ": Ethernet";
    }
    return list;
}

TEST(TIpHandling, StoredMaskEnablesByPosition) {
    TIpHandling ips(entries(3));
    // Mask 5 is binary 101, which enables entries 0 and 2 by bit position.
    ips.SetUseState(5);
    EXPECT_TRUE(ips.GetIpState(0));
    EXPECT_FALSE(ips.GetIpState(1));
    EXPECT_TRUE(ips.GetIpState(2));
    EXPECT_EQ(ips.GetNumActive(), 2);
    EXPECT_TRUE(ips.IsUseIp());
    EXPECT_EQ(ips.enabledIps(), (std::vector<std::string>{"10.0.0.0", "10.0.0.2"}));
    ips.SetIpState(1, true);
    ips.SetIpState(0, false);
    // Enabling entry 1 and disabling entry 0 leaves the bits 110, which is 6.
    EXPECT_EQ(ips.GetUseState(), 6u);
    ips.SetUseState(0);
    EXPECT_FALSE(ips.IsUseIp());
}

TEST(TIpHandling, OnlyTheFirst32EntriesCanBeEnabled) {
    TIpHandling ips(entries(34));
    // All 32 bits are set, but 34 entries exist, so entries 32 and 33 have no bit and stay off.
    ips.SetUseState(0xFFFFFFFF);
    EXPECT_EQ(ips.GetNumActive(), 32);
    EXPECT_FALSE(ips.GetIpState(32));
    // Entry 33 can still be enabled and is counted, but it has no bit, so GetUseState stays all
    // ones while the count rises to 33.
    ips.SetIpState(33, true);
    EXPECT_EQ(ips.GetUseState(), 0xFFFFFFFFu) << "entry 33 has no bit";
    EXPECT_EQ(ips.GetNumActive(), 33);
}

TEST(TIpHandling, InvalidIdsGiveNeutralResults) {
    TIpHandling ips(entries(2));
    // -1 and any id at or past the number of entries are invalid: GetIp gives empty text, GetInfo
    // a message with the id, and SetIpState changes nothing, as the count of 0 afterwards shows.
    for (const int id : {-1, 2, 99}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ips.GetIp(id), "");
        EXPECT_EQ(ips.GetInfo(id), "Invalid Id: " + std::to_string(id));
        EXPECT_FALSE(ips.GetIpState(id));
        ips.SetIpState(id, true);
    }
    EXPECT_EQ(ips.GetNumActive(), 0);
    EXPECT_EQ(ips.GetInfo(1), "eth1: Ethernet");
}

}  // namespace
}  // namespace dezimo
