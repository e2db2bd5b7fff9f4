/*
 * Checks where the program's folders are resolved from the environment and what the startup steps
 * do with them. resolveAppFolders derives every path from XDG_DATA_HOME and HOME, and
 * createAppFolders makes the data and user folders. copyPreviousDefaultRecord and
 * setAsideUnreadableDefaultRecord move the event data record, and askSettingsMigration offers to
 * take over an older settings file. Each test builds its own TemporaryHome, and folders must be
 * resolved again after every change to the variables.
 */
#include <gtest/gtest.h>

#include "app/startup/AppFolders.h"
#include "app/startup/SettingsMigration.h"
#include "settings/SettingsLocation.h"
#include "settings/TemporaryHome.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using test::readFile;
using test::TemporaryHome;
using test::writeFile;

TEST(AppFolders, FollowTheXdgFoldersOfTheUser) {
    TemporaryHome home;
    AppFolders f = resolveAppFolders();
    // Data folders hang under XDG_DATA_HOME (root/.local/share), user folders under
    // HOME/Documents, and settings under XDG_CONFIG_HOME.
    EXPECT_EQ(f.basisPfad, home.root() / ".local/share/Dezimo_2026");
    EXPECT_EQ(f.BasisPfadOld, home.root() / ".local/share/Dezimo_2025");
    EXPECT_EQ(f.defaultDatenDatei, home.root() / ".local/share/Dezimo_2026/Default.dzm");
    EXPECT_EQ(f.userRoot, home.root() / "Documents");
    EXPECT_EQ(f.userPfad, home.root() / "Documents/Dezimo_2026");
    EXPECT_EQ(f.userPresetFolder, home.root() / "Documents/Dezimo_2026/DZ_PRESETS");
    EXPECT_EQ(f.settingsFolder, home.root() / ".config/Varo Soft");
    // Unlike the other paths, standardPresetFolder is expected to exist right after resolving,
    // before createAppFolders runs.
    EXPECT_TRUE(std::filesystem::is_directory(f.standardPresetFolder)) << f.standardPresetFolder;

    home.setVariable("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(resolveAppFolders().basisPfad, "/srv/data/Dezimo_2026");
    // A relative XDG_DATA_HOME is ignored, as the XDG rules require, and the default under HOME
    // applies again.
    home.setVariable("XDG_DATA_HOME", "not/absolute");  // ignored
    EXPECT_EQ(resolveAppFolders().basisPfad, home.root() / ".local/share/Dezimo_2026");
    home.setVariable("XDG_DATA_HOME", std::nullopt);
    home.setVariable("HOME", std::nullopt);  // the password database still knows a home
    // With both variables gone the home comes from the password database, so only the folder name
    // and that the path is absolute can be checked.
    EXPECT_EQ(resolveAppFolders().basisPfad.filename(), "Dezimo_2026");
    EXPECT_TRUE(resolveAppFolders().basisPfad.is_absolute());
}

TEST(AppFolders, CreatesMissingFoldersAndNamesOneThatCannotBe) {
    TemporaryHome home;
    const AppFolders f = resolveAppFolders();
    ASSERT_TRUE(createAppFolders(f).ok());
    for (const auto& folder : {f.basisPfad, f.userPfad, f.userPresetFolder}) {
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    }
    EXPECT_TRUE(createAppFolders(f).ok());  // existing folders are fine

    // A second TemporaryHome points the variables at its own folder. Being destroyed first, it
    // restores them to the first home's values.
    TemporaryHome other;
    // A plain file named Documents blocks the user folders, and the error must name the user
    // folder that could not be made.
    writeFile(other.root() / "Documents", "a file where the documents folder should be");
    const Status status = createAppFolders(resolveAppFolders());
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find("Documents/Dezimo_2026"), std::string::npos) << status.error();
}

TEST(AppFolders, CopiesTheOldEventDataRecordOnlyWhereThereIsNoNewOne) {
    struct Case {
        bool oldExists, newExists, copied;
    };
    // Old only: copied. Both: the new one is kept and nothing is copied. Neither: nothing is
    // copied and no file appears.
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        TemporaryHome home;
        const AppFolders f = resolveAppFolders();
        ASSERT_TRUE(createAppFolders(f).ok());
        if (c.oldExists) {
            writeFile(f.BasisPfadOld / "Default.dzm", "old record");
        }
        if (c.newExists) {
            writeFile(f.defaultDatenDatei, "new record");
        }
        // The Result separates whether a copy took place from whether the step itself failed.
        const Result<bool> copied = copyPreviousDefaultRecord(f);
        ASSERT_TRUE(copied.ok());
        EXPECT_EQ(copied.value(), c.copied);
        if (c.copied || c.newExists) {
            EXPECT_EQ(readFile(f.defaultDatenDatei), c.newExists ? "new record" : "old record");
        } else {
            EXPECT_FALSE(std::filesystem::exists(f.defaultDatenDatei));
        }
    }
}

TEST(AppFolders, AnUnreadableEventDataRecordIsSetAsideUnderAStampedName) {
    TemporaryHome home;
    const AppFolders f = resolveAppFolders();
    ASSERT_TRUE(createAppFolders(f).ok());
    writeFile(f.defaultDatenDatei, "damaged");
    // The given timestamp, not the clock, makes the suffix, formatted
    // year-month-day_hour-minute-second with two-digit fields.
    const TDateTime now = encodeDateTime({2026, 7, 4, 21, 5, 9, 0});
    const Result<std::filesystem::path> aside = setAsideUnreadableDefaultRecord(f, now);
    ASSERT_TRUE(aside.ok()) << aside.error();
    EXPECT_EQ(aside.value(), f.basisPfad / "Default-unreadable-2026-07-04_21-05-09.dzm");
    EXPECT_EQ(readFile(aside.value()), "damaged");
    EXPECT_FALSE(std::filesystem::exists(f.defaultDatenDatei));

    writeFile(f.defaultDatenDatei, "damaged again");  // same second: the first one is not replaced
    // An existing name makes the call fail rather than overwrite it or choose another name.
    EXPECT_FALSE(setAsideUnreadableDefaultRecord(f, now).ok());
    EXPECT_EQ(readFile(aside.value()), "damaged");
}

TEST(SettingsMigrationQuestion, AskedOnceAndAppliedOnlyOnApply) {
    // The question is checked in German, so the language is set before any text is read from the
    // table.
    SetCurrentLang(kLangGerman);
    TemporaryHome home;
    const std::filesystem::path folder = settingsFolder();
    writeFile(previousSettingsFile(folder), "Lang=2\n");

    // ScriptedUserInterface answers with the buttons from its list and records each question; Left
    // here declines.
    ScriptedUserInterface cancel({MessageButton::Left});
    MigrationOutcome outcome = askSettingsMigration(cancel, folder);
    EXPECT_TRUE(outcome.asked);
    EXPECT_FALSE(outcome.migrated);
    ASSERT_EQ(cancel.asked().size(), 1u);
    const auto& q = cancel.asked().front();
    EXPECT_EQ(
        q.text,
        "Einstellungen einer älteren Version gefunden.\r\nSollen diese Einstellungen übernommen werden?");
    EXPECT_EQ(q.captionId, 101);
    EXPECT_EQ(q.leftId, 403);
    EXPECT_EQ(q.rightId, 427);
    // Declining leaves the older file in place, so the question can come again.
    EXPECT_TRUE(std::filesystem::exists(previousSettingsFile(folder)));

    ScriptedUserInterface apply({MessageButton::Right});
    outcome = askSettingsMigration(apply, folder);
    EXPECT_TRUE(outcome.migrated);
    EXPECT_TRUE(outcome.error.empty());
    // Applying moves the older file: it is gone, and its bytes appear unchanged as the new
    // settings file.
    EXPECT_FALSE(std::filesystem::exists(previousSettingsFile(folder)));
    EXPECT_EQ(readFile(settingsFile(folder)), "Lang=2\n");

    ScriptedUserInterface again({MessageButton::Right});
    // With no older file left, nothing is asked and asked stays false.
    EXPECT_FALSE(askSettingsMigration(again, folder).asked);
    EXPECT_TRUE(again.asked().empty());
}

}  // namespace
}  // namespace dezimo
