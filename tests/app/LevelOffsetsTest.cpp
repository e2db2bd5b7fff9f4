// Level offsets: the repair of unusable stored values and the offset of each slot, and what
// ApplyLevelOffsets tells the user and the calculator.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/control/CommandCodes.h"
#include "app/control/LevelOffsets.h"
#include "tests/app/RunControllerRig.h"

namespace dezimo::test {
namespace {

// Non-finite stored values, which the cases below expect to be treated as unusable.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A stored calibration value, and whether RepairOffsetSources is expected to replace it.
struct CalibrationCase {
    double stored;
    bool reset;
};

// The range is inclusive at both ends: 40 and 200 are kept, while 39.99, 200.01, NaN and infinity
// are replaced. A replaced value becomes 120 with calibration time 0, and Calibration then drops
// out of validSources().
TEST(LevelOffsets, CalibrationOutside40To200IsReplacedBy120NotCalibrated) {
    const CalibrationCase cases[] = {{94.0, false},  {40.0, false}, {200.0, false}, {39.99, true},
                                     {200.01, true}, {35.0, true},  {kNaN, true},   {kInf, true}};
    VirtualClock clock(eveningUtcMs());
    for (const CalibrationCase& c : cases) {
        // A fresh record for each case, so one repair cannot leak into the next.
        TDaten record(clock);
        record.SetCalVal(c.stored);
        record.SetCalTime(46150.0);
        const OffsetSourceRepairs repairs = RepairOffsetSources(record);
        EXPECT_EQ(repairs.calibrationReset, c.reset) << c.stored;
        EXPECT_EQ(record.GetCalVal(), c.reset ? 120.0 : c.stored) << c.stored;
        EXPECT_EQ(record.GetCalTime(), c.reset ? 0.0 : 46150.0) << c.stored;
        EXPECT_EQ(contains(repairs.validSources(), OffsetSources::Calibration), !c.reset);
    }
}

// The before and after deviations are judged independently: -30.0 is kept with its time, while
// 30.5 is cleared to 0 together with its time. A size of 30 passes here, but 30.5 does not.
TEST(LevelOffsets, UnusableCheckDeviationsAreClearedOneByOne) {
    VirtualClock clock(eveningUtcMs());
    TDaten record(clock);
    record.SetCalVal(120.0);
    record.SetOffValVor(-30.0);
    record.SetOffTimeVor(46150.0);
    record.SetOffValNach(30.5);
    record.SetOffTimeNach(46151.0);
    const OffsetSourceRepairs repairs = RepairOffsetSources(record);
    EXPECT_FALSE(repairs.checkBeforeReset);
    EXPECT_EQ(record.GetOffValVor(), -30.0);
    EXPECT_EQ(record.GetOffTimeVor(), 46150.0);
    EXPECT_TRUE(repairs.checkAfterReset);
    EXPECT_EQ(record.GetOffValNach(), 0.0);
    EXPECT_EQ(record.GetOffTimeNach(), 0.0);
}

// One unusable factor (NaN, negative infinity, or finite values such as 100.5 and -101.0) clears
// every correction, not just the bad one. The kind becomes -1, the factors of ids 1, 2 and 4
// become 0 with text 725, and all four times become 0. The good A and Z factors are lost too,
// leaving only Calibration valid.
TEST(LevelOffsets, AnInvalidCorrectionFactorClearsAllCorrectionData) {
    SetCurrentLang(kLangGerman);
    for (const double bad : {kNaN, -kInf, 100.5, -101.0}) {
        VirtualClock clock(eveningUtcMs());
        TDaten record(clock);
        record.SetCalVal(120.0);
        record.SetKorrArt(5);
        record.SetKorrVal(kFilterA, 3.0);
        record.SetKorrVal(kFilterC, bad);
        record.SetKorrVal(kFilterZ, -2.0);
        // Times are set for ids 1, 2, 4 and 8, so the check below can see that all four are
        // cleared.
        for (const int id : {1, 2, 4, 8}) {
            record.SetKorrTime(id, 46150.0);
        }
        const OffsetSourceRepairs repairs = RepairOffsetSources(record);
        EXPECT_TRUE(repairs.correctionReset) << bad;
        EXPECT_EQ(repairs.validSources(), OffsetSources::Calibration);
        EXPECT_EQ(record.GetKorrArt(), -1);
        for (const int id : {1, 2, 4}) {
            EXPECT_EQ(record.GetKorr(id), 0.0);
            EXPECT_EQ(record.GetKorrText(id), GetText(725));
        }
        for (const int id : {1, 2, 4, 8}) {
            EXPECT_EQ(record.GetKorrTime(id), 0.0);
        }
    }
}

TEST(LevelOffsets, EachSlotTakesTheCalibrationPlusTheCorrectionOfItsWeighting) {
    VirtualClock clock(eveningUtcMs());
    TDaten record(clock);
    record.SetCalVal(118.25);
    record.SetKorrVal(kFilterA, 1.5);
    record.SetKorrVal(kFilterC, -2.0);
    record.SetKorrVal(kFilterZ, 0.75);
    EXPECT_EQ(ComputeLevelOffsets(record, {kFilterA, kFilterA, kFilterC}),
              (std::array<double, 3>{119.75, 119.75, 116.25}));
    EXPECT_EQ(ComputeLevelOffsets(record, {kFilterZ, kFilterC, kFilterA}),
              (std::array<double, 3>{119.0, 116.25, 119.75}));
    // A filter code that is no weighting contributes -333 dB.
    EXPECT_EQ(ComputeLevelOffsets(record, {3, kFilterA, 0})[0], 118.25 - 333.0);
    // Code 0 fares like code 3: the first and third slots both get 118.25 - 333 = -214.75.
    EXPECT_EQ(ComputeLevelOffsets(record, {3, kFilterA, 0})[2], 118.25 - 333.0);
}

TEST(ApplyLevelOffsets, SetsTheEngineOffsetsTellsTheUserAndResetsTheCalculator) {
    RunControllerRig rig;
    rig.current.SetCalVal(35.0);  // unusable
    rig.current.SetKorrVal(kFilterA, kNaN);
    const int resetsBefore = rig.calculator.resets;

    // Both stored sources are unusable, so the call repairs them and reports no valid source.
    EXPECT_EQ(rig.controller.ApplyLevelOffsets(), OffsetSources::None);

    // The repaired calibration of 120 plus the cleared corrections of 0 gives 120 in every slot.
    EXPECT_EQ(rig.engine.levelOffsets(), (std::array<double, 3>{120.0, 120.0, 120.0}));
    EXPECT_EQ(rig.engine.GetKorr(0), 120.0);
    EXPECT_EQ(rig.engine.GetKorr(3), -1.0);
    EXPECT_EQ(rig.calculator.resets, resetsBefore + 1);
    // Exactly two messages are shown, each made of two texts joined by CR LF, and both share
    // caption 101 and left button 1126.
    ASSERT_EQ(rig.ui.asked().size(), 2u);
    EXPECT_EQ(rig.ui.asked()[0].text, GetText(105) + "\r\n" + GetText(106));
    EXPECT_EQ(rig.ui.asked()[1].text, GetText(107) + "\r\n" + GetText(108));
    for (const auto& q : rig.ui.asked()) {
        EXPECT_EQ(q.captionId, 101);
        EXPECT_EQ(q.leftId, 1126);
    }
    // drain() empties the queue, and the first command posted is the readiness command.
    const std::vector<Command> posted = rig.commands.drain();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.front().code, kCmdReadiness);

    // Repaired values are valid at the next call: no message.
    EXPECT_EQ(rig.controller.ApplyLevelOffsets(), OffsetSources::Calibration | OffsetSources::Correction);
    // The count stays at two, so the second call shows no message.
    EXPECT_EQ(rig.ui.asked().size(), 2u);
}

}  // namespace
}  // namespace dezimo::test
