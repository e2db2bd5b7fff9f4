/*
 * Tests where settings and user files are found inside a TemporaryHome: the settings folder from
 * XDG_CONFIG_HOME or its fallback in the home's .config, the user folder from the documents entry
 * of user-dirs.dirs, and the one-time move of the previous settings file into the current name.
 */
#include <gtest/gtest.h>

#include "settings/SettingsLocation.h"
#include "settings/TemporaryHome.h"

namespace dezimo {
namespace {

using test::readFile;
using test::TemporaryHome;
using test::writeFile;

TEST(SettingsLocation, FollowsTheXdgVariablesWithTheirFallbacks) {
    TemporaryHome home;
    EXPECT_EQ(settingsFolder(), home.root() / ".config/Varo Soft");

    home.setVariable("XDG_CONFIG_HOME", "/etc/elsewhere");
    EXPECT_EQ(settingsFolder(), "/etc/elsewhere/Varo Soft");

    home.setVariable("XDG_CONFIG_HOME", "relative/path");  // not absolute: ignored
    EXPECT_EQ(settingsFolder(), home.root() / ".config/Varo Soft");

    home.setVariable("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(settingsFolder(), home.root() / ".config/Varo Soft");
}

TEST(SettingsLocation, UserFolderLiesInTheXdgDocumentsFolder) {
    TemporaryHome home;
    // Without user-dirs.dirs the home's Documents folder is used, and the presets lie in
    // DZ_PRESETS below the user folder.
    EXPECT_EQ(userPresetFolder(), home.root() / "Documents/Dezimo_2026/DZ_PRESETS");

    const std::filesystem::path dirs = home.root() / ".config/user-dirs.dirs";
    // $HOME in the entry stands for the home root, giving root/Dokumente; an absolute entry is
    // used as it stands.
    writeFile(dirs, "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                    "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(userFolder(), home.root() / "Dokumente/Dezimo_2026");

    writeFile(dirs, "XDG_DOCUMENTS_DIR=\"/data/docs\"\n");
    EXPECT_EQ(userFolder(), "/data/docs/Dezimo_2026");
}

TEST(SettingsMigration, MovesThe2023SettingsOnlyWhenThereAreNoNewerOnes) {
    TemporaryHome home;
    const std::filesystem::path folder = settingsFolder();
    EXPECT_FALSE(previousSettingsWaiting(folder));  // nothing at all

    // With only the previous file present the question is due, and the take-over moves its content
    // unchanged and removes the old file.
    writeFile(previousSettingsFile(folder), "Lang=2\n");
    EXPECT_TRUE(previousSettingsWaiting(folder));
    ASSERT_TRUE(takeOverPreviousSettings(folder).ok());
    EXPECT_EQ(readFile(settingsFile(folder)), "Lang=2\n");
    EXPECT_FALSE(std::filesystem::exists(previousSettingsFile(folder)));
    EXPECT_FALSE(previousSettingsWaiting(folder));  // the question comes once

    // Both present: no question, and a forced take-over changes nothing.
    writeFile(previousSettingsFile(folder), "Lang=1\n");
    EXPECT_FALSE(previousSettingsWaiting(folder));
    // With a current file present the take-over fails and leaves both files as they were.
    EXPECT_FALSE(takeOverPreviousSettings(folder).ok());
    EXPECT_EQ(readFile(settingsFile(folder)), "Lang=2\n");
    EXPECT_EQ(readFile(previousSettingsFile(folder)), "Lang=1\n");
}

}  // namespace
}  // namespace dezimo
