// Checked assertions as a release build compiles them: DEBUG_ASSERT vanishes, and a failing
// VERIFY_OR_DEBUG_ASSERT runs its fallback every time but reports only its first failure.
#ifndef NDEBUG
#define NDEBUG
#endif
#include "common/Assert.h"

#include <gtest/gtest.h>

#include <string>

namespace dezimo {
namespace {

// Clamps like a reader that is asked to skip more samples than it has.
int clampedSkip(int count, int available) {
    VERIFY_OR_DEBUG_ASSERT(count <= available) {
        count = available;
    }
    return count;
}

int negativeToZero(int value) {
    VERIFY_OR_DEBUG_ASSERT(value >= 0) {
        return 0;
    }
    return value;
}

int countLines(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(AssertReleaseTest, DebugAssertIsNotEvaluated) {
    int evaluations = 0;
    DEBUG_ASSERT(++evaluations == 5);
    EXPECT_EQ(evaluations, 0);
}

TEST(AssertReleaseTest, AFailureRunsTheFallbackEveryTimeAndIsReportedOncePerPlace) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(clampedSkip(3, 10), 3);
    EXPECT_EQ(clampedSkip(30, 10), 10);
    EXPECT_EQ(clampedSkip(40, 20), 20);
    EXPECT_EQ(negativeToZero(-4), 0);
    EXPECT_EQ(negativeToZero(-5), 0);
    EXPECT_EQ(negativeToZero(7), 7);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(err, "AssertReleaseTest.cpp:"), 2) << err;
    EXPECT_EQ(countLines(err, "assertion failed, the program goes on with a fallback: count <= available"), 1)
        << err;
    EXPECT_EQ(countLines(err, "assertion failed, the program goes on with a fallback: value >= 0"), 1) << err;
}

TEST(AssertReleaseTest, TheConditionIsEvaluatedExactlyOnce) {
    int evaluations = 0;
    bool fallback = false;
    testing::internal::CaptureStderr();
    VERIFY_OR_DEBUG_ASSERT(++evaluations == 0) {
        fallback = true;
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(evaluations, 1);
    EXPECT_TRUE(fallback);
}

}  // namespace
}  // namespace dezimo
