// The test-suite guard: with DEZIMO_LOOPBACK_ONLY set, only 127.0.0.0/8 may be sent to. (The
// test only asks the guard: a failing guard must not lead to a packet on the network.)

#include <gtest/gtest.h>
#include <stdlib.h>

#include "remote/net/LoopbackOnly.h"

namespace dezimo {
namespace {

TEST(LoopbackOnly, OnlyLoopbackWhileSet) {
    // ctest sets the variable for every test; a direct run of this program sets it here, before
    // anything in this process asked the guard.
    ::setenv("DEZIMO_LOOPBACK_ONLY", "1", 0);
    ASSERT_TRUE(loopbackOnly());
    EXPECT_TRUE(sendAllowed(0x7F000001));
    EXPECT_TRUE(sendAllowed(0x7FFFFFFF));
    for (const std::uint32_t outside : {0xFFFFFFFFu, 0xC0A8005Bu, 0x80000001u, 0x7E000001u, 0u}) {
        EXPECT_FALSE(sendAllowed(outside)) << std::hex << outside;
    }
}

}  // namespace
}  // namespace dezimo
