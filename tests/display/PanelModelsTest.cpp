// The models of the main window's smaller panels: the peak display's rows, the limits panel's
// slot order and lines, the scrolling of the short lists and the status bar's texts and layout.

#include <gtest/gtest.h>

#include "FieldFixture.h"
#include "display/LimitsPanelLines.h"
#include "display/ListScroll.h"
#include "display/PeakDisplayRows.h"
#include "display/RightColumnLayout.h"
#include "display/StatusBarTexts.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using test::dinLikeInputs;
using test::LanguageGuard;

// Without calibration the first row shows only the CAL marker in state 0, and the other two rows
// are hidden.
TEST(PeakDisplay, WithoutCalibrationOnlyCalWhileNotMeasuring) {
    FieldInputs in = dinLikeInputs();
    in.calibrated = false;
    in.measuring = false;
    PeakDisplayModel model;
    const auto rows = model.Compose(in);
    EXPECT_TRUE(rows[0].shown);
    EXPECT_EQ(rows[0].text, "CAL");
    EXPECT_EQ(rows[0].state, 0);
    EXPECT_FALSE(rows[1].shown);
    EXPECT_FALSE(rows[2].shown);
}

// The German language gives the decimal comma. State 1 is below the warning level, 2 is between
// warning and limit, and 3 is above the limit: 128.8 < 130.05, 130.05 ≤ 131.4 < 135.05, 136.0 ≥
// 135.05.
TEST(PeakDisplay, RowsOfARunningMeasurementWithTheirStates) {
    const LanguageGuard german(kLangGerman);
    PeakDisplayModel model;
    const auto rows = model.Compose(dinLikeInputs());
    // Peak warning 130 dB, limit 135 dB (both + 0.05 for one decimal).
    EXPECT_EQ(rows[0].text, "128,8");
    EXPECT_EQ(rows[0].state, 1);
    ASSERT_TRUE(rows[1].shown);
    EXPECT_EQ(rows[1].text, "131,4");  // 131.35 rounds half away from zero
    EXPECT_EQ(rows[1].state, 2);
    ASSERT_TRUE(rows[2].shown);
    EXPECT_EQ(rows[2].text, "136,0");
    EXPECT_EQ(rows[2].state, 3);
    EXPECT_NE(rows[0].caption, rows[1].caption);
    EXPECT_NE(rows[1].caption, rows[2].caption);
}

// A zero interval or maximum peak counts as no value, shown as dashes in state 0. A negative
// duration, a moving window, hides the interval row but keeps the maximum row.
TEST(PeakDisplay, IntervalRowOnlyWithFixedIntervalsAndDashesWithoutValues) {
    FieldInputs in = dinLikeInputs();
    in.levels.intervalPeak = 0.0;
    in.levels.maxPeak = 0.0;
    PeakDisplayModel model;
    auto rows = model.Compose(in);
    EXPECT_EQ(rows[1].text, "---");
    EXPECT_EQ(rows[2].text, "---");
    EXPECT_EQ(rows[2].state, 0);
    in.regulation[kFieldSlotLeq].dauer = -1800;  // moving window: no intervals
    rows = model.Compose(in);
    EXPECT_FALSE(rows[1].shown);
    EXPECT_TRUE(rows[2].shown);
}

// One model is reused because it keeps state: a peak of 0 keeps the last valid 131.0, and the
// state is derived from that value again (2, between warning and limit). A peak of 0.6 is under 1
// dB and gets grey state 0.
TEST(PeakDisplay, AZeroPeakShowsTheLastValidValueAndLowValuesAreGrey) {
    FieldInputs in = dinLikeInputs();
    PeakDisplayModel model;
    in.levels.peak = 0.6;
    EXPECT_EQ(model.Compose(in)[0].state, 0);  // below 1 dB: grey
    in.levels.peak = 131.0;
    EXPECT_EQ(model.Compose(in)[0].text, "131,0");
    in.levels.peak = 0.0;
    const PeakRow again = model.Compose(in)[0];
    EXPECT_EQ(again.text, "131,0");
    EXPECT_EQ(again.state, 2);
    EXPECT_EQ(model.OldPeak(), 131.0);
}

// The transfer keeps the highest peak seen since it was last taken, here 133.5 of 120, 133.5, 0
// and 125, and taking it resets it to 0.
TEST(PeakDisplay, PeakTransferKeepsTheHighestUntilTaken) {
    FieldInputs in = dinLikeInputs();
    PeakDisplayModel model;
    for (const double peak : {120.0, 133.5, 0.0, 125.0}) {
        in.levels.peak = peak;
        model.Compose(in);
    }
    EXPECT_EQ(model.TakePeakTransfer(), 133.5);
    EXPECT_EQ(model.TakePeakTransfer(), 0.0);
}

TEST(LimitsPanel, MonitoredSlotsComeFirst) {
    struct Case {
        int leq, shortLeq, peak;  // status: 0 off, 1 information, 2 monitored
        std::array<int, 3> order;
    };
    constexpr int L = kFieldSlotLeq, K = kFieldSlotLeqShort, P = kFieldSlotPeak;
    // With Leq monitored the order stays L, K, P even when only the peak is also monitored.
    // Otherwise the monitored slots move ahead in L, K, P order, and off slots are placed like
    // information slots.
    const Case cases[] = {
        {2, 2, 2, {L, K, P}}, {1, 1, 1, {L, K, P}}, {2, 1, 1, {L, K, P}}, {2, 2, 1, {L, K, P}},
        {2, 1, 2, {L, K, P}}, {1, 2, 1, {K, L, P}}, {1, 1, 2, {P, L, K}}, {1, 2, 2, {K, P, L}},
        {0, 2, 2, {K, P, L}}, {0, 0, 2, {P, L, K}},
    };
    for (const Case& c : cases) {
        // Value-initialised, so the status is the only thing that differs between cases.
        std::array<FieldSlot, 3> slots{};
        slots[L].status = c.leq;
        slots[K].status = c.shortLeq;
        slots[P].status = c.peak;
        EXPECT_EQ(LimitSlotOrder(slots), c.order) << c.leq << c.shortLeq << c.peak;
    }
}

// The labels are passed in slot order and come back on the matching blocks. Maximum times use
// day.month.year hours:minutes:seconds. The short Leq maximum 101.2 and the peak 136.0 both lie
// above their limits, so they get marker 3.
TEST(LimitsPanel, BlocksOfARunningMeasurement) {
    const LanguageGuard german(kLangGerman);
    FieldInputs in = dinLikeInputs();
    in.regulation[kFieldSlotLeqShort].status = 2;  // all three monitored
    in.levels.maxLeqShortTime = test::eveningAt(21, 20, 0);
    const auto blocks = LimitBlocks(in, {"LAeq30min", "LAeq10s", "LCpeak"});
    ASSERT_EQ(blocks.size(), 3U);
    EXPECT_EQ(blocks[0].label, "LAeq30min");
    EXPECT_EQ(blocks[1].label, "LAeq10s");
    EXPECT_EQ(blocks[2].label, "LCpeak");

    const LimitBlock& leq = blocks[0];
    EXPECT_TRUE(leq.monitored);
    EXPECT_EQ(leq.limitText, "99,0 dB");
    ASSERT_TRUE(leq.hasMaximum);
    EXPECT_EQ(leq.maximumText, "98,4 dB");
    EXPECT_EQ(leq.maximumTime, "12.05.2026 21:15:30");
    EXPECT_EQ(leq.markerState, 2);  // above the warning level of 95 dB
    EXPECT_EQ(blocks[1].maximumText, "101,2 dB");
    EXPECT_EQ(blocks[1].markerState, 3);
    EXPECT_EQ(blocks[2].maximumText, "136,0 dB");
    EXPECT_EQ(blocks[2].maximumTime, "12.05.2026 20:45:00");
    EXPECT_EQ(blocks[2].markerState, 3);
}

// A slot with status 0 produces no block at all, leaving two. The Leq maximum needs a running
// measurement, and the peak maximum needs a non-zero value.
TEST(LimitsPanel, SlotsOffAreLeftOutAndMaximaNeedAValue) {
    FieldInputs in = dinLikeInputs();
    in.measuring = false;
    in.regulation[kFieldSlotLeqShort].status = 0;
    in.levels.maxPeak = 0.0;
    const auto blocks = LimitBlocks(in, {"LAeq30min", "LAeq10s", "LCpeak"});
    ASSERT_EQ(blocks.size(), 2U);
    EXPECT_EQ(blocks[0].slot, kFieldSlotLeq);
    EXPECT_FALSE(blocks[0].hasMaximum);  // the Leq maximum only while measuring
    EXPECT_EQ(blocks[1].slot, kFieldSlotPeak);
    EXPECT_FALSE(blocks[1].hasMaximum);
}

// First() stays within 0 to max(0, rows − visible): 10 rows with 4 visible allow 0 to 6. ScrollUp
// and ScrollDown return false when nothing moves. Resizing reclamps: with 8 visible the maximum is
// 2, so 5 becomes 2; 3 or 0 rows give 0.
TEST(ListScroll, FirstShownRowStaysClamped) {
    ListScroll scroll;
    scroll.SetSize(10, 4);
    EXPECT_FALSE(scroll.CanScrollUp());
    EXPECT_TRUE(scroll.CanScrollDown());
    EXPECT_FALSE(scroll.ScrollUp());
    for (int i = 0; i < 10; ++i) {
        scroll.ScrollDown();
    }
    EXPECT_EQ(scroll.First(), 6);  // the last four rows fill the list
    EXPECT_TRUE(scroll.CanScrollUp());
    EXPECT_FALSE(scroll.CanScrollDown());
    EXPECT_FALSE(scroll.ScrollDown());
    EXPECT_TRUE(scroll.ScrollUp());
    EXPECT_EQ(scroll.First(), 5);
    // The list grows taller (the window was enlarged): no empty rows below the last.
    scroll.SetSize(10, 8);
    EXPECT_EQ(scroll.First(), 2);
    // Fewer rows than fit: back to the top, no arrows.
    scroll.SetSize(3, 8);
    EXPECT_EQ(scroll.First(), 0);
    EXPECT_FALSE(scroll.CanScrollUp());
    EXPECT_FALSE(scroll.CanScrollDown());
    scroll.SetSize(0, 0);
    EXPECT_EQ(scroll.First(), 0);
}

// Set reports true only when the text at that index actually changes. Indices 3 and -1 are
// refused, and an index never set reads back empty.
TEST(StatusBar, SameTextTwiceRepaintsOnce) {
    StatusTexts texts;
    EXPECT_TRUE(texts.Set("Ready", 0));
    EXPECT_FALSE(texts.Set("Ready", 0));
    EXPECT_TRUE(texts.Set("Ready", 2));  // another index is another text
    EXPECT_FALSE(texts.Set("x", 3));
    EXPECT_FALSE(texts.Set("x", -1));
    EXPECT_EQ(texts.Text(0), "Ready");
    EXPECT_EQ(texts.Text(1), "");
}

TEST(StatusBar, TextsAreCentredRightAlignedOrCut) {
    struct Case {
        const char* what;
        double icon, left, centre, right;
        StatusBarPlacement expected;
    };
    // Bar 1000 px, gap 8 px.
    const Case cases[] = {
        {"all fit", 0, 200, 100, 150, {8, 450, 100, 842, 150}},
        {"behind the battery icon", 20, 200, 100, 150, {28, 450, 100, 842, 150}},
        {"a long left text pushes the centre text", 0, 600, 100, 150, {8, 616, 100, 842, 150}},
        {"a long right text is cut", 0, 200, 100, 500, {8, 450, 100, 558, 434}},
        {"no centre text: the right text may use its room", 0, 200, 0, 800, {8, 500, 0, 216, 776}},
        {"a centre text wider than the room is cut", 0, 600, 500, 0, {8, 616, 376, 992, 0}},
    };
    for (const Case& c : cases) {
        const StatusBarPlacement p = PlaceStatusTexts(1000, c.icon, c.left, c.centre, c.right, 8);
        EXPECT_DOUBLE_EQ(p.leftX, c.expected.leftX) << c.what;
        EXPECT_DOUBLE_EQ(p.centreX, c.expected.centreX) << c.what;
        EXPECT_DOUBLE_EQ(p.centreWidth, c.expected.centreWidth) << c.what;
        EXPECT_DOUBLE_EQ(p.rightX, c.expected.rightX) << c.what;
        EXPECT_DOUBLE_EQ(p.rightWidth, c.expected.rightWidth) << c.what;
    }
}

// The smallest case clamps to the floor of 12 px times the scale factor: 1.5 gives 18.
TEST(RightColumn, TextGrowsWithTheWindow) {
    // Column sizes of windows without their menu and status bars (about 60 px).
    EXPECT_EQ(PanelFontPx(320, 660, 1.0), 14);   // 1280 × 720: the height decides
    EXPECT_EQ(PanelFontPx(342, 708, 1.0), 15);   // 1366 × 768
    EXPECT_EQ(PanelFontPx(480, 1020, 1.0), 22);  // 1920 × 1080
    EXPECT_EQ(PanelFontPx(320, 300, 1.0), 12);   // never below 12 px × sf
    EXPECT_EQ(PanelFontPx(320, 300, 1.5), 18);
}

// lowerAreaTop example: 0.62 × 660 = 409.2, used as 409.
TEST(RightColumn, PanelsFitWithoutOverlapAtTheSmallestWindow) {
    struct Case {
        int width, height, lowerAreaTop, lineHeight;
    };
    // lowerAreaTop: 62 % of the height, as the value area splits; lines of the font above + leading.
    const Case cases[] = {
        {320, 660, 409, 20}, {342, 708, 439, 21}, {480, 1020, 632, 31}, {320, 500, 310, 20}};
    for (const Case& c : cases) {
        const RightColumnRects r = LayOutRightColumn(c.width, c.height, c.lowerAreaTop, c.lineHeight, 1.0);
        // These rects must appear top to bottom in this order; the peak display sits beside the
        // meter instead, so it is checked apart from them.
        const FieldRect inOrder[] = {r.meter, r.events, r.logo, r.limits, r.intervals};
        double bottom = 0.0;
        for (const FieldRect& rect : inOrder) {
            // The 1e-9 slack allows for fractional edges that touch exactly.
            EXPECT_GE(rect.y, bottom - 1e-9) << c.height;  // top to bottom, no overlap
            EXPECT_LE(rect.right(), c.width) << c.height;
            bottom = rect.bottom();
        }
        EXPECT_LE(r.intervals.bottom(), c.height);
        EXPECT_EQ(r.peak.y, r.meter.y);
        EXPECT_GE(r.peak.x, r.meter.right());
        EXPECT_LE(r.peak.right(), c.width);
        EXPECT_GE(r.events.height, 3 * c.lineHeight) << c.height;
        EXPECT_GE(r.limits.height, kLimitsPanelLines * c.lineHeight) << c.height;
        EXPECT_GE(r.intervals.height, 3 * c.lineHeight) << c.height;  // header and two blocks
        // The logo keeps a 466.34 : 85.34 aspect: a 320 px column gives about 58.6 px of height.
        EXPECT_NEAR(r.logo.height, c.width * 85.34 / 466.34, 1.0);
    }
    // Where there is room, the logo sits directly on the lower value area.
    const RightColumnRects r = LayOutRightColumn(320, 660, 409, 20, 1.0);
    EXPECT_EQ(r.logo.bottom(), 409.0);
}

}  // namespace
}  // namespace dezimo
