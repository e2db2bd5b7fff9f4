/*
 * Tests importPresetFile, which reads a chosen preset file, shows a summary question, resolves a
 * name clash with the user and copies the file into the user preset folder. A scripted user
 * interface supplies the button answers, and ScriptedFileNamePrompt supplies the typed file names
 * and records what was proposed. Each test builds a fresh TDZPresetHandler over a temporary home
 * and then inspects the outcome, the files on disk, the handler's list and every question asked.
 * The question order the tests rely on is the summary first, then one overwrite question per
 * clashing name.
 */
#include <gtest/gtest.h>

#include <deque>

#include "regulation/PresetCipher.h"
#include "regulation/PresetImport.h"
#include "settings/DezimoSettings.h"
#include "settings/SettingsLocation.h"
#include "settings/TemporaryHome.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using test::readFile;
using test::TemporaryHome;
using test::writeFile;

// Stands in for the file name dialog. Answers are handed out in the order given and each proposal
// is recorded, so a test can check both what the user typed and what the dialog suggested.
class ScriptedFileNamePrompt final : public FileNamePrompt {
public:
    explicit ScriptedFileNamePrompt(std::deque<std::optional<std::string>> answers)
        : m_answers(std::move(answers)) {}
    std::optional<std::string> askFileName(const std::string&, const std::string& proposal) override {
        proposals.push_back(proposal);
        // When the scripted answers run out, this returns nullopt like a closed dialog. A test
        // that passes no names therefore fails as a cancelled rename rather than reading past the
        // end of the queue.
        if (m_answers.empty()) {
            return std::nullopt;
        }
        auto answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    // Every proposal passed to askFileName, in call order. This includes calls made after the
    // answers ran out.
    std::vector<std::string> proposals;

private:
    std::deque<std::optional<std::string>> m_answers;
};

class PresetImportTest : public ::testing::Test {
protected:
    // German is set so that summaries and the overwrite question use the German texts and names
    // (InfoD). Every test starts with the same sound preset already written as the chosen
    // download.
    PresetImportTest() {
        SetCurrentLang(kLangGerman);
        writeFile(chosen(), "[Info]\nInfoD=Import\nInfoE=Imported\n[Messung 1]\nRot=97\n");
    }
    std::filesystem::path chosen() const { return m_home.root() / "Downloads/neu.dup"; }
    std::filesystem::path userDir() const { return userPresetFolder(); }
    // The standard folder points to a path that is never created, so the handler's list holds only
    // files from the user folder.
    TDZPresetHandler handler() const { return {m_home.root() / "none", userDir(), kDefaultPresetPassPhrase}; }

    TemporaryHome m_home;
};

// The first button answers the summary. Left declines it, so the import ends successfully with
// nothing copied, and the user folder is not even created.
TEST_F(PresetImportTest, CancelAtTheSummaryCopiesNothing) {
    TDZPresetHandler h = handler();
    ScriptedUserInterface ui({MessageButton::Left});
    ScriptedFileNamePrompt prompt({});
    const auto outcome = importPresetFile(h, chosen(), ui, prompt);
    ASSERT_TRUE(outcome.ok());
    EXPECT_FALSE(outcome.value().copied);
    EXPECT_FALSE(std::filesystem::exists(userDir()));
    ASSERT_EQ(ui.asked().size(), 1u);
    // The summary begins with the preset's German name followed by " (", which shows that the name
    // comes from InfoD under the German language.
    EXPECT_TRUE(ui.asked()[0].text.starts_with("Import ("));
    EXPECT_EQ(ui.asked()[0].captionId, 845);
    EXPECT_EQ(ui.asked()[0].leftId, 403);
    EXPECT_EQ(ui.asked()[0].rightId, 1158);
}

// Right accepts the summary. With no clash the file keeps its name, the bytes are copied
// unchanged, and the handler lists it at once without being rebuilt.
TEST_F(PresetImportTest, NewFileIsCopiedIntoTheUserFolderAndListed) {
    TDZPresetHandler h = handler();
    ScriptedUserInterface ui({MessageButton::Right});
    ScriptedFileNamePrompt prompt({});
    const auto outcome = importPresetFile(h, chosen(), ui, prompt);
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome.value().copied);
    EXPECT_EQ(outcome.value().target, userDir() / "neu.dup");
    EXPECT_EQ(outcome.value().presetName, "Import");
    EXPECT_EQ(readFile(userDir() / "neu.dup"), readFile(chosen()));
    ASSERT_EQ(h.GetPresetCount(), 1);
    EXPECT_EQ(h.GetPresetText(0, kLangGerman), "Import");
}

// A .dzl file enciphered with the default pass phrase is imported like a .dup. After the import
// the handler lists both the existing user file and the new one, with the imported file at index
// 1.
TEST_F(PresetImportTest, ImportedStandardPresetIsListedToo) {
    writeFile(userDir() / "other.dup", "[Info]\nInfoD=Other\n");
    const std::filesystem::path dzl = m_home.root() / "Downloads/std.dzl";
    const auto cipher = PresetCipher::create(kDefaultPresetPassPhrase).value();
    writeFile(dzl, cipher.encipher("[Info]\nInfoD=Standard\n[Messung 1]\nRot=100\n"));
    TDZPresetHandler h = handler();
    ScriptedUserInterface ui({MessageButton::Right});
    ScriptedFileNamePrompt prompt({});
    ASSERT_TRUE(importPresetFile(h, dzl, ui, prompt).value().copied);
    EXPECT_EQ(h.GetPresetCount(), 2);
    EXPECT_EQ(h.GetPreset(1).fn, (userDir() / "std.dzl").string());
}

// A file that is no sound preset is refused before the summary: nothing is asked or copied.
TEST_F(PresetImportTest, AFileThatIsNoPresetIsRefusedWithoutAQuestion) {
    // Empty content, binary bytes and a preset whose duration is the smallest int are each checked
    // before any question is asked. Each fails with an error naming the file, and nothing lands in
    // the user folder.
    for (const std::string& bytes : {std::string(), std::string("\x89PNG\r\n\x1a\n", 8),
                                     std::string("[Messung 1]\nDauer=-2147483648\n")}) {
        writeFile(chosen(), bytes);
        TDZPresetHandler h = handler();
        ScriptedUserInterface ui({MessageButton::Right});
        ScriptedFileNamePrompt prompt({});
        const auto outcome = importPresetFile(h, chosen(), ui, prompt);
        ASSERT_FALSE(outcome.ok());
        EXPECT_NE(outcome.error().find("neu.dup"), std::string::npos) << outcome.error();
        EXPECT_TRUE(ui.asked().empty());
        EXPECT_FALSE(std::filesystem::exists(userDir() / "neu.dup"));
    }
}

TEST_F(PresetImportTest, CollisionIsResolvedByTheUser) {
    const std::string old = "[Info]\nInfoD=Alt\n";
    // Each case lists the button answers in order: the summary, then one per overwrite question.
    // It also gives the names typed into the prompt and the proposals the prompt must have
    // received. In "rename twice", the path with folder parts and the hidden name each bring the
    // prompt back with "neu". The existing "alt" raises a second overwrite question, hence the
    // third Right, and the next proposal is "alt".
    const struct {
        const char* name;
        std::deque<MessageButton> answers;
        std::deque<std::optional<std::string>> names;
        std::optional<std::string> expectedTarget;  // nothing = not copied
        std::vector<std::string> expectedProposals;
    } cases[] = {
        {"cancel", {MessageButton::Right, MessageButton::Left}, {}, std::nullopt, {}},
        {"closed", {MessageButton::Right, MessageButton::Closed}, {}, std::nullopt, {}},
        {"replace", {MessageButton::Right, MessageButton::Centre}, {}, "neu.dup", {}},
        {"rename", {MessageButton::Right, MessageButton::Right}, {"anders"}, "anders.dup", {"neu"}},
        // A name with folder parts or a hidden name is asked again; an existing one asks again.
        {"rename twice",
         {MessageButton::Right, MessageButton::Right, MessageButton::Right},
         {"../../etc/x", ".versteckt", "alt", "frei"},
         "frei.dup",
         {"neu", "neu", "neu", "alt"}},
        {"rename cancelled",
         {MessageButton::Right, MessageButton::Right},
         {std::nullopt},
         std::nullopt,
         {"neu"}},
    };
    for (const auto& c : cases) {
        // Every case starts from the same two clashing files, because earlier cases may have
        // replaced or added files.
        std::filesystem::remove_all(userDir());
        writeFile(userDir() / "neu.dup", old);
        writeFile(userDir() / "alt.dup", old);
        TDZPresetHandler h = handler();
        ScriptedUserInterface ui(c.answers);
        ScriptedFileNamePrompt prompt(c.names);
        const auto outcome = importPresetFile(h, chosen(), ui, prompt);
        ASSERT_TRUE(outcome.ok()) << c.name;
        EXPECT_EQ(outcome.value().copied, c.expectedTarget.has_value()) << c.name;
        EXPECT_EQ(prompt.proposals, c.expectedProposals) << c.name;
        if (c.expectedTarget) {
            EXPECT_EQ(readFile(userDir() / *c.expectedTarget), readFile(chosen())) << c.name;
        }
        // neu.dup may change only in the replace case. In every other case, including renames, the
        // old content must stay.
        if (!c.expectedTarget || *c.expectedTarget != "neu.dup") {
            EXPECT_EQ(readFile(userDir() / "neu.dup"), old) << c.name;
        }
        EXPECT_EQ(readFile(userDir() / "alt.dup"), old) << c.name;
        // The "../../etc/x" answer must not escape the user folder. An etc folder under the
        // temporary home would show that it did.
        EXPECT_FALSE(std::filesystem::exists(m_home.root() / "etc")) << c.name;
        ASSERT_GE(ui.asked().size(), 2u) << c.name;
        // The second question is always the overwrite question for the original name, even in
        // cases that later ask again for another name.
        EXPECT_EQ(ui.asked()[1].text,
                  "Die Datei: neu.dup ist bereits vorhanden.\r\n\r\nSoll sie überschrieben werden?");
        EXPECT_EQ(ui.asked()[1].rightId, 1159);
        EXPECT_EQ(ui.asked()[1].centreId, 1123);
    }
}

}  // namespace
}  // namespace dezimo
