// The SNTP client and the clock correction against a stand-in server on loopback: the offset's
// threshold and sign, replies that must be refused, and a server that does not answer.

#include <gtest/gtest.h>

#include <cstdlib>

#include "remote/time/NetworkTime.h"
#include "remote/time/TimeServerCheck.h"
#include "tests/remote/time/FakeTimeServer.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using testing::FakeTimeServer;

// The offset the correction settles on with a server `aheadMs` ahead of the PC.
std::int64_t correctedOffset(std::int64_t aheadMs, SystemClock& clock) {
    // The server lives only for this call, so each case gets its own port and offset.
    FakeTimeServer server(aheadMs);
    NetworkTime time(clock, server.port());
    time.setHost("127.0.0.1");
    // Passing true switches the correction on, and the offset it settled on is then read back.
    EXPECT_TRUE(time.SyncNetworkTime(true)) << time.lastError();
    return time.GetTimeOffset();
}

TEST(NetworkTime, SmallDifferencesAreIgnoredLargeOnesCorrected) {
    const struct {
        std::int64_t aheadMs;
        std::int64_t offsetMs;  // expected, within the loopback's few ms
    } cases[] = {{30, 0}, {-100, 0}, {200, 200}, {-200, -200}, {3'600'000, 3'600'000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aheadMs);
        SystemClock clock;
        const std::int64_t offset = correctedOffset(c.aheadMs, clock);
        EXPECT_NEAR(static_cast<double>(offset), static_cast<double>(c.offsetMs), 5.0);
        // The corrected clock is the PC clock plus the offset.
        EXPECT_NEAR(static_cast<double>(clock.utcCorrectedMs() - clock.utcMs()),
                    static_cast<double>(c.offsetMs), 5.0);
    }
}

TEST(NetworkTime, SwitchingOffOrAnUnreachableServerClearsTheOffset) {
    SystemClock clock;
    FakeTimeServer server(-200);
    NetworkTime time(clock, server.port());
    time.setHost("127.0.0.1");
    std::vector<std::int64_t> heard;
    time.setOffsetListener([&](std::int64_t offset) { heard.push_back(offset); });
    ASSERT_TRUE(time.SyncNetworkTime(true));
    EXPECT_NEAR(static_cast<double>(clock.networkOffsetMs()), -200.0, 5.0);
    // Switching off returns false and resets the clock's offset to 0, and the listener hears that
    // 0.
    EXPECT_FALSE(time.SyncNetworkTime(false));
    EXPECT_EQ(clock.networkOffsetMs(), 0);
    ASSERT_TRUE(time.SyncNetworkTime(true));

    // Nothing listens on the port of a socket that was just closed.
    const std::uint16_t silentPort = UdpSocket::bind({kIpv4Loopback, 0}, false).value().localEndpoint().port;
    NetworkTime silent(clock, silentPort);
    silent.setHost("127.0.0.1");
    silent.setOffsetListener([&](std::int64_t offset) { heard.push_back(offset); });
    EXPECT_FALSE(silent.SyncNetworkTime(true));
    EXPECT_EQ(clock.networkOffsetMs(), 0);
    EXPECT_FALSE(silent.lastError().empty());
    // One notification for each of the four syncs; the second (switching off) and the fourth (the
    // failed query) are 0, so a failed sync also reports a cleared offset.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[1], 0);
    EXPECT_EQ(heard[3], 0);
    EXPECT_FALSE(silent.CheckTsHost("127.0.0.1"));
}

TEST(NetworkTime, RepliesThatAreNotAnswersToTheRequestAreRefused) {
    // Each shape spoils one field of an otherwise valid reply: byte 0 holds leap, version and mode
    // (0x24 when valid), byte 1 the stratum, and bytes 24 to 31 the echoed originate stamp.
    const struct {
        const char* name;
        std::function<void(FakeTimeServer::Reply&)> shape;
    } cases[] = {
        {"client mode", [](auto& r) { r[0] = 0x23; }},
        {"broadcast mode", [](auto& r) { r[0] = 0x25; }},
        {"version 0", [](auto& r) { r[0] = 0x04; }},
        {"unsynchronised server", [](auto& r) { r[0] = 0xE4; }},
        {"kiss-o'-death", [](auto& r) { r[1] = 0; }},
        {"another originate time stamp", [](auto& r) { r[31] ^= 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemClock clock;
        FakeTimeServer server(10'000, c.shape);
        // querySntp waits up to 300 ms here, and for every spoiled reply its result converts to
        // false.
        EXPECT_FALSE(querySntp("127.0.0.1", server.port(), 300, clock));
    }
}

TEST(NetworkTime, CheckedHostGivesItsTimeAndLeavesTheCorrectionAlone) {
    SystemClock clock;
    FakeTimeServer server(60'000);
    NetworkTime time(clock, server.port());
    // The configured host lies in the reserved .invalid domain, so a time from CheckTsHost shows
    // that the query went to the host it was given.
    time.setHost("time.invalid");
    const auto serverTime = time.CheckTsHost("127.0.0.1");
    ASSERT_TRUE(serverTime);
    // A tolerance of 50 ms covers the loopback round trip and the time between the reply and this
    // reading.
    EXPECT_NEAR(static_cast<double>(*serverTime - clock.utcMs()), 60'000.0, 50.0);
    EXPECT_EQ(time.host(), "time.invalid");
    // The check leaves the clock's offset at 0 even though this server is a minute ahead.
    EXPECT_EQ(clock.networkOffsetMs(), 0);
}

TEST(NetworkTime, StartUpCheckMessage) {
    SetCurrentLang(kLangGerman);
    // The PC time in ms passed to the check text; the server times below are given relative to it.
    const std::int64_t pc = 1'797'000'000'000;
    const struct {
        std::optional<std::int64_t> server;
        const char* text;
    } cases[] = {
        {std::nullopt, "Zeitserver ntp.example nicht verf\u00fcgbar"},
        {0, "Zeitserver ntp.example nicht verf\u00fcgbar"},
        {pc + 999, "Die PC Zeit stimmt mit der Zeit des Zeitservers ntp.example \u00fcberein"},
        {pc - 999, "Die PC Zeit stimmt mit der Zeit des Zeitservers ntp.example \u00fcberein"},
        {pc - 61'500,
         "Die Zeitdifferenz zwischen dem Zeitserver ntp.example und der PC Zeit betr\u00e4gt 61 Sekunden"},
    };
    // No answer and a time of 0 both give the unavailable text. 999 ms either way counts as
    // agreement, and 61.5 s behind shows as 61 seconds, the fraction dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(timeServerCheckText("ntp.example", c.server, pc), c.text);
    }
}

TEST(NetworkTime, RecordStampMessage) {
    SetCurrentLang(kLangGerman);
    // 2026-12-14 21:59:58.900 UTC; in Berlin (UTC+1) 22:59:58, the milliseconds cut off.
    const std::int64_t server = 1'797'285'598'900;
    // The third argument is the local offset in ms, added before formatting; 3'600'000 is one
    // hour.
    EXPECT_EQ(timeServerStampText("ntp.example", server, 3'600'000),
              "Zeitstempel des Zeitservers ntp.example 22:59:58");
    // Across midnight by the local offset.
    EXPECT_EQ(timeServerStampText("ntp.example", server, 7'200'000),
              "Zeitstempel des Zeitservers ntp.example 23:59:58");
    // One hour later with a two-hour offset the time crosses midnight and shows 00:59:58.
    EXPECT_EQ(timeServerStampText("ntp.example", server + 3'600'000, 7'200'000),
              "Zeitstempel des Zeitservers ntp.example 00:59:58");
    // Without a server time, the stamp text falls back to the unavailable message.
    EXPECT_EQ(timeServerStampText("ntp.example", std::nullopt, 0),
              "Zeitserver ntp.example nicht verf\u00fcgbar");
}

}  // namespace
}  // namespace dezimo
