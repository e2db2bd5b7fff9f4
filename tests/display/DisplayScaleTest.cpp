#include <gtest/gtest.h>

#include "display/DisplayScale.h"

namespace dezimo {
namespace {

TEST(DisplayScale, ValueAreaLeavesAQuarterButAtLeast320ScaledPixels) {
    struct Case {
        int windowWidth;
        double sf;
        int valueAreaWidth;
    };
    const Case cases[] = {
        {1000, 1.0, 680},   // a quarter would be 250: the right column keeps 320
        {1400, 1.0, 1050},  // a quarter (350) is more than 320
        {1000, 1.5, 520},   // 320 × 1.5 = 480
        {1280, 1.0, 960},   // exactly 320 either way
        {1284, 1.0, 963},   // a quarter rounds to 321 > 320: three quarters, rounded
        {300, 1.0, 0},      // narrower than the minimum column: no value area
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueAreaWidth(c.windowWidth, c.sf), c.valueAreaWidth) << c.windowWidth << " @ " << c.sf;
    }
}

TEST(DisplayScale, ScaledSizes) {
    EXPECT_EQ(DialogFontPx(1.0), 12);       // 12.375
    EXPECT_EQ(DialogFontPx(2.0), 25);       // 24.75
    EXPECT_EQ(ScaledPx(110.0, 1.25), 138);  // 137.5 rounds away from zero
    EXPECT_EQ(TopBarHeight(true, 1.0), 10);
    EXPECT_EQ(TopBarHeight(false, 1.0), 30);
    EXPECT_EQ(TopBarHeight(false, 1.5), 45);
}

}  // namespace
}  // namespace dezimo
