// Which frame goes out: the highest selected limit state during a measurement, the options
// dialog's preview outside one.

#include <gtest/gtest.h>

#include "remote/artnet/DmxFrameMode.h"
#include "remote/artnet/TDMXData.h"

namespace dezimo {
namespace {

// Only the levels selected in show count, and the highest state wins. For peak 2, leqK 1 and leq
// 0, showing only Leq gives normal and showing only LeqK gives warning. Showing nothing, or only
// levels at -1, gives blank.
TEST(DmxFrameMode, HighestSelectedStateDuringAMeasurement) {
    constexpr int all = kDmxShowPeak | kDmxShowLeq | kDmxShowLeqK;
    const struct {
        LevelStates states;  // measuring, peak, leqK, leq
        int show;
        int mode;
    } cases[] = {
        {{true, 2, 0, 1}, all, kDmxModeExceeded},
        {{true, 0, 1, 0}, all, kDmxModeWarning},
        {{true, 0, 0, 0}, all, kDmxModeNormal},
        {{true, 0, 2, 2}, kDmxShowPeak, kDmxModeNormal},
        {{true, 2, 0, 0}, kDmxShowPeak, kDmxModeExceeded},
        {{true, 2, 1, 0}, kDmxShowLeq, kDmxModeNormal},
        {{true, 2, 1, 0}, kDmxShowLeqK, kDmxModeWarning},
        {{true, 2, 2, 2}, 0, kDmxModeBlank},
        {{true, -1, -1, -1}, all, kDmxModeBlank},
        {{true, -1, -1, 1}, all, kDmxModeWarning},
        {{true, 2, -1, -1}, kDmxShowLeq, kDmxModeBlank},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "peak " << c.states.peak << " leqK " << c.states.leqK << " leq "
                                        << c.states.leq << " show " << c.show);
        // During a measurement setupMode is neither used nor written, so it must still be 16.
        int setupMode = 16;  // ignored during a measurement
        EXPECT_EQ(dmxFrameMode(c.states, c.show, setupMode), c.mode);
        EXPECT_EQ(setupMode, 16);
    }
}

// Outside a measurement the states and show are ignored. 0 and -1 give the no-measurement frame.
// 255 blanks and stays set, while 254 blanks once and resets to 0. Other values such as 17 and 20
// pass through as the mode.
TEST(DmxFrameMode, SetupModeOutsideAMeasurement) {
    const struct {
        int setupMode;
        int mode;
        int setupAfter;
    } cases[] = {
        {0, kDmxModeNoMeasurement, 0},
        {-1, kDmxModeNoMeasurement, -1},
        {255, kDmxModeBlank, 255},
        {254, kDmxModeBlank, 0},
        {17, 17, 17},
        {20, 20, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setupMode);
        int setupMode = c.setupMode;
        EXPECT_EQ(dmxFrameMode(LevelStates{false, 2, 2, 2}, 7, setupMode), c.mode);
        EXPECT_EQ(setupMode, c.setupAfter);
    }
}

}  // namespace
}  // namespace dezimo
