// The block history under the sliding windows: each push hands back the block that left the
// window, for the shortest and the longest window and across the wrap of the ring.
#include "engine/LeqHistory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace dezimo {
namespace {

TEST(LeqHistoryTest, PushReturnsTheBlockThatLeftTheWindow) {
    LeqHistory history;  // one object for every case: a reset forgets the blocks before it
    for (const std::int32_t length : {1, 80, kLeqHistoryBlocks - 1}) {
        SCOPED_TRACE(length);
        history.reset(length);
        for (std::int64_t k = 1; k <= 2 * kLeqHistoryBlocks + 5; ++k) {
            const double leaving = history.push(static_cast<double>(k));
            const double expected = k > length ? static_cast<double>(k - length) : 0.0;
            if (leaving != expected) {
                ADD_FAILURE() << "push " << k << " returned " << leaving << ", not " << expected;
                break;
            }
        }
    }
}

}  // namespace
}  // namespace dezimo
