// The remark of a closed fixed block: "---" up to 2.5 % deviation, else "Delta: <percent>%".
#include "engine/BlockRemark.h"

#include <gtest/gtest.h>

namespace dezimo {
namespace {

TEST(BlockRemarkTest, DeltaOnlyBeyondTwoAndAHalfPercent) {
    struct Case {
        std::int32_t valDif;
        std::int32_t expected;
        char separator;
        const char* remark;
    };
    const Case cases[] = {
        {0, 6056, '.', "---"},
        {151, 6056, '.', "---"},  // 2.49 %
        {-151, 6056, '.', "---"},
        {200, 8000, '.', "---"},          // exactly 2.5 %
        {201, 8000, '.', "Delta: 2.5%"},  // 2.5125 %
        {240, 6056, '.', "Delta: 4.0%"},
        {240, 6056, ',', "Delta: 4,0%"},
        {-1000, 6056, '.', "Delta: -16.5%"},
        {6056, 6056, '.', "Delta: 100.0%"},    // no samples at all
        {-2468, 2000, '.', "Delta: -123.0%"},  // three significant digits, no decimal left
        {-50000, 2000, '.', "Delta: -2.5E3%"},
        {5, 0, '.', "---"},  // no expected blocks
        {5, -3, '.', "---"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blockDeltaRemark(c.valDif, c.expected, c.separator), c.remark)
            << c.valDif << " of " << c.expected;
    }
}

}  // namespace
}  // namespace dezimo
