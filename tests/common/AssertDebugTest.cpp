// Checked assertions as a debug build compiles them: a failure stops the program with file, line
// and condition on stderr, and the release fallback never runs.
#undef NDEBUG
#include "common/Assert.h"

#include <gtest/gtest.h>

namespace dezimo {
namespace {

int failingDebugAssert(int value) {
    DEBUG_ASSERT(value > 1);
    return value;
}

int failingVerify(int value) {
    VERIFY_OR_DEBUG_ASSERT(value > 1) {
        return -1;
    }
    return value;
}

TEST(AssertDebugTest, AFailureAbortsWithFileLineAndCondition) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(failingDebugAssert(0), "AssertDebugTest\\.cpp:[0-9]+: assertion failed: value > 1");
    EXPECT_DEATH(failingVerify(0), "AssertDebugTest\\.cpp:[0-9]+: assertion failed: value > 1");
}

TEST(AssertDebugTest, AHoldingConditionIsEvaluatedOnceAndSkipsTheFallback) {
    int evaluations = 0;
    DEBUG_ASSERT(++evaluations == 1);
    EXPECT_EQ(evaluations, 1);
    VERIFY_OR_DEBUG_ASSERT(++evaluations == 2) {
        ADD_FAILURE() << "fallback ran";
    }
    EXPECT_EQ(evaluations, 2);
    EXPECT_EQ(failingVerify(5), 5);
}

}  // namespace
}  // namespace dezimo
