// ChangeMicCount, as the basic settings use it: a first set-up switches the channel mode without
// asking; a later change asks, and what the answer clears (the calibration of both microphones,
// the correction factors) or keeps.

#include <gtest/gtest.h>

#include "app/control/CommandCodes.h"
#include "tests/app/RunControllerRig.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo::test {
namespace {

// Each case runs on a fresh rig. The command first sets the starting channel mode, and an answer
// is queued only when a question is expected. ChangeMicCount then runs, and the checks come after
// rig.pump().
TEST(ChangeMicCount, AsksOnlyForALaterChangeAndClearsWhatTheAnswerSays) {
    const struct Case {
        const char* name;
        int present;  // channel mode before: 1 or 3
        // False for the two first set-up cases, which must switch the mode without any question.
        bool ask;
        bool twoMics;
        std::optional<MessageButton> answer;  // none: no question expected
        // In the table, 3 goes with two microphones and 1 with one; a declined or closed question
        // keeps `present`.
        int expectedMode;
        bool calibrationCleared;
        bool correctionCleared;
    } cases[] = {
        {"first set-up, two microphones", 1, false, true, std::nullopt, 3, false, false},
        {"first set-up, one microphone", 3, false, false, std::nullopt, 1, false, false},
        {"second microphone used", 1, true, true, MessageButton::Left, 3, true, true},
        {"second microphone declined", 1, true, true, MessageButton::Right, 1, false, false},
        {"second microphone: question closed", 1, true, true, MessageButton::Closed, 1, false, false},
        {"back to one microphone", 3, true, false, MessageButton::Left, 1, false, true},
        {"one microphone declined", 3, true, false, MessageButton::Right, 3, false, false},
        {"count unchanged", 3, true, true, std::nullopt, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunControllerRig rig;
        rig.makeReady();
        rig.post(kCmdInputAssign, c.present);
        // ASSERT inside the loop returns from the whole test, so a starting mode that was not
        // taken also skips every later case.
        ASSERT_EQ(rig.controller.InputAssign(), c.present);
        if (c.answer) {
            // Queued before the call because the question is asked and answered within
            // ChangeMicCount.
            rig.ui.addAnswer(*c.answer);
        }

        // True in every case here, also when the answer declines or the count is unchanged.
        EXPECT_TRUE(rig.controller.ChangeMicCount(c.ask, c.twoMics));
        rig.pump();

        EXPECT_EQ(rig.controller.InputAssign(), c.expectedMode);
        // The controller and the stored audio settings must both carry the new mode.
        EXPECT_EQ(rig.settings.audio.inputAssign, c.expectedMode);
        // Exactly one question when an answer was queued. "count unchanged" has ask set, yet must
        // not ask.
        ASSERT_EQ(rig.ui.asked().size(), c.answer ? 1U : 0U);
        if (c.answer) {
            const auto& q = rig.ui.asked().front();
            EXPECT_EQ(q.text, GetText(c.twoMics ? kTextUseTwoMicsQuestion : kTextStopSecondMicQuestion));
            EXPECT_EQ(q.captionId, kTextChangeBasicConfiguration);
            EXPECT_EQ(q.leftId, kTextUse);
            EXPECT_EQ(q.rightId, kTextCancel);
        }
        // A calibration time of zero or below counts as cleared. Only "second microphone used"
        // clears it, while "back to one microphone" keeps it.
        EXPECT_EQ(rig.current.GetCalTime() <= 0.0, c.calibrationCleared);
        EXPECT_EQ(rig.current.GetKorrTime(kFilterA) <= 0.0, c.correctionCleared);
        // A cleared correction shows in both values: the A-filter correction time at or below zero
        // and the correction kind at -1.
        EXPECT_EQ(rig.current.GetKorrArt() == -1, c.correctionCleared);
        // The readiness follows: a cleared calibration no longer lets a measurement start.
        EXPECT_EQ(rig.controller.StatusID() == ReadinessStatus::CalibrationMissing, c.calibrationCleared);
    }
}

// While a run is going, an answer is queued, yet no question is asked, the mode stays 1 and the
// calibration is kept.
TEST(ChangeMicCount, IsRefusedWhileAMeasurementRuns) {
    RunControllerRig rig;
    rig.makeReady();
    rig.start();
    rig.ui.addAnswer(MessageButton::Left);
    EXPECT_FALSE(rig.controller.ChangeMicCount(true, true));
    EXPECT_TRUE(rig.ui.asked().empty());
    EXPECT_EQ(rig.controller.InputAssign(), 1);
    EXPECT_GT(rig.current.GetCalTime(), 0.0);
}

}  // namespace
}  // namespace dezimo::test
