// The correction data cleared on the user's word: when they count as present, what clearing
// leaves in the record, the two questions answered both ways, and when the start-up question is
// due.

#include <gtest/gtest.h>

#include "app/control/CorrectionDataReset.h"
#include "tests/app/RunControllerRig.h"
#include "texts/TextIds.h"

namespace dezimo::test {
namespace {

// Each case sets the three factors and a count of stored places; any nonzero factor or one or more
// places counts as correction data, so only the all-zero case without places reports none.
TEST(CorrectionDataReset, FactorsOrStoredPlacesAreCorrectionData) {
    const struct {
        double a, c, z;
        int places;
        bool exist;
    } cases[] = {
        {0.0, 0.0, 0.0, 0, false}, {-3.2, 0.0, 0.0, 0, true}, {0.0, 0.4, 0.0, 0, true},
        {0.0, 0.0, -0.1, 0, true}, {0.0, 0.0, 0.0, 1, true},
    };
    VirtualClock clock(eveningUtcMs());
    for (const auto& c : cases) {
        // A fresh record per case, so a factor set in an earlier case never leaks into the next
        // check.
        TDaten record(clock);
        record.SetKorrVal(kFilterA, c.a);
        record.SetKorrVal(kFilterC, c.c);
        record.SetKorrVal(kFilterZ, c.z);
        EXPECT_EQ(CorrectionDataExist(record, c.places), c.exist)
            << c.a << " " << c.c << " " << c.z << " " << c.places;
    }
}

TEST(CorrectionDataReset, ClearingLeavesNoFactorTimeOrDescription) {
    // German is put in force because the default place description that clearing writes is
    // compared as a German word below.
    SetCurrentLang(kLangGerman);
    VirtualClock clock(eveningUtcMs());
    TDaten record(clock);
    // Half a day before the clock's corrected now, so every stored time is nonzero and its reset
    // to 0.0 shows.
    const TDateTime measured = clock.NowCorrected() - 0.5;
    for (const int id : {kFilterA, kFilterC, kFilterZ}) {
        record.SetKorrVal(id, -2.5 * id);
        record.SetKorrTime(id, measured);
        record.SetKorrText(id, "Reihe 1, vor der Bühne");
    }
    // Place 8 lies outside the three filter ids; clearing resets its time as well, but its
    // description becomes empty instead of the default place name the filter entries get.
    record.SetKorrTime(8, measured);
    record.SetKorrText(8, "Mischpult");
    // A determined correction type is set so the check of -1 below shows that clearing resets it.
    record.SetKorrArt(3);
    record.SetKorrCalcText("aus der Vorwoche");

    ClearKorrValues(record);
    for (const int id : {kFilterA, kFilterC, kFilterZ}) {
        EXPECT_EQ(record.GetKorr(id), 0.0) << id;
        EXPECT_EQ(record.GetKorrTime(id), 0.0) << id;
        EXPECT_EQ(record.GetKorrText(id), "Immissionsort") << id;
    }
    EXPECT_EQ(record.GetKorrTime(8), 0.0);
    EXPECT_EQ(record.GetKorrText(8), "");
    EXPECT_EQ(record.GetKorrArt(), -1);  // not determined: the next start asks for it
    EXPECT_FALSE(CorrectionDataExist(record, 0));
}

// Only the Left button clears; Right and a dialog closed without an answer both keep the data,
// while caption and button ids depend solely on which question is asked.
TEST(CorrectionDataReset, TheQuestionsAnsweredBothWays) {
    SetCurrentLang(kLangGerman);
    const struct {
        CorrectionQuestion question;
        MessageButton answer;
        bool clear;
        int caption, left, right;
    } cases[] = {
        {CorrectionQuestion::AfterCalibration, MessageButton::Left, true, 104, 1122, 1127},
        {CorrectionQuestion::AfterCalibration, MessageButton::Right, false, 104, 1122, 1127},
        {CorrectionQuestion::AfterCalibration, MessageButton::Closed, false, 104, 1122, 1127},
        {CorrectionQuestion::AtStartUp, MessageButton::Left, true, 101, 1012, 939},
        {CorrectionQuestion::AtStartUp, MessageButton::Right, false, 101, 1012, 939},
        {CorrectionQuestion::AtStartUp, MessageButton::Closed, false, 101, 1012, 939},
    };
    for (const auto& c : cases) {
        // The scripted interface replays the given answer and records each question put to it,
        // which lets the test see that exactly one was asked.
        ScriptedUserInterface ui({c.answer});
        EXPECT_EQ(AskToClearCorrectionData(ui, c.question), c.clear);
        ASSERT_EQ(ui.asked().size(), 1u);
        const auto& q = ui.asked()[0];
        EXPECT_EQ(q.text, "Es sind bereits Korrekturfaktoren vorhanden\r\n\r\nSollen diese gelöscht werden?");
        EXPECT_EQ(q.captionId, c.caption);
        EXPECT_EQ(q.leftId, c.left);
        EXPECT_EQ(q.rightId, c.right);
        EXPECT_EQ(q.centreId, 0);
    }
    // The buttons' words, in the language in force.
    EXPECT_EQ(GetText(1122), "Zurücksetzen");
    EXPECT_EQ(GetText(1127), "Beibehalten");
    EXPECT_EQ(GetTextLang(1127, kLangEnglish), "Keep");
}

// Only the first case is due: the last run ended (laeuft false), the start check is on, auto-start
// is off and data exist; flipping any one of these four makes the question not due.
TEST(CorrectionDataReset, TheStartUpQuestionIsDueOnlyAfterAnOrderlyEndWithDataAndAsking) {
    const struct {
        bool laeuft, checkStart, autoStart, exist, due;
    } cases[] = {
        {false, true, false, true, true},   {true, true, false, true, false},
        {false, false, false, true, false}, {false, true, true, true, false},
        {false, true, false, false, false},
    };
    for (const auto& c : cases) {
        // Default settings per case, with only the three fields under test changed.
        DezimoSettings settings;
        settings.run.laeuft = c.laeuft;
        settings.calibration.checkStart = c.checkStart;
        settings.program.autoStart = c.autoStart;
        EXPECT_EQ(StartUpCorrectionQuestionDue(settings, c.exist), c.due)
            << c.laeuft << c.checkStart << c.autoStart << c.exist;
    }
}

// -3.26 appears rounded to one decimal, -3.3dB; with Z left at its default only the A and C
// factors are shown.
TEST(CorrectionDataReset, TheStatusLineIsInTheLanguageInForce) {
    VirtualClock clock(eveningUtcMs());
    TDaten record(clock);
    record.SetKorrVal(kFilterA, -3.26);
    record.SetKorrVal(kFilterC, 1.0);
    SetCurrentLang(kLangGerman);
    EXPECT_EQ(CorrectionStatusLine(record), "Korrekturfaktor MIA -3.3dB, Korrekturfaktor MIC 1.0dB");
    SetCurrentLang(kLangEnglish);
    EXPECT_EQ(CorrectionStatusLine(record), "Correction Data Leq: -3.3dB, Correction Data Peak: 1.0dB");
    // German is left in force, as the other tests of this file set it.
    SetCurrentLang(kLangGerman);
}

}  // namespace
}  // namespace dezimo::test
