/*
 * Tests how the main window reacts to a close request and to the end of the session. closeDecision
 * is a pure table over the session-end flag and a running measurement. FormCloseQuery shows its
 * questions through a ScriptedUserInterface, which answers with queued buttons and records every
 * question for inspection. queryEndSession answers the session-end query and sets windowsEnde
 * through its reference, so a later FormCloseQuery with that flag closes without asking.
 */
#include <gtest/gtest.h>

#include "app/startup/CloseRequest.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// A session end always allows closing. Otherwise a running measurement refuses, and an idle
// program asks the user.
TEST(CloseRequest, DecisionTable) {
    struct Case {
        bool windowsEnde, measuring;
        CloseDecision decision;
    };
    for (const Case c : {Case{true, true, CloseDecision::Allow}, Case{true, false, CloseDecision::Allow},
                         Case{false, true, CloseDecision::RefuseWhileMeasuring},
                         Case{false, false, CloseDecision::AskUser}}) {
        EXPECT_EQ(closeDecision(c.windowsEnde, c.measuring), c.decision) << c.windowsEnde << c.measuring;
    }
}

// The refusal is a message with only a left button. The return stays false whichever button
// answers it.
TEST(CloseRequest, RefusesDuringAMeasurementWithItsMessage) {
    SetCurrentLang(kLangGerman);
    ScriptedUserInterface ui({MessageButton::Left});
    EXPECT_FALSE(FormCloseQuery(false, true, ui));
    ASSERT_EQ(ui.asked().size(), 1u);
    const auto& q = ui.asked().front();
    EXPECT_EQ(q.text, "Es läuft noch eine Messung.\r\nDiese muss vor dem Verlassen beendet werden.");
    EXPECT_EQ(q.captionId, 78);
    EXPECT_EQ(q.leftId, 1054);
    EXPECT_EQ(q.rightId, 0);
    EXPECT_EQ(q.centreId, 0);
}

// Only the right button (exit) closes. The left button (continue) and closing the dialog both keep
// the program running.
TEST(CloseRequest, AsksWhenIdleAndClosesOnlyOnExit) {
    SetCurrentLang(kLangGerman);
    struct Case {
        MessageButton answer;
        bool closes;
    };
    for (const Case c : {Case{MessageButton::Right, true}, Case{MessageButton::Left, false},
                         Case{MessageButton::Closed, false}}) {
        ScriptedUserInterface ui({c.answer});
        EXPECT_EQ(FormCloseQuery(false, false, ui), c.closes) << static_cast<int>(c.answer);
        ASSERT_EQ(ui.asked().size(), 1u);
        EXPECT_EQ(ui.asked()[0].text, "Dezimo wirklich beenden");
        EXPECT_EQ(ui.asked()[0].captionId, 101);
        EXPECT_EQ(ui.asked()[0].leftId, 1125);  // "Programm fortsetzen"
        EXPECT_EQ(ui.asked()[0].rightId, 208);  // "Beenden"
    }
    // No answers are scripted here, so the empty record shows that no question was asked.
    ScriptedUserInterface silent;
    EXPECT_TRUE(FormCloseQuery(true, true, silent));  // the session ends: no question at all
    EXPECT_TRUE(silent.asked().empty());
}

// Shutdown is refused only when a measurement runs and the block flag is set. windowsEnde always
// mirrors the answer, so an allowed shutdown primes FormCloseQuery to close.
TEST(CloseRequest, ShutDownIsRefusedOnlyWhileMeasuringWithTheBlockSet) {
    struct Case {
        bool measuring, blockWinExit, answer;
    };
    for (const Case c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true},
                         Case{false, false, true}}) {
        // Starts false so that a true value afterwards proves queryEndSession set it.
        bool windowsEnde = false;
        EXPECT_EQ(queryEndSession(c.measuring, c.blockWinExit, windowsEnde), c.answer);
        EXPECT_EQ(windowsEnde, c.answer);
    }
}

}  // namespace
}  // namespace dezimo
