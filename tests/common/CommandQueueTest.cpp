/*
 * Posts made while the queue is disabled are dropped; after re-enabling, 100 posts from another
 * thread arrive whole and in order.
 */
#include <gtest/gtest.h>

#include <thread>

#include "common/CommandSink.h"

namespace dezimo {
namespace {

TEST(CommandQueue, DeliversInOrderAcrossThreadsAndDropsWhileDisabled) {
    CommandQueue queue;
    queue.setEnabled(false);
    queue.PostCommand(1, 1);
    queue.setEnabled(true);
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) {
            queue.PostCommand(45, i);
        }
    });
    poster.join();
    ASSERT_TRUE(queue.waitForCommand(0));
    const std::vector<Command> got = queue.drain();
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(got[i].code, 45);
        EXPECT_EQ(got[i].arg, i);
    }
    // After draining, a zero-length wait finds nothing.
    EXPECT_FALSE(queue.waitForCommand(1));
}

}  // namespace
}  // namespace dezimo
