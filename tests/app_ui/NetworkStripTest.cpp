// The network strip: where its texts and hit areas lie, what its clicks report, and how it looks
// (screenshots of both layouts under /work/scratch/shots/net when that folder can be made).

#include <gtest/gtest.h>

#include <QDir>
#include <QMouseEvent>
#include <QTest>

#include "app/ui/NetworkStrip.h"
#include "display/ui/DisplayLayout.h"

namespace dezimo {
namespace {

// Tests for a NetworkStrip widget at a fixed 800-pixel width with 14-pixel text. Each test calls
// SetTexts(address, clock, measuring) and then checks the pixel rectangles, the click callbacks,
// or saved screenshots. Geometry expectations hold only because the fixture sets that width first.
constexpr int kWidth = 800;

// Sizes the widget to the full test width and its preferred height, so every rectangle checked
// below is measured against kWidth.
struct Strip {
    Strip() {
        strip.resize(kWidth, strip.sizeHint().height());
        strip.SetTextPx(14);
    }
    NetworkStrip strip;
};

TEST(NetworkStrip, ClockAtThreeQuartersAndAddressRectAroundItsText) {
    Strip s;
    s.strip.SetTexts("http://192.168.1.5:8080", "14:03:27", false);
    const QRect clock = s.strip.ClockRect();
    // Derives the right margin from the clock's right edge. For example, a clock ending at x=779
    // gives m=20, so its left edge must be 800*3/4-20=580.
    const int m = clock.right() + 1 == kWidth ? 0 : kWidth - clock.right() - 1;  // the right margin
    EXPECT_GT(m, 0);
    EXPECT_EQ(clock.left(), kWidth * 3 / 4 - m);
    const QRect address = s.strip.AddressRect();
    EXPECT_EQ(address.left(), 0);
    EXPECT_GT(address.width(), 2 * m);
    EXPECT_LT(address.right(), clock.left()) << "the address area ends before the clock";
    // An empty address while measuring must leave no address hit area at all.
    s.strip.SetTexts("", "14:03:27", true);
    EXPECT_TRUE(s.strip.AddressRect().isEmpty());
}

TEST(NetworkStrip, ClicksReportWhatTheWindowDoes) {
    Strip s;
    int toggles = 0;
    int menus = 0;
    int addressClicks = 0;
    s.strip.onClockToggled = [&] { ++toggles; };
    s.strip.onClockMenu = [&](const QPoint&) { ++menus; };
    s.strip.onAddressClicked = [&](const QPoint&) { ++addressClicks; };
    const QPoint onClock = s.strip.ClockRect().center();
    // Each row gives the measuring state, the button, whether the click lands on the address, and
    // the expected callback counts. While measuring, a left click on the clock toggles and a right
    // click opens the menu. Otherwise both buttons open the menu. Only an unmeasured left click on
    // the address reports the address.
    const struct {
        bool measuring;
        Qt::MouseButton button;
        bool onAddress;
        int toggles, menus, addressClicks;
    } cases[] = {
        {true, Qt::LeftButton, false, 1, 0, 0},  {true, Qt::RightButton, false, 0, 1, 0},
        {false, Qt::LeftButton, false, 0, 1, 0}, {false, Qt::RightButton, false, 0, 1, 0},
        {false, Qt::LeftButton, true, 0, 0, 1},  {true, Qt::LeftButton, true, 0, 0, 0},
        {false, Qt::RightButton, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "measuring " << c.measuring << " button " << c.button << " address " << c.onAddress);
        // Callbacks accumulate, so each row starts from zero.
        toggles = menus = addressClicks = 0;
        s.strip.SetTexts("TCP/IP Server", "12:00:00", c.measuring);
        const QPoint at = c.onAddress ? s.strip.AddressRect().center() : onClock;
        QTest::mouseClick(&s.strip, c.button, Qt::NoModifier, at);
        EXPECT_EQ(toggles, c.toggles);
        EXPECT_EQ(menus, c.menus);
        EXPECT_EQ(addressClicks, c.addressClicks);
    }
}

TEST(NetworkStrip, LongAddressTextEndsBeforeTheClock) {
    Strip s;
    const QString many = "https://192.168.100.101 \u2022 10.20.30.40 \u2022 172.16.254.1 \u2022 192.168.2.2";
    s.strip.SetTexts(many, "01:20:00", false);
    EXPECT_LT(s.strip.AddressRect().right(), s.strip.ClockRect().left());
    const QString folder = "/work/scratch/shots/net";
    if (!QDir().mkpath(folder)) {
        return;  // the look is checked by eye where the folder exists
    }
    // Recolours for both layouts and saves a short and a long address image for each, so four
    // files in all.
    for (const int layout : {0, 1}) {
        SetDisplayColors(layout, true);
        s.strip.SetTexts("http://192.0.2.2:8080 \u2022 127.0.0.1:8080", "14:03:27", false);
        ASSERT_TRUE(s.strip.grab().save(folder + QString("/strip-%1.png").arg(layout)));
        s.strip.SetTexts(many, "01:20:00", false);
        ASSERT_TRUE(s.strip.grab().save(folder + QString("/strip-long-%1.png").arg(layout)));
    }
}

}  // namespace
}  // namespace dezimo
