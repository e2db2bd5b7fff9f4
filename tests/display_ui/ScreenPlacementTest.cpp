// Keeping windows on the screen and placing information windows at an anchor.

#include <gtest/gtest.h>

#include "display/ui/ScreenPlacement.h"

namespace dezimo {
namespace {

// A work area that does not start at the origin, as beside a panel on the left and at the top.
const QRect kWork(100, 30, 1820, 1020);  // x 100..1919, y 30..1049

// A window is shifted just far enough to lie in the work area: at x 1800 and width 400 it would
// end at 2200 past 1920, so x becomes 1920 - 400 = 1520; at y 900 and height 300 it would end at
// 1200 past 1050, so y becomes 750. A window larger than the area is cut down to the area.
TEST(ScreenPlacement, MoveFullyOnScreen) {
    struct Case {
        const char* what;
        QRect window;
        QRect expected;
    };
    const Case cases[] = {
        {"inside stays", {200, 100, 400, 300}, {200, 100, 400, 300}},
        {"left of the area", {-50, 100, 400, 300}, {100, 100, 400, 300}},
        {"above the area", {200, 0, 400, 300}, {200, 30, 400, 300}},
        {"beyond the right edge", {1800, 100, 400, 300}, {1520, 100, 400, 300}},
        {"beyond the bottom", {200, 900, 400, 300}, {200, 750, 400, 300}},
        {"larger than the area", {0, 0, 2500, 1200}, {100, 30, 1820, 1020}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoveFullyOnScreen(c.window, kWork), c.expected) << c.what;
    }
}

// The anchor says which point of the window lies at (x, y): Centre subtracts half the size (500 -
// 150 = 350, 400 - 100 = 300), BottomRight the whole size. A negative x, or a y above the area,
// centres on that axis instead, e.g. 100 + (1820 - 300) / 2 = 860. Near the corner, 1915 - 150 =
// 1765 is pulled back to 1920 - 300 = 1620, and 1045 - 100 = 945 back to 1050 - 200 = 850.
TEST(ScreenPlacement, AnchoredInfoWindow) {
    const QSize size(300, 200);
    struct Case {
        const char* what;
        int x, y;
        InfoAnchor anchor;
        QPoint expected;
    };
    const Case cases[] = {
        {"top-left anchor", 500, 400, InfoAnchor::TopLeft, {500, 400}},
        {"centre anchor", 500, 400, InfoAnchor::Centre, {350, 300}},
        {"bottom-right anchor", 500, 400, InfoAnchor::BottomRight, {200, 200}},
        {"x < 0 centres horizontally", -1, 400, InfoAnchor::TopLeft, {100 + (1820 - 300) / 2, 400}},
        {"y above the area centres vertically", 500, 10, InfoAnchor::TopLeft, {500, 30 + (1020 - 200) / 2}},
        {"both centred", -1, 0, InfoAnchor::Centre, {860, 440}},
        {"centre near the bottom-right corner", 1915, 1045, InfoAnchor::Centre, {1620, 850}},
        {"top-left near the left edge", 100, 500, InfoAnchor::BottomRight, {100, 300}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceAnchored(c.x, c.y, c.anchor, size, kWork), c.expected) << c.what;
    }
}

TEST(ScreenPlacement, WindowLargerThanTheAreaKeepsItsTitleOnScreen) {
    // A 2000 × 1100 window cannot fit the area, so its top-left goes to the area's origin, which
    // keeps the title row on screen.
    EXPECT_EQ(PlaceAnchored(500, 500, InfoAnchor::TopLeft, QSize(2000, 1100), kWork), QPoint(100, 30));
}

}  // namespace
}  // namespace dezimo
