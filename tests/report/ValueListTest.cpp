// The report viewer's value list: where the navigation buttons lead, the overload texts, and the
// print choices a record starts from.

#include <gtest/gtest.h>

#include "report/PrintChoices.h"
#include "report/ValueList.h"
#include "tests/report/ReportFixture.h"

namespace dezimo::test {
namespace {

TEST(ValueList, ExceedanceStepsJumpBetweenMarkedRuns) {
    std::vector<int> marks(10, 0);
    marks[3] = marks[4] = marks[7] = kMarkLeq;
    struct Case {
        int from, previous, next;
    };
    const Case cases[] = {{9, 7, 9}, {7, 3, 9}, {3, 0, 7}, {0, 0, 3}, {5, 3, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(PreviousExceedance(marks, c.from), c.previous) << c.from;
        EXPECT_EQ(NextExceedance(marks, c.from), c.next) << c.from;
    }
    EXPECT_EQ(NextExceedance({}, 0), 0);
    EXPECT_EQ(PreviousExceedance({}, 0), 0);
}

TEST(ValueList, HourStepsFollowTheClock) {
    // Values a minute apart; the first shown at 20:15:00, then at 21:00:00.
    EXPECT_EQ(NextHour(100, at(12, 20, 15, 0), 60), 145);
    EXPECT_EQ(PreviousHour(100, at(12, 20, 15, 0), 60), 85);
    EXPECT_EQ(PreviousHour(100, at(12, 21, 0, 0), 60), 40);
    // Half values round to the even neighbour: 90 s / 60 s = 1.5 -> 2, 150 s / 60 s = 2.5 -> 2.
    EXPECT_EQ(PreviousHour(10, at(12, 20, 1, 30), 60), 8);
    EXPECT_EQ(PreviousHour(10, at(12, 20, 2, 30), 60), 8);
    EXPECT_EQ(HourOfValues(1), 3600);
    struct Case {
        int index, count, expected;
    };
    for (const Case& c : {Case{-5, 10, 0}, Case{12, 10, 9}, Case{4, 10, 4}, Case{3, 0, 0}}) {
        EXPECT_EQ(ClampListStart(c.index, c.count), c.expected);
    }
}

TEST(ValueList, OverloadTextsByDuration) {
    EXPECT_EQ(OverloadText(96, ','), "2,0ms");
    EXPECT_EQ(OverloadText(2400, ','), "50ms");
    EXPECT_EQ(OverloadText(9600, ','), "0,20s");
    EXPECT_EQ(OverloadText(479, '.'), "10.0ms");  // 9.98 ms: still the one-decimal form
    EXPECT_EQ(OverloadText(480, '.'), "10ms");
}

TEST(ValueList, MarksAndOverviewOfTheFixture) {
    VirtualClock clock{0, 0};
    TDaten record(clock);
    fillReportFixture(record);
    const std::vector<int> marks = ValueMarks(record);
    EXPECT_EQ(marks, (std::vector<int>{kMarkLeq, kMarkClip, 0}));
    const std::vector<OverviewColumn> overview = BuildOverview(record, marks, 2);
    ASSERT_EQ(overview.size(), 3u);
    EXPECT_DOUBLE_EQ(overview[0].leq, 99.06);
    EXPECT_EQ(overview[1].mark, kMarkClip);
    // Narrower than the values: columns merge their maxima and marks.
    const std::vector<OverviewColumn> merged = BuildOverview(record, marks, 1);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_DOUBLE_EQ(merged[0].peak, 121.27);
    EXPECT_EQ(merged[0].mark, kMarkLeq | kMarkClip);
}

TEST(PrintChoices, FirstPrintStartsFromTheRecord) {
    VirtualClock clock{0, 0};
    TDaten record(clock);
    fillReportFixture(record);
    const ReportRequest first = PreparePrintChoices(record, PrintState{});
    EXPECT_TRUE(first.protocol.selected);
    EXPECT_TRUE(first.protocol.leq && first.protocol.peak);
    EXPECT_FALSE(first.protocol.leqK);  // not in the report
    EXPECT_FALSE(first.singleValues.selected || first.graph.selected);
    EXPECT_TRUE(first.graph.option);  // colour
    EXPECT_FALSE(first.protocol.valSet || first.singleValues.valSet || first.graph.valSet);

    // Confirmed choices come back, but an evaluated quantity stays in and one outside the report
    // stays out.
    PrintState stored;
    stored.protocol = PrintInfo::FromBits(2 | 8 | 128);  // selected, short Leq, confirmed
    stored.singleValues = PrintInfo::FromBits(1 | 2 | 4 | 128);
    stored.graph = PrintInfo::FromBits(2 | 16 | 128);
    const ReportRequest again = PreparePrintChoices(record, stored);
    EXPECT_TRUE(again.protocol.leq && again.protocol.peak);
    EXPECT_FALSE(again.protocol.leqK);
    EXPECT_EQ(again.singleValues, stored.singleValues);
    EXPECT_EQ(again.graph, stored.graph);
}

}  // namespace
}  // namespace dezimo::test
