// The defaults of the steps other parts provide: the file name of a new measurement, the file
// check, the pre-start check without its dialog, and the emergency copy.

#include <gtest/gtest.h>

#include <fstream>

#include "app/control/RecordFileCheck.h"
#include "tests/app/RunControllerRig.h"

namespace dezimo::test {
namespace {

// Opening the file truncates it and writes the single byte "x", so a touched file is exactly 1
// byte long; the temporary stream closes, and so flushes, at the end of the statement.
void touch(const std::filesystem::path& p) {
    std::ofstream(p) << "x";
}

// When the name is taken, the stamp is repeated rather than numbered. For 20:15:00 the names run
// "…_20-15-00.dzm", then the stamp twice, then three times, each time the previous name exists.
TEST(RecordFileName, AutomaticNamesRepeatTheStampWhileTheNameIsTaken) {
    RunControllerRig rig;
    // The time goes through Unix milliseconds and back, so `at` holds the value the millisecond
    // form of the clock gives for that moment.
    const TDateTime at = dateTimeFromUnixMs(unixMsFromDateTime(encodeDateTime({2026, 5, 12, 20, 15, 0, 0})));
    const std::filesystem::path first = rig.userPfad / "2026-05-12_20-15-00.dzm";
    const std::filesystem::path second = rig.userPfad / "2026-05-12_20-15-002026-05-12_20-15-00.dzm";
    EXPECT_EQ(AutomaticRecordFileName(rig.userPfad, at), first);
    // Creating the first name makes it taken, so the same call with the same time must now give
    // the doubled stamp.
    touch(first);
    EXPECT_EQ(AutomaticRecordFileName(rig.userPfad, at), second);
    touch(second);
    EXPECT_EQ(AutomaticRecordFileName(rig.userPfad, at),
              rig.userPfad / "2026-05-12_20-15-002026-05-12_20-15-002026-05-12_20-15-00.dzm");
}

// Walks one fixed name through its three cases: it is free, it exists with the prompt on
// (declined, then accepted), and it exists with the prompt off.
TEST(RecordFileName, AFixedNameIsTakenOrOverwrittenOnlyWhenTheUserSaysSo) {
    RunControllerRig rig;
    const std::filesystem::path fixed = rig.userPfad / "Festival.dzm";
    rig.settings.files.useFixedFileName = true;
    rig.settings.files.fixedFileName = fixed.string();
    // A name set beforehand must be replaced on success and cleared on cancel, as the checks that
    // follow show.
    rig.current.SetSaveName("old.dzm");

    // A fixed name that does not exist yet is taken without any question.
    EXPECT_EQ(rig.steps.ChooseRecordFileName(rig.current), FileNameChoice::Chosen);  // does not exist yet
    EXPECT_EQ(rig.current.GetSaveName(), fixed.string());
    EXPECT_TRUE(rig.ui.asked().empty());

    touch(fixed);
    // The queued answer is used by the overwrite question. No save dialog answer is set in this
    // test, so the dialog that follows gives no name and the choice ends cancelled.
    rig.ui.addAnswer(MessageButton::Left);  // "Abbruch": the save dialog follows, and is cancelled
    EXPECT_EQ(rig.steps.ChooseRecordFileName(rig.current), FileNameChoice::Cancelled);
    EXPECT_EQ(rig.current.GetSaveName(), "");
    ASSERT_EQ(rig.ui.asked().size(), 1u);
    // The question is text 33, the full path and text 34, each on its own line, then a blank line
    // and text 35, all joined with CRLF.
    EXPECT_EQ(rig.ui.asked()[0].text,
              GetText(33) + "\r\n" + fixed.string() + "\r\n" + GetText(34) + "\r\n\r\n" + GetText(35));
    EXPECT_EQ(rig.ui.asked()[0].captionId, 36);
    rig.ui.addAnswer(MessageButton::Right);  // "Überschreiben"
    EXPECT_EQ(rig.steps.ChooseRecordFileName(rig.current), FileNameChoice::Chosen);
    EXPECT_EQ(rig.current.GetSaveName(), fixed.string());

    // With the prompt off, the existing fixed file is taken straight away; the count of questions
    // stays at the two asked before.
    rig.settings.files.overWritePrompt = false;
    EXPECT_EQ(rig.steps.ChooseRecordFileName(rig.current), FileNameChoice::Chosen);
    EXPECT_EQ(rig.ui.asked().size(), 2u);
}

// Declining the overwrite opens the save dialog exactly once, and its answer becomes the save name
// in place of the fixed one.
TEST(RecordFileName, DecliningToOverwriteTheFixedNameOpensTheSaveDialog) {
    RunControllerRig rig;
    const std::filesystem::path fixed = rig.userPfad / "Festival.dzm";
    touch(fixed);
    rig.settings.files.useFixedFileName = true;
    rig.settings.files.fixedFileName = fixed.string();
    const std::string chosen = (rig.userPfad / "elsewhere.dzm").string();
    rig.steps.saveDialogAnswer = chosen;
    rig.ui.addAnswer(MessageButton::Left);
    EXPECT_EQ(rig.steps.ChooseRecordFileName(rig.current), FileNameChoice::Chosen);
    EXPECT_EQ(rig.steps.saveDialogs, 1);
    EXPECT_EQ(rig.current.GetSaveName(), chosen);
}

// The file name stamp does not depend on the language, and the milliseconds are cut: 05.999 s
// gives "05".
TEST(RecordFileName, TheAutomaticNameIsTheSameInBothLanguages) {
    RunControllerRig rig;
    struct Case {
        DateTimeParts at;
        const char* name;
    };
    const Case cases[] = {
        {{2026, 5, 12, 20, 15, 0, 0}, "2026-05-12_20-15-00.dzm"},
        {{2026, 1, 2, 3, 4, 5, 999}, "2026-01-02_03-04-05.dzm"},  // milliseconds are cut, not rounded
        {{2026, 12, 31, 23, 59, 59, 0}, "2026-12-31_23-59-59.dzm"},
    };
    for (const Case& c : cases) {
        // The rig clock is set in UTC milliseconds, and the name is taken from that clock, so each
        // case fixes the stamp.
        rig.clock.setUtcMs(unixMsFromDateTime(encodeDateTime(c.at)));
        for (const int lang : {kLangGerman, kLangEnglish}) {
            SetCurrentLang(lang);
            EXPECT_EQ(rig.steps.ChooseRecordFileName(rig.current), FileNameChoice::Chosen);
            EXPECT_EQ(rig.current.GetSaveName(), (rig.userPfad / c.name).string()) << "language " << lang;
        }
    }
    // Automatic names never open the save dialog, in any of the six calls.
    EXPECT_EQ(rig.steps.saveDialogs, 0);
}

// A record folder that does not exist rules out the automatic name, so the save dialog's answer is
// used.
TEST(RecordFileName, WithoutAnAutomaticFolderTheSaveDialogDecides) {
    RunControllerRig rig;
    rig.settings.files.recordFolder = (rig.userPfad / "missing").string();
    rig.steps.saveDialogAnswer = (rig.userPfad / "chosen.dzm").string();
    EXPECT_EQ(rig.steps.ChooseRecordFileName(rig.current), FileNameChoice::Chosen);
    EXPECT_EQ(rig.current.GetSaveName(), (rig.userPfad / "chosen.dzm").string());
}

// Without a usable folder, or with automatic names switched off, and with no save dialog answer
// set, no name can be found and the choice is cancelled.
TEST(RecordFileName, WithoutAnAutomaticFolderThereIsNoName) {
    RunControllerRig rig;
    rig.settings.files.recordFolder = (rig.userPfad / "missing").string();
    EXPECT_EQ(rig.steps.ChooseRecordFileName(rig.current), FileNameChoice::Cancelled);
    rig.settings.files.recordFolder = rig.userPfad.string();
    rig.settings.files.autoFileName = false;
    EXPECT_EQ(rig.steps.ChooseRecordFileName(rig.current), FileNameChoice::Cancelled);
}

// This RunSteps is built directly rather than taken from the rig, so no end dialog is present. It
// returns an empty string at once, even though the settings demand an 8-character password.
TEST(EndDialog, WithoutADialogTheRunIsFinishedAtOnceWhateverThePasswordSettings) {
    RunControllerRig rig;
    RunSteps plain{rig.clock, rig.ui, rig.settings, RunFolders{rig.basisPfad, rig.userPfad}};
    rig.settings.files.forcePw = true;
    rig.settings.files.pwLength = 8;
    EXPECT_EQ(plain.ShowEndDialog(true), std::optional<std::string>(""));
}

// Rejects a name that is too short, a path in a missing folder and a path that is a folder. It
// accepts a writable path without leaving a file behind, and accepts an existing file without
// changing its 1 byte.
TEST(RecordFileCheck, ShortNamesUnwritablePlacesAndGoodFiles) {
    RunControllerRig rig;
    EXPECT_EQ(CheckRecordFile("a.dzm"), FileCheck::NameTooShort);
    EXPECT_EQ(CheckRecordFile((rig.userPfad / "missing/x.dzm").string()), FileCheck::CannotCreate);
    EXPECT_EQ(CheckRecordFile(rig.userPfad.string()), FileCheck::CannotCreate);  // a folder
    const std::filesystem::path good = rig.userPfad / "good.dzm";
    EXPECT_EQ(CheckRecordFile(good.string()), FileCheck::Ok);
    EXPECT_FALSE(std::filesystem::exists(good));  // the probe leaves nothing behind
    touch(good);
    EXPECT_EQ(CheckRecordFile(good.string()), FileCheck::Ok);
    EXPECT_EQ(std::filesystem::file_size(good), 1u);  // an existing file is not touched
}

// The pre-start check without its dialog: what stops a start and what asks first.
struct PreStartCase {
    const char* name;
    FileCheck fileCheck;
    double calibrationAgeDays;  // < 0: never calibrated
    // The table shows what it does: false lets a calibration 30 days old start without a question,
    // where true and 25 hours already ask with caption 234.
    bool kalAb;
    // Compared with realPeakLimitDb in the test body: 140 asks nothing, while 133.4 asks the
    // headroom question with caption 317.
    double maxLevel;
    // Queued in order for the questions asked. An empty list means each question is closed without
    // a button, which the cases show leads to Cancel.
    std::vector<MessageButton> answers;
    PreStartChoice expected;
    // Captions of the questions actually asked, in order; the test compares them with equality, so
    // an extra or missing question fails.
    std::vector<int> questionCaptions;
};

// gtest uses this to print a failing parameter, so failures show the case name instead of the raw
// bytes of the struct.
void PrintTo(const PreStartCase& c, std::ostream* out) {
    *out << c.name;
}

class PreStartTable : public ::testing::TestWithParam<PreStartCase> {};

TEST_P(PreStartTable, DecidesAndAsksAsTheCheckWould) {
    const PreStartCase& c = GetParam();
    RunControllerRig rig;
    for (const MessageButton a : c.answers) {
        rig.ui.addAnswer(a);
    }
    PreStartInfo info;
    info.fileCheck = c.fileCheck;
    info.fileName = "/tmp/x.dzm";
    // Time is a day count, so ages in days are subtracted directly: 25.0 / 24 puts the calibration
    // 25 hours before now, and 23.0 / 24 puts it 23 hours before.
    info.now = 46154.8;
    // A calibration time of 0.0 stands for "never calibrated", chosen whenever the case age is
    // negative.
    info.calibrationTime = c.calibrationAgeDays < 0 ? 0.0 : info.now - c.calibrationAgeDays;
    info.regulation = dinPreset();
    info.regulation.kalAb = c.kalAb;
    info.maxLevelDb = c.maxLevel;
    // The headroom question depends on the maximum level against this limit: 140 is above 135.5
    // and asks nothing, while 133.4 is below it and asks.
    info.realPeakLimitDb = 135.5;
    EXPECT_EQ(rig.steps.PreStartCheck(info), c.expected);
    std::vector<int> captions;
    for (const auto& q : rig.ui.asked()) {
        captions.push_back(q.captionId);
    }
    // The result alone is not enough: the same result can come with a different question, so the
    // order of captions is checked too.
    EXPECT_EQ(captions, c.questionCaptions);
}

// The lambda names each instantiated test after its case, so the names must be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreStartTable,
    ::testing::Values(
        PreStartCase{"all_good", FileCheck::Ok, 23.0 / 24, true, 140.0, {}, PreStartChoice::Go, {}},
        PreStartCase{"low_space", FileCheck::LowSpace, 0.1, true, 140.0, {}, PreStartChoice::Cancel, {234}},
        PreStartCase{
            "short_name", FileCheck::NameTooShort, 0.1, true, 140.0, {}, PreStartChoice::Cancel, {234}},
        PreStartCase{"never_calibrated", FileCheck::Ok, -1.0, true, 140.0, {}, PreStartChoice::Cancel, {234}},
        PreStartCase{"calibration_25_hours_measure_anyway",
                     FileCheck::Ok,
                     25.0 / 24,
                     true,
                     140.0,
                     {MessageButton::Right},
                     PreStartChoice::Go,
                     {234}},
        PreStartCase{"calibration_25_hours_cancel",
                     FileCheck::Ok,
                     25.0 / 24,
                     true,
                     140.0,
                     {MessageButton::Left},
                     PreStartChoice::Cancel,
                     {234}},
        PreStartCase{
            "old_calibration_without_expiry", FileCheck::Ok, 30.0, false, 140.0, {}, PreStartChoice::Go, {}},
        PreStartCase{"headroom_measure_anyway",
                     FileCheck::Ok,
                     0.1,
                     true,
                     133.4,
                     {MessageButton::Right},
                     PreStartChoice::Go,
                     {317}},
        PreStartCase{"headroom_closed", FileCheck::Ok, 0.1, true, 133.4, {}, PreStartChoice::Cancel, {317}},
        PreStartCase{"headroom_calibrate",
                     FileCheck::Ok,
                     0.1,
                     true,
                     133.4,
                     {MessageButton::Centre},
                     PreStartChoice::Calibrate,
                     {317}},
        PreStartCase{"never_calibrated_calibrate",
                     FileCheck::Ok,
                     -1.0,
                     true,
                     140.0,
                     {MessageButton::Centre},
                     PreStartChoice::Calibrate,
                     {234}},
        PreStartCase{"never_calibrated_no_start_button",
                     FileCheck::Ok,
                     -1.0,
                     true,
                     140.0,
                     {MessageButton::Right},
                     PreStartChoice::Cancel,
                     {234}},
        PreStartCase{"calibration_25_hours_calibrate",
                     FileCheck::Ok,
                     25.0 / 24,
                     true,
                     140.0,
                     {MessageButton::Centre},
                     PreStartChoice::Calibrate,
                     {234}},
        PreStartCase{"low_space_and_never_calibrated",
                     FileCheck::LowSpace,
                     -1.0,
                     true,
                     140.0,
                     {MessageButton::Centre},
                     PreStartChoice::Calibrate,
                     {234}}),
    [](const ::testing::TestParamInfo<PreStartCase>& info) { return std::string(info.param.name); });

// The maximum appears without decimals (133.4 prints as 133), and the middle text depends on the
// level: 133.4 gets text 178 and 105 gets text 177.
TEST(PreStartCheck, HeadroomMessageNamesTheMaximumAndWhatCannotBeMonitored) {
    RunControllerRig rig;
    PreStartInfo info;
    info.now = 46154.8;
    info.calibrationTime = info.now - 0.1;
    info.regulation = dinPreset();
    info.realPeakLimitDb = 135.5;
    info.maxLevelDb = 133.4;
    // No answers are queued, so both questions are closed; only the text of what was asked is
    // checked, not the result.
    rig.steps.PreStartCheck(info);
    info.maxLevelDb = 105.0;
    rig.steps.PreStartCheck(info);
    ASSERT_EQ(rig.ui.asked().size(), 2u);
    const std::string rest = "\r\n" + GetText(179) + "\r\n" + GetText(180) + "\r\n\r\n" + GetText(181);
    EXPECT_EQ(rig.ui.asked()[0].text, GetText(176) + "133dB.\r\n\r\n" + GetText(178) + rest);
    EXPECT_EQ(rig.ui.asked()[1].text, GetText(176) + "105dB.\r\n\r\n" + GetText(177) + rest);
    // The centre button of the headroom question is the one that leads to calibration, matching
    // the Centre → Calibrate case in the table.
    EXPECT_EQ(rig.ui.asked()[0].centreId, 269);  // "Kalibrierung starten"
}

// Only the data folder decides the number: Notstop0 and Notstop1 exist there, so the copy gets 2
// even though Notstop2 exists in the user folder.
TEST(EmergencyCopy, TakesTheFirstFreeNumberInTheDataFolder) {
    RunControllerRig rig;
    touch(rig.basisPfad / "Notstop0.dzm");
    touch(rig.basisPfad / "Notstop1.dzm");
    touch(rig.userPfad / "Notstop2.dzm");  // the user folder does not count
    rig.running.SetSaveName((rig.userPfad / "own.dzm").string());
    const Result<std::filesystem::path> copy = rig.steps.EmergencySave(rig.running, true, "");
    ASSERT_TRUE(copy) << copy.error();
    EXPECT_EQ(copy.value(), rig.basisPfad / "Notstop2.dzm");
    // Larger than 1 byte, so it is a real copy and not one of the touched placeholder files.
    EXPECT_GT(std::filesystem::file_size(copy.value()), 1u);
    EXPECT_TRUE(std::filesystem::exists(rig.userPfad / "own.dzm"));
}

}  // namespace
}  // namespace dezimo::test
