// The main window's smaller panels drawn offscreen: the meter's segment colours for pairs of
// peak and RMS and its clip latch, the scrolling of the special-event and interval lists by
// their arrows, the top bar's buttons for each run state, and the status bar's repaints.

#include <QMouseEvent>
#include <QTest>

#include "GuiTestSupport.h"
#include "display/ui/EventListPanel.h"
#include "display/ui/IntervalListPanel.h"
#include "display/ui/MeterPanel.h"
#include "display/ui/StatusBarPanel.h"
#include "display/ui/TopBar.h"

namespace dezimo {
namespace {

using PanelsTest = GuiTest;

// Renders the widget into an image and reads the pixel at the rect's centre, in widget
// coordinates; each call grabs anew, so it reflects the latest SetLevels.
QColor centreColour(QWidget& widget, const QRect& rect) {
    const QImage image = widget.grab().toImage();
    return image.pixelColor(rect.center());
}

TEST_F(PanelsTest, MeterSegmentsShowPeakAndRmsInTheLayoutsColours) {
    MeterPanel meter;
    meter.SetTextPx(16);
    meter.resize(96, 360);
    meter.show();
    // Expected colours come from the current layout palette rather than fixed values, so the test
    // holds for any layout.
    const LayoutPalette& c = CurrentPalette();
    const QColor red = ToColor(c.stateLimit);
    const QColor yellow = ToColor(c.stateWarning);
    const QColor green = ToColor(c.stateNormal);
    const QColor dark = ToColor(c.background);
    struct Case {
        const char* what;
        double peak;
        double rms;
        std::vector<std::pair<int, QColor>> segments;
    };
    // 0.7071 is 1/√2 (about -3 dBFS) and 0.4467 is about -7 dBFS, since 20·log10(0.4467) ≈ -7.0;
    // 0.1 is -20 dBFS.
    const Case cases[] = {
        {"full-scale sine",
         1.0,
         0.7071,
         {{0, red}, {1, dark}, {2, yellow}, {3, yellow}, {4, green}, {26, green}}},
        {"-7 dBFS peak, -20 dBFS RMS",
         0.4467,
         0.1,
         {{2, dark}, {3, yellow}, {4, dark}, {9, dark}, {10, green}}},
        {"no signal", 0.0, 0.0, {{0, dark}, {25, dark}}},
    };
    // One meter is reused across the cases, so each SetLevels must fully redraw what the previous
    // case showed.
    for (const Case& k : cases) {
        meter.SetLevels({k.peak, 0.0, k.rms, 0.0});
        for (const auto& [segment, colour] : k.segments) {
            EXPECT_EQ(centreColour(meter, meter.SegmentRect(0, segment)), colour)
                << k.what << " segment " << segment;
        }
    }
    // The silent meter's bottom segment glows faintly: green at alpha 0x3C over black is about 60.
    meter.SetLevels({});
    // The faint glow is checked as a range, since blending the alpha gives a rounded value near
    // 60, not an exact one.
    const QColor bottom = centreColour(meter, meter.SegmentRect(0, 26));
    EXPECT_GT(bottom.green(), 30);
    EXPECT_LT(bottom.green(), 100);
    // Red stays exactly 0: a green glow over black adds no red.
    EXPECT_EQ(bottom.red(), 0);
}

TEST_F(PanelsTest, MeterClipsOnceAndDoubleClickResetsThePeakHold) {
    MeterPanel meter;
    meter.resize(96, 300);
    meter.show();
    int clips = 0;
    int resets = 0;
    meter.onClip = [&] { ++clips; };
    meter.onResetPeakHold = [&] { ++resets; };
    // 0.5 then 1.0 fires onClip once; the second 1.0 does not fire again, and 0.9 falls back below
    // full scale.
    for (const double peak : {0.5, 1.0, 1.0, 0.9}) {
        meter.SetLevels({peak, 0.0, 0.1, 0.0});
    }
    EXPECT_EQ(clips, 1);
    // After 0.9 the meter no longer reports a clip, even though onClip fired earlier.
    EXPECT_FALSE(meter.Clipped());
    meter.SetLevels({1.0, 0.0, 0.1, 0.0});
    // A new rise to 1.0 after the drop counts as a second clip.
    EXPECT_EQ(clips, 2);
    EXPECT_TRUE(meter.Clipped());
    // A double click anywhere on the meter asks for a peak-hold reset through onResetPeakHold.
    QTest::mouseDClick(&meter, Qt::LeftButton, Qt::NoModifier, QPoint(20, 100));
    EXPECT_EQ(resets, 1);
}

TEST_F(PanelsTest, TwoMicrophonesDrawTwoColumns) {
    MeterPanel meter;
    meter.resize(96, 300);
    meter.show();
    meter.SetColumns(true, true);
    meter.SetLevels({0.5, 0.0, 0.5, 0.0});  // the reference is silent
    const LayoutPalette& c = CurrentPalette();
    EXPECT_EQ(centreColour(meter, meter.SegmentRect(0, 10)), ToColor(c.stateNormal));  // measurement left
    EXPECT_EQ(centreColour(meter, meter.SegmentRect(1, 10)), ToColor(c.background));
    // The two columns sit side by side without overlapping.
    EXPECT_LT(meter.SegmentRect(0, 10).right(), meter.SegmentRect(1, 10).left());
    // With the second flag false, the 0.5 level shows in column 1 instead of column 0.
    meter.SetColumns(true, false);  // reference left
    EXPECT_EQ(centreColour(meter, meter.SegmentRect(1, 10)), ToColor(c.stateNormal));
}

// A left click with no modifiers at a point in widget coordinates.
void clickAt(QWidget& widget, const QPoint& point) {
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, point);
}

TEST_F(PanelsTest, EventListScrollsByItsArrowsAndOpensTheWholeList) {
    EventListPanel list;
    list.SetTextPx(16);
    // Room for about four 22 px rows plus 6 px, so the ten events cannot all fit.
    list.resize(320, 4 * 22 + 6);  // four lines of about 22 px
    list.show();
    QStringList events;
    // Events are added newest first, from "event 10" down to "event 01"; arg pads both %1 places
    // to two digits.
    for (int i = 10; i > 0; --i) {
        events << QStringLiteral("21:%1:00: event %1").arg(i, 2, 10, QLatin1Char('0'));
    }
    list.SetEvents(events);
    int shownAll = 0;
    list.onShowAll = [&] { ++shownAll; };
    // The row count depends on the font, so the test only bounds it: more than two and fewer than
    // all ten.
    const int visible = list.Scroll().VisibleRows();
    ASSERT_GE(visible, 3);
    ASSERT_LT(visible, 10);
    EXPECT_FALSE(list.Scroll().CanScrollUp());
    // At the top no up arrow is drawn, so a click in its rect counts as a click on the list and
    // opens the whole list.
    clickAt(list, list.Arrows().UpRect().center());  // no arrow there yet: a click on the list
    EXPECT_EQ(shownAll, 1);
    clickAt(list, list.Arrows().DownRect().center());
    EXPECT_EQ(list.Scroll().First(), 1);
    // The 20-click bound stops the loop even if CanScrollDown never turns false.
    for (int i = 0; i < 20 && list.Scroll().CanScrollDown(); ++i) {
        clickAt(list, list.Arrows().DownRect().center());
    }
    // With 4 visible rows, First stops at 6, so rows 6..9 are shown and "event 01" is last.
    EXPECT_EQ(list.Scroll().First(), 10 - visible);  // clamped: the oldest event is the last row
    EXPECT_EQ(shownAll, 1);
    // At the end the down arrow is gone, so the click opens the whole list and does not scroll.
    clickAt(list, list.Arrows().DownRect().center());  // the arrow has gone: a click on the list
    EXPECT_EQ(list.Scroll().First(), 10 - visible);
    EXPECT_EQ(shownAll, 2);
    clickAt(list, list.Arrows().UpRect().center());
    EXPECT_EQ(list.Scroll().First(), 9 - visible);
    // A click in the list body away from the arrows opens the list.
    clickAt(list, QPoint(20, 10));
    EXPECT_EQ(shownAll, 3);
}

TEST_F(PanelsTest, IntervalListScrollsAndShowsTheNotesElsewhere) {
    IntervalListPanel list;
    list.SetTextPx(16);
    list.resize(320, 5 * 22 + 6);
    list.show();
    int notes = 0;
    list.onShowNotes = [&] { ++notes; };
    // With no rows yet, a click shows nothing.
    clickAt(list, QPoint(50, 50));
    EXPECT_EQ(notes, 0);  // nothing shown without completed blocks
    list.SetColumns({IntervalColumn{true, true, "LAeq30min"}, IntervalColumn{true, false, "LAeq10s"},
                     IntervalColumn{true, true, "LCpeak"}});
    std::vector<IntervalRow> rows;
    for (int i = 0; i < 8; ++i) {
        // Eight rows timed "20:00:00" to "27:00:00", each with three values and three false flags,
        // one per column.
        rows.push_back({QStringLiteral("2%1:00:00").arg(i), {"98", "101", "131"}, {false, false, false}});
    }
    list.SetRows(rows);
    const int visible = list.Scroll().VisibleRows();
    ASSERT_GE(visible, 2);
    clickAt(list, list.Arrows().DownRect().center());
    clickAt(list, list.Arrows().DownRect().center());
    // Two down clicks move the first shown row from 0 to 2.
    EXPECT_EQ(list.Scroll().First(), 2);
    clickAt(list, list.Arrows().UpRect().center());
    EXPECT_EQ(list.Scroll().First(), 1);
    EXPECT_EQ(notes, 0);
    // A click in the middle of the list, away from the arrows, shows the notes.
    clickAt(list, QPoint(50, list.height() / 2));
    EXPECT_EQ(notes, 1);
    // Fewer blocks after a new start: back to the top.
    list.SetRows({rows.front()});
    EXPECT_EQ(list.Scroll().First(), 0);
    EXPECT_FALSE(list.Scroll().CanScrollDown());
}

TEST_F(PanelsTest, TopBarButtonsFollowTheMenuAndTheRunState) {
    TopBar bar;
    bar.resize(800, 10);
    bar.show();
    using Names = std::vector<TopBarButton>;
    const auto buttons = [&bar] {
        Names names;
        for (const auto& [button, rect] : bar.Buttons()) {
            names.push_back(button);
        }
        return names;
    };
    // While the menu bar is shown, the bar keeps its given height and draws no buttons.
    EXPECT_EQ(bar.height(), 10);
    EXPECT_TRUE(buttons().empty());  // the menu bar is shown
    bar.SetMenuShown(false);
    // Hiding the menu gives the bar a fixed 30 px height, whatever it was resized to.
    EXPECT_EQ(bar.height(), 30);
    EXPECT_EQ(buttons(), (Names{TopBarButton::Close, TopBarButton::ShowMenu}));  // no start: not ready
    // Only with the second flag true does the start/stop button appear.
    bar.SetRunState(false, true);
    EXPECT_EQ(buttons(), (Names{TopBarButton::Close, TopBarButton::ShowMenu, TopBarButton::StartStop}));
    // With the first flag true, the close button disappears.
    bar.SetRunState(true, false);
    EXPECT_EQ(buttons(),
              (Names{TopBarButton::ShowMenu, TopBarButton::StartStop}));  // no close while measuring
    // Square buttons from the right edge after the margin.
    const QRect menu = bar.Buttons().front().second;
    EXPECT_EQ(menu.size(), QSize(30, 30));
    // A 16 px margin from the 800 px edge with inclusive right(): 800 - 16 - 1 = 783, so the
    // button spans x 754..783.
    EXPECT_EQ(menu.right(), 800 - 16 - 1);

    int shown = 0;
    int startStop = 0;
    bar.onShowMenu = [&] { ++shown; };
    bar.onStartStop = [&] { ++startStop; };
    clickAt(bar, menu.center());
    // The last entry is the start/stop button.
    clickAt(bar, bar.Buttons().back().second.center());
    // A click where no button is drawn must call neither callback.
    clickAt(bar, QPoint(10, 10));  // no button there
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(startStop, 1);
    // Hints name what a button does now.
    QTest::mouseMove(&bar, bar.Buttons().back().second.center());
    EXPECT_EQ(bar.toolTip(), QString::fromStdString(GetText(227)));  // "End Measurement"
}

TEST_F(PanelsTest, StatusTextRepaintsOnlyOnAChange) {
    StatusBarPanel bar;
    bar.SetStatusText(QStringLiteral("Ready"), 0);
    bar.SetStatusText(QStringLiteral("Ready"), 0);
    bar.SetStatusText(QStringLiteral("x"), 3);
    // Neither the repeated "Ready" nor the text for slot 3 adds a repaint request; only the first
    // change does.
    EXPECT_EQ(bar.RepaintRequests(), 1);
    EXPECT_EQ(bar.StatusText(0), QStringLiteral("Ready"));
    // The battery area has no size until the bar is on battery.
    EXPECT_TRUE(bar.BatteryRect().isEmpty());
    bar.resize(600, 30);
    bar.SetOnBattery(true);
    EXPECT_FALSE(bar.BatteryRect().isEmpty());
    int checks = 0;
    bar.onBatteryClicked = [&] { ++checks; };
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.BatteryRect().center());
    // A click outside the battery area does not call onBatteryClicked.
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(300, 15));
    EXPECT_EQ(checks, 1);
}

}  // namespace
}  // namespace dezimo
