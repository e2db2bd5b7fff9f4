/*
 * Tests loading a .dzo preset given on the command line. loadPresetArgument asks the user through
 * a ScriptedUserInterface and, on the right button, stores the file as both the user and the
 * current preset of a TDZPresetHandler. The outcome is Loaded, Declined or Unreadable. The fixture
 * creates the standard and user folders the handler is built on. The last test replays saved fuzz
 * inputs through the same path.
 */
#include <gtest/gtest.h>

#include "app/startup/PresetArgument.h"
#include "settings/TemporaryHome.h"
#include "tests/fuzz/DzoFuzzTarget.h"
#include "tests/fuzz/FuzzReplay.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using test::TemporaryHome;
using test::writeFile;

// An [Info] section followed by three [Messung n] sections. The first has Dauer=-900, which the
// import keeps as it is.
constexpr const char* kClubPreset =
    "[Info]\nVorschrift=Clubnacht\nInfoD=Clubnacht 96\nInfoE=Club night 96\n"
    "[Messung 1]\nART=1\nFilter=1\nDauer=-900\nGelb=94\nRot=96\nStatus=2\n"
    "[Messung 2]\nART=1\nFilter=1\nDauer=10\nGelb=100\nRot=105\nStatus=1\n"
    "[Messung 3]\nART=2\nFilter=2\nDauer=2\nGelb=130\nRot=135\nStatus=2\n";

class PresetArgument : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentLang(kLangGerman);
        std::filesystem::create_directories(m_home.root() / "standard");
        std::filesystem::create_directories(m_home.root() / "user");
    }
    // A new handler on the fixture's two folders each time it is called.
    TDZPresetHandler handler() { return {m_home.root() / "standard", m_home.root() / "user", "D3z!m"}; }
    std::filesystem::path file(const std::string& name) const { return m_home.root() / name; }

    TemporaryHome m_home;
};

// After the right button, both preset slots hold the file's values. messungen[0] is the [Messung
// 1] section.
TEST_F(PresetArgument, OnImportTheFileBecomesTheUserAndCurrentPreset) {
    writeFile(file("club.DZO"), kClubPreset);
    TDZPresetHandler presets = handler();
    ScriptedUserInterface ui({MessageButton::Right});
    EXPECT_EQ(loadPresetArgument(file("club.DZO"), presets, ui), PresetArgumentOutcome::Loaded);

    ASSERT_EQ(ui.asked().size(), 1u);
    EXPECT_EQ(ui.asked()[0].captionId, 845);
    EXPECT_EQ(ui.asked()[0].leftId, 403);
    EXPECT_EQ(ui.asked()[0].rightId, 1158);
    EXPECT_NE(ui.asked()[0].text.find("Clubnacht"), std::string::npos) << ui.asked()[0].text;

    for (const int id : {kPresetUser, kPresetCurrent}) {
        const TDZPreset p = presets.GetPreset(id);
        EXPECT_EQ(p.vor, "Clubnacht");
        EXPECT_EQ(p.messungen[0].Dauer, -900);
        EXPECT_EQ(p.messungen[0].Rot, 96.0);
        EXPECT_EQ(p.messungen[2].Filter, 2);
        EXPECT_TRUE(p.isUser);
    }
}

// Each unreadable file gives exactly one message naming it and changes neither slot. The files
// are: text without sections, a file over 2 MiB, a missing file, a zero duration, and binary
// bytes.
TEST_F(PresetArgument, DeclinedOrUnreadableFilesChangeNothing) {
    writeFile(file("club.dzo"), kClubPreset);
    writeFile(file("notes.dzo"), "just some text\nwithout sections\n");
    // 2 << 20 is 2,097,152 characters after the section header.
    writeFile(file("huge.dzo"), "[Messung 1]\n" + std::string(2 << 20, ';'));
    std::string zeroDuration = kClubPreset;
    // "Dauer=-900" is 10 characters long, so exactly that entry becomes "Dauer=0".
    zeroDuration.replace(zeroDuration.find("Dauer=-900"), 10, "Dauer=0");
    writeFile(file("null.dzo"), zeroDuration);
    // The explicit length of 15 (12 header characters plus three bytes) keeps the NUL byte and
    // what follows it. A plain C-string constructor would stop at the NUL.
    writeFile(file("binary.dzo"), std::string("[Messung 1]\n\0\x01\x02", 15));
    TDZPresetHandler presets = handler();
    const TDZPreset before = presets.GetPreset(kPresetCurrent);
    const TDZPreset userBefore = presets.GetPreset(kPresetUser);

    ScriptedUserInterface decline({MessageButton::Left});
    EXPECT_EQ(loadPresetArgument(file("club.dzo"), presets, decline), PresetArgumentOutcome::Declined);

    for (const char* name : {"notes.dzo", "huge.dzo", "missing.dzo", "null.dzo", "binary.dzo"}) {
        ScriptedUserInterface ui;
        EXPECT_EQ(loadPresetArgument(file(name), presets, ui), PresetArgumentOutcome::Unreadable) << name;
        ASSERT_EQ(ui.asked().size(), 1u);
        EXPECT_EQ(ui.asked()[0].text,
                  "Die folgende Datei kann nicht geöffnet werden: " + file(name).string());
    }
    EXPECT_EQ(presets.GetPreset(kPresetCurrent), before);
    EXPECT_EQ(presets.GetPreset(kPresetUser), userBefore);
}

TEST(DzoFuzzInputs, CorpusAndCrashInputsLoadAndSurviveTheSettingsStore) {
    // Runs each stored "dzo" input through exerciseDzoArgument.
    fuzz::replayFuzzInputs("dzo", &fuzz::exerciseDzoArgument);
}

}  // namespace
}  // namespace dezimo
