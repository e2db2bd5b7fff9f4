// The level graph's view without drawing: the section of records each view mode shows, the
// vertical scale and its range rules, the time grid, pixel columns and times, the slider bar.

#include <gtest/gtest.h>

#include <cmath>

#include "display/LeqGraphView.h"

namespace dezimo {
namespace {

TDateTime at(int hour, int minute, int second, int ms = 0) {
    return encodeDateTime({2026, 12, 13, hour, minute, second, ms});
}

struct SectionCase {
    const char* name;
    SectionRequest request;
    GraphMode mode;
    int first, count;
    double pixelsPerRecord;
    int anchorAfter;
};

TEST(LeqGraphSection, EachViewModeShowsItsRecords) {
    const SectionCase cases[] = {
        {"fewer records than pixels: all from the left edge",
         {100, 500, kAnchorFollow},
         GraphMode::Follow,
         0,
         100,
         1.0,
         kAnchorFollow},
        {"following: the newest that fit",
         {1000, 300, kAnchorFollow},
         GraphMode::Follow,
         700,
         300,
         1.0,
         kAnchorFollow},
        {"go to the end: the newest once, then that position",
         {1000, 300, kAnchorEnd},
         GraphMode::Section,
         700,
         300,
         1.0,
         700},
        {"go to the end while all fit", {100, 500, kAnchorEnd}, GraphMode::Section, 0, 100, 1.0, 0},
        {"chosen section", {1000, 300, 200}, GraphMode::Section, 200, 300, 1.0, 200},
        {"start beyond the last possible one", {1000, 300, 900}, GraphMode::Section, 700, 300, 1.0, 900},
        {"report: everything spread over the width",
         {86'400, 1800, kAnchorFollow, true},
         GraphMode::Follow,
         0,
         86'400,
         1800.0 / 86'400.0,
         kAnchorFollow},
        {"report ignores the block view",
         {200, 400, kAnchorFollow, true, true, 150, 60},
         GraphMode::Follow,
         0,
         200,
         2.0,
         kAnchorFollow},
        // 30-minute blocks of 30 s records: 60 records over 600 pixels; 20 records into the block.
        {"block view",
         {50, 600, kAnchorFollow, false, true, 30, 60},
         GraphMode::Block,
         30,
         20,
         10.0,
         kAnchorFollow},
        {"no records", {0, 600, kAnchorFollow}, GraphMode::Follow, 0, 0, 1.0, kAnchorFollow},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphSection s = ComputeSection(c.request);
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(s.count, c.count);
        EXPECT_DOUBLE_EQ(s.pixelsPerRecord, c.pixelsPerRecord);
        EXPECT_EQ(s.anchorAfter, c.anchorAfter);
        // The first drawn record at the plot's left edge, the next one pixel-per-record further.
        EXPECT_DOUBLE_EQ(s.x(s.first), 0.0);
        EXPECT_DOUBLE_EQ(s.x(s.first + 10), 10 * c.pixelsPerRecord);
    }
}

TEST(LeqGraphSection, AfterGoingToTheEndNewRecordsDoNotMoveTheView) {
    GraphAnchor anchor;
    anchor.SetBlock(true);
    anchor.AntEnd();
    EXPECT_FALSE(anchor.GetBlock());
    const GraphSection jumped = ComputeSection({1000, 300, anchor.GetAntPos()});
    anchor.SettleEnd(jumped.anchorAfter);
    EXPECT_EQ(anchor.GetAntPos(), 700);
    const GraphSection later = ComputeSection({1100, 300, anchor.GetAntPos()});
    EXPECT_EQ(later.first, 700);
    EXPECT_EQ(later.mode, GraphMode::Section);

    // Settling only replaces "go to the end": a position chosen meanwhile stays.
    anchor.SetAntPos(5);
    anchor.SettleEnd(700);
    EXPECT_EQ(anchor.GetAntPos(), 5);
}

TEST(LeqGraphSection, MovingStartsFromTheShownSectionAndStopsAtTheFirstRecord) {
    GraphAnchor anchor;
    EXPECT_FALSE(anchor.SetAntPos(kAnchorFollow));  // unchanged
    anchor.Move(-100, 700);                         // while following: from what is shown
    EXPECT_EQ(anchor.GetAntPos(), 600);
    anchor.Move(50, 0);
    EXPECT_EQ(anchor.GetAntPos(), 650);
    anchor.Move(-1000, 0);
    EXPECT_EQ(anchor.GetAntPos(), 0);
}

TEST(LeqGraphScale, RangesOfTwentyOrLessBecomeEighty) {
    const int cases[][2] = {{0, 80}, {-5, 80}, {20, 80}, {40, 40}, {60, 60}, {100, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(EffectiveGraRange(c[0]), c[1]) << c[0];
    }
}

TEST(LeqGraphScale, MenuChoicesOfRangeAndUpperLimit) {
    struct Choice {
        int range, gap;
        bool rangeEnabled, rangeAccepted, gapEnabled, gapAccepted;
    };
    const Choice cases[] = {
        {100, 80, false, false, false, false},  // neither 100 dB under 80 nor 80 over 100
        {100, 100, true, true, true, true},    {80, 80, true, true, true, true},
        {60, 160, true, true, true, true},     {100, 120, true, true, true, true},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << " dB under " << c.gap << " dB");
        EXPECT_EQ(RangeChoiceEnabled(c.range, c.gap), c.rangeEnabled);
        EXPECT_EQ(RangeChoiceAccepted(c.range, c.gap), c.rangeAccepted);
        EXPECT_EQ(GapChoiceEnabled(c.gap, c.range), c.gapEnabled);
        EXPECT_EQ(GapChoiceAccepted(c.gap, c.range), c.gapAccepted);
    }
    // An enabled choice that would put the range above the upper limit is ignored.
    EXPECT_TRUE(RangeChoiceEnabled(80, 60));
    EXPECT_FALSE(RangeChoiceAccepted(80, 60));
    EXPECT_FALSE(GapChoiceAccepted(60, 80));
}

TEST(LeqGraphScale, LevelsMapToRowsAndTheFloorSitsAboveTheEdge) {
    // 400 rows for 60 .. 140 dB: 5 rows per dB.
    const LevelScale scale{.top = 0.0, .bottom = 400.0, .graGap = 140, .graRange = 80};
    EXPECT_DOUBLE_EQ(scale.y(140.0), 0.0);
    EXPECT_DOUBLE_EQ(scale.y(100.0), 200.0);
    EXPECT_DOUBLE_EQ(scale.y(99.0), 205.0);
    EXPECT_DOUBLE_EQ(scale.y(60.0), 399.0);
    EXPECT_DOUBLE_EQ(scale.y(20.0), 399.0);
    EXPECT_DOUBLE_EQ(scale.y(std::nan("")), 399.0);
}

TEST(LeqGraphScale, GridLevelsStartHalfAStepBelowTheTop) {
    EXPECT_EQ(DbGridLevels(140, 80), (std::vector<double>{130, 110, 90, 70}));
    EXPECT_EQ(DbGridLevels(100, 40), (std::vector<double>{95, 85, 75, 65}));
    EXPECT_EQ(DbGridLevels(160, 100), (std::vector<double>{150, 130, 110, 90, 70}));
    EXPECT_EQ(DbGridLevels(140, 120), (std::vector<double>{127.5, 102.5, 77.5, 52.5, 27.5}));
}

TEST(LeqGraphTime, GridStepFollowsThePixelWidth) {
    struct Case {
        const char* name;
        int interval;
        double ppr;
        bool block;
        int seconds;
    };
    const Case cases[] = {
        {"1 s records, 1 px: one minute is 60 px", 1, 1.0, false, 60},
        {"1 s records, 0.5 px: two minutes", 1, 0.5, false, 120},
        {"one minute is 54 px, below 60 px: doubled", 1, 0.9, false, 120},
        {"1 min records, 1 px: an hour", 60, 1.0, false, 3600},
        {"24 h of 1 s records in 1800 px", 1, 1800.0 / 86'400.0, false, 3600},
        {"beyond 240 minutes the step doubles", 60, 0.05, false, 1920 * 60},
        {"block, records wider than 20 px: a quarter", 60, 50.0, true, 15},
        {"block, records wider than 10 px: half", 1, 12.0, true, 30},
        {"block, narrow records: unchanged", 1, 1.0, true, 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeGridSeconds(c.interval, c.ppr, c.block), c.seconds) << c.name;
    }
}

TEST(LeqGraphTime, GridLinesSitOnTheClock) {
    const auto lines = TimeGrid(at(22, 0, 30), 1, 1.0, 200, false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0].x, 30.0);
    EXPECT_EQ(lines[0].label, "22:01");
    EXPECT_DOUBLE_EQ(lines[2].x, 150.0);
    EXPECT_EQ(lines[2].label, "22:03");

    // Half-minute lines in a block of 1 s records, 12 px each; seconds shown when not zero.
    const auto block = TimeGrid(at(23, 59, 50), 1, 12.0, 500, true);
    ASSERT_GE(block.size(), 2u);
    EXPECT_DOUBLE_EQ(block[0].x, 120.0);
    EXPECT_EQ(block[0].label, "00:00");
    EXPECT_EQ(block[1].label, "00:00:30");
}

TEST(LeqGraphTime, ColumnsAndTimesOfTheLastDrawing) {
    // 10 s records from 22:00:37.4 (graph start 22:00:30), plot from x = 50, 300 px wide.
    GraphMapping m{.startIntern = at(22, 0, 37, 400),
                   .faktorIntern = 1.0,
                   .intervalIntern = 10,
                   .drawRange = 300,
                   .xOffsetPoints = 50};
    EXPECT_NEAR(m.graphStart(), at(22, 0, 30), 1e-9);
    EXPECT_NEAR(m.GetTime(50), at(22, 0, 30), 1e-9);
    EXPECT_NEAR(m.GetTime(60), at(22, 2, 10), 1e-9);
    EXPECT_NEAR(m.GetTime(350), at(22, 50, 30), 1e-9);
    EXPECT_EQ(m.GetTime(351), 0.0);  // right of the drawn range
    EXPECT_EQ(m.GetTime(49), 0.0);
    EXPECT_EQ(m.GetXPos(at(22, 2, 10)), 60);
    EXPECT_EQ(m.GetXPos(at(22, 2, 15)), 60);  // within the record
    EXPECT_EQ(m.GetXPos(at(22, 0, 30)), -1);  // not after the start
    EXPECT_EQ(m.GetXPos(at(21, 0, 0)), -1);

    // Block view: 10 px per record. Intervals of a minute or more clear the seconds.
    m.faktorIntern = 0.1;
    EXPECT_NEAR(m.GetTime(70), at(22, 0, 50), 1e-9);
    EXPECT_EQ(m.GetXPos(at(22, 0, 50)), 70);
    m.intervalIntern = 60;
    EXPECT_NEAR(m.graphStart(), at(22, 0, 0), 1e-9);
}

TEST(LeqGraphSlider, TrackSectionAndKnob) {
    // Plot 300 px wide from x = 50 of the bitmap, bitmap at m = 16 in the window.
    const GraphStatus following{GraphMode::Follow, 1000, 700, 1000, 350, 50};
    const SliderGeometry g = LayOutSlider(following, 16, 20);
    EXPECT_EQ(g.iconLeft, 16);
    EXPECT_EQ(g.iconSize, 20);
    EXPECT_EQ(g.trackY, 10);
    EXPECT_EQ(g.trackStart, 66);
    EXPECT_EQ(g.shownStart, 66 + 210);  // 0.3 px per record
    EXPECT_EQ(g.shownEnd, 366);
    EXPECT_EQ(g.trackEnd, 366);
    EXPECT_EQ(g.knobSize, 8);
    EXPECT_EQ(g.knob, KnobShape::Triangle);

    // Fewer records than pixels: one pixel each, the knob at the end of the track.
    const SliderGeometry few = LayOutSlider({GraphMode::Section, 100, 0, 100, 350, 50}, 16, 20);
    EXPECT_EQ(few.shownEnd, 166);
    EXPECT_EQ(few.trackEnd, few.shownEnd);
    EXPECT_EQ(few.knob, KnobShape::Circle);

    const SliderGeometry block = LayOutSlider({GraphMode::Block, 1000, 400, 450, 350, 50}, 16, 20);
    EXPECT_EQ(block.knob, KnobShape::Square);
    EXPECT_EQ(block.trackEnd, 366);  // the records after the block
    EXPECT_TRUE(OnSliderKnob(block.shownEnd + 3, 12, block));
    EXPECT_FALSE(OnSliderKnob(block.shownEnd + 20, 10, block));
}

TEST(LeqGraphSlider, DraggingTheKnobEndsTheSectionUnderTheMouse) {
    const GraphStatus s{GraphMode::Section, 1000, 200, 500, 350, 50};
    EXPECT_EQ(SliderAnchorAt(66 + 150, s, 16), 500 - 300);  // half the track: record 500
    EXPECT_EQ(SliderAnchorAt(66 + 300, s, 16), 700);        // the right end: the newest
    EXPECT_EQ(SliderAnchorAt(20, s, 16), 0);                // left of the track
    EXPECT_EQ(SliderAnchorAt(100, {GraphMode::Section, 0, 0, 0, 50, 50}, 16), 0);
}

}  // namespace
}  // namespace dezimo
