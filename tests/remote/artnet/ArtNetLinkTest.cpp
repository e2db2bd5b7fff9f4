// The Art-Net link against a stand-in node on loopback: the frames it sends, its polls, its
// answers to a controller's poll, the node list, and the output switching itself off when a send
// fails. Everything stays on 127.0.0.1.

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "remote/artnet/ArtNetLink.h"
#include "remote/net/UdpSocket.h"

namespace dezimo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A UDP socket on 127.0.0.1 that plays the node (or another controller).
class Peer {
public:
    // Binds to port 0 on loopback so the system picks a free port; the fixture points the link's
    // frames and polls at that port.
    Peer() : m_socket(UdpSocket::bind(Ipv4Endpoint{kIpv4Loopback, 0}, false).value()) {}

    std::uint16_t port() const { return m_socket.localEndpoint().port; }
    // The next datagram within a second, or nothing.
    std::optional<Bytes> next(Ipv4Endpoint* from = nullptr) {
        // Waits at most 1000 ms, so a packet the link never sends shows up as an empty result
        // rather than a hung test.
        if (!m_socket.waitReadable(1000)) {
            return std::nullopt;
        }
        std::array<std::uint8_t, 2048> buffer;
        const auto datagram = m_socket.receive(buffer);
        if (!datagram) {
            return std::nullopt;
        }
        if (from != nullptr) {
            *from = datagram->from;
        }
        // Only the received length is copied out of the fixed buffer, so packet sizes can be
        // compared exactly.
        return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(datagram->size));
    }
    // A failing ASSERT_TRUE here ends only this helper, not the calling test; the test goes on and
    // then fails on the missing answer.
    void send(Ipv4Endpoint to, const Bytes& bytes) { ASSERT_TRUE(m_socket.sendTo(to, bytes)); }

private:
    UdpSocket m_socket;
};

class ArtNetLinkTest : public ::testing::Test {
protected:
    // Each of the four editing frames gets its own value on all 512 channels: 10 normal, 20
    // warning, 30 exceeded and 40 no measurement. The first data byte of a received frame
    // therefore tells which frame the link chose. SetUseIt(true) is what lets StartArtNet switch
    // output on.
    ArtNetLinkTest() {
        m_data.SetIp("127.0.0.1");
        m_data.SetUseIt(true);
        for (int channel = 0; channel < 512; ++channel) {
            m_data.UpdateVal(kDmxModeEditing + kDmxModeNormal, channel, 10);
            m_data.UpdateVal(kDmxModeEditing + kDmxModeWarning, channel, 20);
            m_data.UpdateVal(kDmxModeEditing + kDmxModeExceeded, channel, 30);
            m_data.UpdateVal(kDmxModeEditing + kDmxModeNoMeasurement, channel, 40);
        }
    }

    // Port 0 for listening leaves the choice to the system. Frames and polls both go to the peer.
    // Only loopback is offered as a local address, which is why one socket and one bound endpoint
    // are expected later.
    ArtNetLinkOptions options() {
        ArtNetLinkOptions o;
        o.listenPort = 0;
        o.targetPort = m_node.port();
        o.pollTarget = Ipv4Endpoint{kIpv4Loopback, m_node.port()};
        o.localAddresses = [] { return std::vector<std::uint32_t>{kIpv4Loopback}; };
        return o;
    }
    // The first byte of the next ArtDmx's data, after skipping polls.
    int nextFrameValue() {
        // Reads at most five packets; -1 means a timeout, or five packets without a full-size
        // ArtDmx.
        for (int n = 0; n < 5; ++n) {
            const auto packet = m_node.next();
            if (!packet) {
                return -1;
            }
            if (GetCommand(*packet) == kOpDmx && packet->size() == kArtDmxSize) {
                return (*packet)[kArtDmxDataOffset];
            }
        }
        return -1;
    }

    Peer m_node;
    TDMXData m_data;
};

// The steps trace the frame choice. Not measuring gives 40. Measuring with nothing reported gives
// blank 0. All states 0 give 10, leqK 1 gives 20 and peak 2 gives 30. Not measuring again gives
// 40, whatever the states say.
TEST_F(ArtNetLinkTest, SendsTheFrameOfTheStateAndABlankOneOnStop) {
    ArtNetLink link(m_data, options());
    std::vector<std::string> statuses;
    link.setStatusListener([&](const std::string& s) { statuses.push_back(s); });
    link.StartArtNet();
    ASSERT_TRUE(link.active());
    EXPECT_EQ(link.statusText(), "ArtNet: 127.0.0.1");
    // StartArtNet sends a poll to the node before any frame.
    const auto poll = m_node.next();
    ASSERT_TRUE(poll);
    EXPECT_EQ(receivedOpCode(*poll), kOpPoll);

    const struct {
        LevelStates states;
        int value;
    } steps[] = {
        {{false, -1, -1, -1}, 40}, {{true, -1, -1, -1}, 0}, {{true, 0, 0, 0}, 10},
        {{true, 0, 1, 0}, 20},     {{true, 2, 1, 0}, 30},   {{false, 2, 1, 0}, 40},
    };
    for (const auto& step : steps) {
        link.SendDmxFrame(step.states);
        EXPECT_EQ(nextFrameValue(), step.value);
    }
    // Stopping sends one blank frame, drops the control and reports "---" to the listener after
    // the start status.
    link.StopArtNet();
    EXPECT_EQ(nextFrameValue(), 0);
    EXPECT_FALSE(link.active());
    EXPECT_EQ(link.control(), nullptr);
    EXPECT_EQ(statuses, (std::vector<std::string>{"ArtNet: 127.0.0.1", "---"}));
    link.SendDmxFrame(LevelStates{});
    EXPECT_FALSE(m_node.next()) << "nothing is sent while stopped";
}

// With use-it off, StartArtNet neither activates the link nor changes the "---" status.
TEST_F(ArtNetLinkTest, NothingStartsWithTheOutputSwitchedOff) {
    m_data.SetUseIt(false);
    ArtNetLink link(m_data, options());
    link.StartArtNet();
    EXPECT_FALSE(link.active());
    EXPECT_EQ(link.statusText(), "---");
}

TEST_F(ArtNetLinkTest, AnswersAPollWhereItCameFromAndListsNodes) {
    ArtNetLink link(m_data, options());
    link.StartArtNet();
    ASSERT_TRUE(m_node.next());  // our own poll
    ASSERT_EQ(link.socketFds().size(), 1u);
    ASSERT_EQ(link.boundEndpoints().size(), 1u);
    // The controller must send to the exact endpoint the link bound, since the link listens on a
    // system-chosen port.
    const Ipv4Endpoint binding = link.boundEndpoints()[0];
    EXPECT_EQ(binding.address, kIpv4Loopback);
    Peer controller;

    // A malformed poll is ignored; a good one is answered after 50..849 ms.
    Bytes oldPoll = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, 13, 0x0C, 0x40};
    // This poll carries protocol version 13 where GetPoll writes 14, so the link schedules no
    // answer for it.
    controller.send(binding, oldPoll);
    const auto poll = GetPoll();
    controller.send(binding, Bytes(poll.begin(), poll.end()));
    std::optional<int> delay;
    // Tries up to 100 times, 10 ms apart; ReceivePending returns the answer delay in milliseconds
    // once a valid poll has arrived.
    for (int n = 0; n < 100 && !delay; ++n) {
        delay = link.ReceivePending();
        if (!delay) {
            ::usleep(10000);
        }
    }
    ASSERT_TRUE(delay);
    EXPECT_GE(*delay, 50);
    EXPECT_LE(*delay, 849);
    // The answer is sent at once instead of after the delay, and it goes back to the controller's
    // address.
    link.SendPollAnswer();
    const auto reply = controller.next();
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->size(), kArtPollReplySize);
    EXPECT_EQ(receivedOpCode(*reply), kOpPollReply);
    // Bytes 10..13 carry the link's IPv4 address, taken from localAddresses.
    EXPECT_EQ((Bytes{(*reply)[10], (*reply)[11], (*reply)[12], (*reply)[13]}), (Bytes{127, 0, 0, 1}));
    // The report text at 108 starts with the counter of the first reply, 0000.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&(*reply)[108])),
              "#0001 [0000] Alles klar beim Dezimo");

    // A node's reply with one DMX output on Port-Address 0x0123.
    Bytes nodeReply(239, 0);
    const std::string id = "Art-Net";
    std::copy(id.begin(), id.end(), nodeReply.begin());
    // OpCode 0x2100 is little-endian, so only byte 9 is set.
    nodeReply[9] = 0x21;
    nodeReply[10] = 127;
    nodeReply[13] = 1;
    // Net 1, SubNet 2 and SwOut 3 at 190 give Port-Address 0x123, shown as 291 in the info text.
    // PortTypes 0x80 at 174 marks the first port as a DMX output.
    nodeReply[18] = 1;
    nodeReply[19] = 2;
    nodeReply[174] = 0x80;
    nodeReply[190] = 3;
    const std::string name = "Dimmer";
    std::copy(name.begin(), name.end(), nodeReply.begin() + 44);
    m_node.send(binding, nodeReply);
    // Keeps reading until the node is listed or about a second passes; the delay result is not
    // needed here.
    for (int n = 0; n < 100 && link.control()->GetNumDevices() == 0; ++n) {
        (void)link.ReceivePending();
        ::usleep(10000);
    }
    ASSERT_EQ(link.control()->GetNumDevices(), 1);
    EXPECT_EQ(link.control()->GetInfoById(0), "Dimmer \u2022 127.0.0.1 \u2022 291");
}

TEST_F(ArtNetLinkTest, FailedSendSwitchesTheOutputOff) {
    m_data.SetIp("127.0.0.300");
    ArtNetLink link(m_data, options());
    std::vector<std::string> statuses;
    link.setStatusListener([&](const std::string& s) { statuses.push_back(s); });
    link.StartArtNet();
    ASSERT_TRUE(link.active());
    // The failed send switches the link off and also clears UseIt in the data, as checked below;
    // the listener hears "---".
    link.SendDmxFrame(LevelStates{});
    EXPECT_FALSE(link.active());
    EXPECT_FALSE(m_data.GetUseIt());
    EXPECT_EQ(link.statusText(), "---");
    EXPECT_FALSE(link.lastError().empty());
    EXPECT_EQ(statuses.back(), "---");
}

TEST_F(ArtNetLinkTest, SetupModesPreviewAndBlankOutsideAMeasurement) {
    ArtNetLink link(m_data, options());
    link.StartArtNet();
    // Outside a measurement the setup mode picks the frame, here the warning preview with value
    // 20.
    link.setSetupMode(kDmxModeEditing + kDmxModeWarning);
    link.SendDmxFrame(LevelStates{});
    EXPECT_EQ(nextFrameValue(), 20);
    // Blank-once sends one blank frame and then resets the setup mode to 0, so the next frame is
    // the no-measurement one, 40.
    link.setSetupMode(kSetupBlankOnce);
    link.SendDmxFrame(LevelStates{});
    EXPECT_EQ(nextFrameValue(), 0);
    link.SendDmxFrame(LevelStates{});
    EXPECT_EQ(nextFrameValue(), 40);
    EXPECT_EQ(link.setupMode(), 0);
}

}  // namespace
}  // namespace dezimo
