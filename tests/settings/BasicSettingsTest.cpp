// The basic settings' values from the settings and back: the microphones from the input
// assignment, stored values outside their ranges, when a change of microphones is asked about,
// and what OK takes over.

#include <gtest/gtest.h>

#include "settings/BasicSettings.h"

namespace dezimo {
namespace {

TEST(BasicSettings, ComeFromTheSettingsWithinTheirRanges) {
    DezimoSettings s = defaultSettings("/tmp");
    EXPECT_EQ(basicSettingsOf(s), BasicSettingsValues{});  // the defaults agree
    s.audio.inputAssign = 3;
    s.audio.vuAssign = 7;
    s.program.precision = 5;
    s.program.kalIntervall = 500;
    s.program.offIntervall = 0;
    const BasicSettingsValues v = basicSettingsOf(s);
    EXPECT_EQ(v.mAnzahl, 2);
    EXPECT_EQ(v.vuMode, 2);
    EXPECT_EQ(v.precision, 2);
    EXPECT_EQ(v.kalIntervall, 360);
    EXPECT_EQ(v.offIntervall, 1);
}

TEST(BasicSettings, AChangeOfMicrophonesIsAskedAboutOnlyAfterAValidConfirmedSetUp) {
    const struct {
        bool done;
        int inputAssign;
        bool asks;
    } cases[] = {{false, 1, false}, {false, 3, false}, {true, 1, true},
                 {true, 3, true},   {true, 0, false},  {true, 2, false}};
    for (const auto& c : cases) {
        DezimoSettings s = defaultSettings("/tmp");
        s.program.basicSettingsDone = c.done;
        s.audio.inputAssign = c.inputAssign;
        EXPECT_EQ(basicSettingsConfirmedBefore(s), c.asks) << c.done << " " << c.inputAssign;
    }
}

TEST(BasicSettings, OkTakesOverFlagsClassAndRemindersAndMarksThemConfirmed) {
    DezimoSettings s = defaultSettings("/tmp");
    BasicSettingsValues v{2, 3, false, true, 1, false, 90, false, false, 14, false};
    takeOverBasicSettings(v, s);
    EXPECT_TRUE(s.program.basicSettingsDone);
    EXPECT_FALSE(s.files.allowPw);
    EXPECT_TRUE(s.files.forcePw);
    EXPECT_EQ(s.program.precision, 1);
    EXPECT_FALSE(s.program.kalOnStart);
    EXPECT_EQ(s.program.kalIntervall, 90);
    EXPECT_FALSE(s.program.kalErinnern);
    EXPECT_FALSE(s.program.offOnStart);
    EXPECT_EQ(s.program.offIntervall, 14);
    EXPECT_FALSE(s.program.offErinnern);
    // Microphones and meters are the caller's.
    EXPECT_EQ(s.audio.inputAssign, 1);
    EXPECT_EQ(s.audio.vuAssign, 2);
}

}  // namespace
}  // namespace dezimo
