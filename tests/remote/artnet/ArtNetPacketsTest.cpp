// The Art-Net packets byte by byte against the layouts of the Art-Net 4 protocol document, and
// the reading of node replies, including packets that must be ignored.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "remote/artnet/ArtNetPackets.h"
#include "remote/artnet/TArtNetControl.h"
#include "tests/fuzz/ArtNetFuzzTarget.h"
#include "tests/fuzz/FuzzReplay.h"

namespace dezimo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A node's ArtPollReply written out by hand from the protocol document: "Art-Net\0", OpCode
// 0x2100 little-endian, IP at 10, NetSwitch 18, SubSwitch 19, ShortName 26, LongName 44,
// PortTypes 174..177, SwOut 190..193.
Bytes nodeReply(std::uint8_t net, std::uint8_t sub, std::array<std::uint8_t, 4> portTypes,
                std::array<std::uint8_t, 4> swOut, std::size_t size = 239) {
    // The buffer is at least 239 bytes so every fixed offset below can be written. The final
    // resize then cuts it to size, which lets tests build truncated replies.
    Bytes r(std::max<std::size_t>(size, 239), 0);
    const std::string id = "Art-Net";
    std::copy(id.begin(), id.end(), r.begin());
    r[8] = 0x00;
    r[9] = 0x21;
    r[10] = 10;
    r[11] = 0;
    r[12] = 0;
    r[13] = 7;
    r[18] = net;
    r[19] = sub;
    const std::string shortName = "Bar";
    const std::string longName = "Light bar left";
    std::copy(shortName.begin(), shortName.end(), r.begin() + 26);
    std::copy(longName.begin(), longName.end(), r.begin() + 44);
    // Each of the four ports gets its PortTypes byte and its SwOut byte.
    for (int i = 0; i < 4; ++i) {
        r[174 + i] = portTypes[i];
        r[190 + i] = swOut[i];
    }
    r.resize(size);
    return r;
}

TEST(ArtNetPackets, PollIsTheFourteenBytesOfTheProtocol) {
    // Byte 11 is protocol version 14; the malformed-packet test uses 13 to check that such a poll
    // is rejected.
    const Bytes expected = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, 14, 0x0C, 0x40};
    const auto poll = GetPoll();
    EXPECT_EQ(Bytes(poll.begin(), poll.end()), expected);
}

TEST(ArtNetPackets, HeaderIsNotWrittenIntoAShortBuffer) {
    // An 11-byte buffer is too short for the header, and InitHeader leaves it untouched.
    Bytes shortBuffer(11, 0xAA);
    InitHeader(shortBuffer, kOpDmx);
    EXPECT_EQ(shortBuffer, Bytes(11, 0xAA));
    Bytes buffer(20, 0xAA);
    InitHeader(buffer, kOpDmx);
    // The OpCode is little-endian: kOpDmx puts 0x00 at 8 and 0x50 at 9.
    EXPECT_EQ(buffer[8], 0x00);
    EXPECT_EQ(buffer[9], 0x50);
    EXPECT_EQ(buffer[19], 0) << "the whole buffer is cleared";
}

TEST(ArtNetPackets, NodeWithTwoOutputsGivesTwoDevices) {
    // Net 1, SubNet 3; outputs on ports 1 and 3 with SwOut 2 and 5: Port-Addresses 0x132, 0x135.
    TArtNetControl control;
    // Net 1, SubNet 3 and SwOut 2 combine into 0x132, shown as 306 in decimal. Port 2 (type 0x40)
    // and port 4 (type 0) give no device, and devices are numbered in port order.
    control.CheckOpPollReply(nodeReply(1, 3, {0x80, 0x40, 0x80, 0x00}, {2, 9, 5, 0}));
    ASSERT_EQ(control.GetNumDevices(), 2);
    EXPECT_EQ(control.GetAddress(0), 0x132);
    EXPECT_EQ(control.GetAddress(1), 0x135);
    EXPECT_EQ(control.GetIpById(1), "10.0.0.7");
    EXPECT_EQ(control.GetInfoById(0), "Light bar left \u2022 10.0.0.7 \u2022 306");
    EXPECT_EQ(control.devices()[0].ShortName, "Bar");
    // 0x136 matches no device, so the lookup gives -1.
    EXPECT_EQ(control.GetIdByAdr(0x135), 1);
    EXPECT_EQ(control.GetIdByAdr(0x136), -1);
}

TEST(ArtNetPackets, InvalidDeviceIdsGiveNeutralResults) {
    TArtNetControl control;
    control.AddDevice(TArtDevice{"Node", "N", "10.0.0.1", 17, false});
    // -1, the first id past the one device, and a far one are all out of range.
    for (const int id : {-1, 1, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(control.GetIpById(id), "");
        EXPECT_EQ(control.GetAddress(id), 0);
        EXPECT_EQ(control.GetInfoById(id), "Invalid ArtnetInfo ID: " + std::to_string(id));
    }
}

TEST(ArtNetPackets, KnownAddressKeepsItsIpAndTakesTheNewNames) {
    TArtNetControl control;
    // AddDevice matches on address. The third device has address 17 like the first, so it updates
    // index 0 instead of adding a device.
    EXPECT_EQ(control.AddDevice(TArtDevice{"Old", "O", "10.0.0.1", 17, false}), 0);
    EXPECT_EQ(control.AddDevice(TArtDevice{"Other", "X", "10.0.0.2", 18, false}), 1);
    EXPECT_EQ(control.AddDevice(TArtDevice{"New", "N", "10.0.0.9", 17, false}), 0);
    ASSERT_EQ(control.GetNumDevices(), 2);
    EXPECT_EQ(control.devices()[0].Name, "New");
    EXPECT_EQ(control.devices()[0].ShortName, "N");
    // The updated entry keeps the first IP and takes only the new names.
    EXPECT_EQ(control.GetIpById(0), "10.0.0.1");
}

TEST(ArtNetPackets, MalformedPacketsAreIgnored) {
    // Each variant below differs from this good reply in one respect. None may add a device or be
    // taken for a poll that needs an answer.
    const Bytes good = nodeReply(0, 0, {0x80, 0, 0, 0}, {1, 0, 0, 0});
    Bytes wrongId = good;
    wrongId[0] = 'a';
    Bytes unterminatedId = good;
    unterminatedId[7] = ' ';
    Bytes wrongOpCode = good;
    wrongOpCode[9] = 0x50;
    Bytes oldPoll = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, 13, 0x0C, 0x40};
    // Eleven bytes reach the OpCode but not the version byte.
    Bytes pollWithoutVersion = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0};
    const struct {
        const char* name;
        Bytes packet;
    } cases[] = {
        {"empty", {}},
        {"ten bytes", Bytes(good.begin(), good.begin() + 10)},
        {"reply cut before its last SwOut", nodeReply(0, 0, {0x80, 0, 0, 0}, {1, 0, 0, 0}, 193)},
        {"reply cut in its names", nodeReply(0, 0, {0x80, 0, 0, 0}, {1, 0, 0, 0}, 60)},
        {"wrong ID", wrongId},
        {"ID without its zero byte", unterminatedId},
        {"wrong opcode", wrongOpCode},
        {"poll of protocol version 13", oldPoll},
        {"poll without version", pollWithoutVersion},
    };
    // Each case gets a fresh control, so devices left over from one packet cannot affect the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TArtNetControl control;
        control.CheckOpPollReply(c.packet);
        EXPECT_EQ(control.GetNumDevices(), 0);
        EXPECT_NE(receivedOpCode(c.packet), kOpPoll) << "no answer is scheduled";
    }
    EXPECT_EQ(receivedOpCode(good), kOpPollReply);
    // 194 bytes reach byte 193, the last SwOut, so a reply this short still counts as one; the
    // 193-byte case above does not.
    EXPECT_EQ(receivedOpCode(nodeReply(0, 0, {0x80, 0, 0, 0}, {1, 0, 0, 0}, 194)), kOpPollReply);
    const auto poll = GetPoll();
    EXPECT_EQ(receivedOpCode(poll), kOpPoll);
}

TEST(ArtNetPackets, GetCommandNeedsElevenBytesAndNothingElse) {
    // Below eleven bytes the result is -1. The ID is not checked, so eight 'x' bytes followed by
    // 0x00 and 0x50 still read as 0x5000.
    EXPECT_EQ(GetCommand(Bytes(10, 0)), -1);
    EXPECT_EQ(GetCommand(Bytes{'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 0x00, 0x50, 0}), 0x5000);
}

TEST(ArtNetPackets, OurPollReplyFollowsTheLayout) {
    TArtNetControl control;
    // The address 0xC0A80A05 is written high byte first at 10..13: 192, 168, 10, 5.
    const auto r = control.AnswerToPoll(0xC0A80A05, 0, 0, 0, 1, "Alles klar beim Dezimo");
    const Bytes head = {'A',  'r', 't', '-', 'N', 'e',  't',  0,  0x00,
                        0x21, 192, 168, 10,  5,   0x36, 0x19, 25, 80};
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 18), head);
    EXPECT_EQ(r[23], 0xC8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[26])), "Dezimo 25 96");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[44])), "Dezimo 25 96     ");
    // The fifth argument appears as four hex digits after '#', then the reply counter in brackets,
    // then the text. The first reply's counter is 0000.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[108])), "#0001 [0000] Alles klar beim Dezimo");
    EXPECT_EQ((Bytes{r[172], r[173], r[174], r[175], r[178], r[179], r[180], r[181]}),
              (Bytes{0, 1, 0x40, 0, 0x88, 8, 8, 8}));
    EXPECT_EQ((Bytes{r[200], r[207], r[208], r[209], r[210], r[212], r[213], r[224], r[225], r[227]}),
              (Bytes{1, 192, 168, 10, 5, 8, 0xC0, 8, 21, 32}));
    EXPECT_EQ(r[171], 0);
    // Our reply describes an input only, so it never lists us as a DMX output.
    control.CheckOpPollReply(r);
    EXPECT_EQ(control.GetNumDevices(), 0);
}

TEST(ArtNetPackets, ReportTextIsCutTo63Bytes) {
    TArtNetControl control;
    const auto r = control.AnswerToPoll(0, 0, 0, 0, 0xABC, std::string(100, 'x'));
    // The 100 characters are cut so that prefix and text total 63 bytes; the 13-byte prefix leaves
    // 50 of the 'x's.
    const std::string report(reinterpret_cast<const char*>(&r[108]));
    EXPECT_EQ(report.size(), 63u);
    // 0xABC is written as 0ABC, zero-padded to four hex digits.
    EXPECT_EQ(report.substr(0, 13), "#0ABC [0000] ");
}

TEST(ArtNetPackets, ReplyCounterRunsToNineThousandNineHundredNinetyNineThenZero) {
    TArtNetControl control;
    auto counterOf = [](const std::array<std::uint8_t, kArtPollReplySize>& r) {
        // The counter sits at 115, seven bytes into the report, after "#", four hex digits and "
        // [".
        return std::string(reinterpret_cast<const char*>(&r[115]), 4);
    };
    std::string first;
    std::string tenThousandth;
    std::string next;
    // Reply n carries (n - 1) % 10000: reply 1 gives 0000, reply 10000 gives 9999, and reply 10001
    // wraps to 0000.
    for (int n = 1; n <= 10001; ++n) {
        const auto r = control.AnswerToPoll(0, 0, 0, 0, 1, "x");
        if (n == 1) {
            first = counterOf(r);
        } else if (n == 10000) {
            tenThousandth = counterOf(r);
        } else if (n == 10001) {
            next = counterOf(r);
        }
    }
    EXPECT_EQ(first, "0000");
    EXPECT_EQ(tenThousandth, "9999");
    EXPECT_EQ(next, "0000");
}

TEST(ArtNetPackets, FuzzCorpusAndRegressionsReplay) {
    // Stored inputs under "artnet" are replayed through exerciseArtNetReader.
    fuzz::replayFuzzInputs("artnet", fuzz::exerciseArtNetReader);
}

}  // namespace
}  // namespace dezimo
