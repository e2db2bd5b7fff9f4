// The clock correction against a real time server, chronyd on loopback with its clock shifted by
// libfaketime: the corrected clock follows the server within 5 ms, and a shift below the
// threshold is ignored.

#include <gtest/gtest.h>

#include "remote/time/NetworkTime.h"
#include "tests/remote/time/ChronyTestServer.h"

namespace dezimo {
namespace {

using testing::ChronyTestServer;

// The correction with the best of a few queries: on a loaded machine one exchange may wait long
// in one direction, and half the round trip bounds the error.
std::int64_t settledOffset(NetworkTime& time) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_TRUE(time.SyncNetworkTime(true)) << time.lastError();
        if (time.lastRoundTripMs() <= 4) {
            break;
        }
    }
    return time.GetTimeOffset();
}

TEST(ChronyServer, CorrectedClockFollowsTheServer) {
    DEZIMO_REQUIRE_CHRONY();
    const struct {
        const char* shift;
        std::int64_t offsetMs;
    } cases[] = {{"+30", 30'000}, {"-0.2", -200}, {"+0.1", 0}, {"-0.1", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift);
        ChronyTestServer chrony(c.shift);
        ASSERT_TRUE(chrony.running()) << "chronyd did not start";
        SystemClock clock;
        NetworkTime time(clock, ChronyTestServer::kPort);
        time.setHost("127.0.0.1");
        const std::int64_t offset = settledOffset(time);
        EXPECT_NEAR(static_cast<double>(offset), static_cast<double>(c.offsetMs), 5.0);
        // Every stamp follows: the corrected local time is the server's.
        const double corrected = (clock.NowCorrected() - clock.nowLocal()) * 86'400'000.0;
        EXPECT_NEAR(corrected, static_cast<double>(c.offsetMs), 5.0);
    }
}

}  // namespace
}  // namespace dezimo
