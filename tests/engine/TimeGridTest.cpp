// Rounding down to a grid rounds towards minus infinity, also before 1970.
#include "engine/TimeGrid.h"

#include <gtest/gtest.h>

namespace dezimo {
namespace {

// Rounds towards minus infinity: -1 goes to -1000 and -1001 to -2000, while positive values simply
// truncate, as 999 to 0 and 149 to 125 on a grid of 25.
TEST(TimeGridTest, FloorToMultiple) {
    struct Case {
        std::int64_t ms;
        std::int64_t unit;
        std::int64_t floor;
    };
    const Case cases[] = {
        {0, 1000, 0},
        {999, 1000, 0},
        {1000, 1000, 1000},
        {-1, 1000, -1000},
        {-1000, 1000, -1000},
        {-1001, 1000, -2000},
        {125, 25, 125},
        {149, 25, 125},
        {-59'999, kMsPerMinute, -kMsPerMinute},
        {1'781'517'600'123, kMsPerMinute, 1'781'517'600'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floorToMultiple(c.ms, c.unit), c.floor) << c.ms << " to " << c.unit;
    }
}

}  // namespace
}  // namespace dezimo
