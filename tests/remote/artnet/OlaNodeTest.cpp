// Dezimo's DMX frames received by a real Art-Net node, OLA's olad, on loopback inside a private
// network namespace: each level state's frame arrives whole in OLA's universe 1.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "remote/artnet/ArtNetLink.h"
#include "tests/remote/artnet/OlaTestServer.h"
#include "tests/remote/common/PrivateNetwork.h"

namespace dezimo {
namespace {

using testing::OlaTestServer;

// A frame whose every channel tells the state and the channel: (seed + channel) % 256.
std::vector<int> frameOf(int seed) {
    std::vector<int> frame(512);
    for (int channel = 0; channel < 512; ++channel) {
        frame[channel] = (seed + channel * 7) % 256;
    }
    return frame;
}

TEST(OlaNode, ReceivesTheFrameOfEachLevelState) {
    DEZIMO_REQUIRE_OLAD();
    if (const std::string problem = testing::enterPrivateNetwork(); !problem.empty()) {
        if (std::getenv("CI") != nullptr) {
            FAIL() << problem;
        }
        GTEST_SKIP() << problem;
    }
    OlaTestServer ola;
    ASSERT_TRUE(ola.running()) << "olad did not start: " << ola.lastAnswer();

    TDMXData data;
    data.SetIp("127.0.0.1");
    data.SetUniverse(1);  // OLA's universe 1 listens to Art-Net Port-Address 0:0:1
    data.SetUseIt(true);
    const struct {
        int mode;
        int seed;
    } frames[] = {
        {kDmxModeNormal, 1}, {kDmxModeWarning, 2}, {kDmxModeExceeded, 3}, {kDmxModeNoMeasurement, 4}};
    for (const auto& f : frames) {
        const std::vector<int> values = frameOf(f.seed);
        for (int channel = 0; channel < 512; ++channel) {
            data.UpdateVal(f.mode + kDmxModeEditing, channel, values[channel]);
        }
    }
    ArtNetLinkOptions options;
    options.listenPort = 0;  // olad listens on 6454 itself
    options.pollTarget = Ipv4Endpoint{kIpv4Loopback, kArtNetPort};
    options.localAddresses = [] { return std::vector<std::uint32_t>{kIpv4Loopback}; };
    ArtNetLink link(data, options);
    link.StartArtNet();
    ASSERT_TRUE(link.active());

    const struct {
        const char* name;
        LevelStates states;
        int seed;  // 0: blank
    } steps[] = {
        {"no measurement", {false, -1, -1, -1}, 4},
        {"normal range", {true, 0, 0, 0}, 1},
        {"warning", {true, 0, 1, 0}, 2},
        {"exceeded", {true, 2, 1, 0}, 3},
        {"nothing reported yet", {true, -1, -1, -1}, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const std::vector<int> expected = step.seed == 0 ? std::vector<int>(512, 0) : frameOf(step.seed);
        std::optional<std::vector<int>> received;
        for (int tick = 0; tick < 20 && received != expected; ++tick) {
            link.SendDmxFrame(step.states);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            received = OlaTestServer::dmx();
        }
        EXPECT_EQ(received, expected);
    }
    link.StopArtNet();
    EXPECT_EQ(link.statusText(), "---");
}

}  // namespace
}  // namespace dezimo
